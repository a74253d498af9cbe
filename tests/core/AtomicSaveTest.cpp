/*
 * Checks SaveFileAtomically. The target is replaced only when the writer callback finishes without
 * throwing, and no temporary entry is left in the folder either way. Paths that cannot be created
 * raise TKError before the writer is ever called.
 */
#include "persistence/AtomicSave.h"

#include "TestEnv.h"
#include "foundation/Error.h"
#include "foundation/Writers.h"
#include "platform/PathCodec.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Lists every entry, hidden ones included, sorted by name, so a leftover hidden temporary file
// would show up.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(AtomicSave, ReplacesTheFileOnlyWhenTheWholeWriteSucceeded)
{
    TestDir dir;
    const QString file = dir.write("target.mcs", "previous contents");

    // A writer that fails half-way: the target keeps its old bytes and no temporary file stays.
    try {
        SaveFileAtomically(file, [](QIODevice &d) {
            WriteBuffer(d, "half", 4);
            throw TKError("Error in writing data");
        });
        FAIL() << "no error";
    } catch (const TKError &e) {
        EXPECT_EQ(e.message(), "Error in writing data");
    }
    EXPECT_EQ(TestDir::read(file), "previous contents");
    EXPECT_EQ(entries(dir.path()), QStringList{"target.mcs"});

    SaveFileAtomically(file, [](QIODevice &d) { WriteBuffer(d, "new", 3); });
    EXPECT_EQ(TestDir::read(file), "new");
    // A writer that writes nothing still creates an empty file.
    SaveFileAtomically(dir.file("fresh.txt"), [](QIODevice &) {});
    EXPECT_EQ(entries(dir.path()), QStringList({"fresh.txt", "target.mcs"}));
    EXPECT_TRUE(TestDir::read(dir.file("fresh.txt")).isEmpty());
}

TEST(AtomicSave, TargetsThatCannotBeCreatedRaiseCannotCreate)
{
    TestDir dir;
    const QString cases[] = {
        dir.write("plain", "x") + "/inside-a-file.txt",
        dir.file("missing-folder/out.txt"),
        dir.mkdir("a-folder"),
        QString(),
        // Qt's file classes would write such a name to a different file.
        dir.path() + u'/' + PathCodec::decode(QByteArray("raw-\xff.txt")),
    };
    // Each target must fail with "Cannot create " followed by the path, and the writer must never
    // run.
    for (const QString &target : cases) {
        SCOPED_TRACE(target.toStdString());
        bool called = false;
        try {
            SaveFileAtomically(target, [&](QIODevice &) { called = true; });
            FAIL() << "no error";
        } catch (const TKError &e) {
            EXPECT_EQ(e.message(), "Cannot create " + target);
        }
        EXPECT_FALSE(called);
    }
    // Only the two entries the cases created remain, so the failed attempts left nothing behind.
    EXPECT_EQ(entries(dir.path()), QStringList({"a-folder", "plain"}));
}
