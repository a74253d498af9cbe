/*
 * Exercises row removal, folder checks, name resolution and the copy/move run through a
 * FileOpsHarness that bundles a grouped row list, options, a scripted asker, a log, a progress
 * sink, statistics and filesystem hooks. Each test adds rows with h.add(group, name, content,
 * marked), runs remFromList_Proc or copyMove_Process on h.ctx, and then checks files on disk, the
 * remaining rows and marks, the TFileOpResult fields, log lines, progress percents and counters.
 * The tests expect that a group left with a single row is pruned from the list. Failures such as
 * cross-device renames, short copies or refused unlinks are injected by replacing functions in
 * h.ctx.fs.
 */
#include "fileops/CopyMove.h"

#include "FileOpsFixture.h"
#include "foundation/Helpers.h"

#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>

namespace {

// The exact question the asker receives before the last copies of a group are moved; tests count
// how often it appears among the asked messages.
const QString moveGroupQuestion = QStringLiteral("Are you sure to move all file in this group ?");

// Builds the error line expected in r.errors for a failed copy, with a carriage return between
// source and destination as the code under test formats it.
QString cantCopy(const QString &src, const QString &dst)
{
    return "Can't copy " + src + "\r to " + dst;
}
// Same layout as cantCopy, but for a failed move.
QString cantMove(const QString &src, const QString &dst)
{
    return "Can't move " + src + "\r to " + dst;
}

// Modification time from Platform::statPath, used to check that copies and cross-device moves keep
// the source's timestamp.
qint64 mtimeOf(const QString &path)
{
    return Platform::statPath(path).mtime;
}

// With a No answer the confirmation returns false after showing one question; the removal itself
// then runs without any question.
TEST(CopyMove, RemoveConfirmationAndRun)
{
    FileOpsHarness h;
    h.asker.answers = {TAnswer::No};
    EXPECT_FALSE(ConfirmRemoveMarked(h.option, h.asker));
    EXPECT_EQ(h.asker.messages(), QStringList({"Are you sure to remove marked item ?"}));

    h.option.logOnRemoveItem = true;
    // The two extra flags give the h rows as marked but hidden, so the removal must skip them even
    // though they are marked.
    h.add(1, "h1", "h", true, false);
    h.add(1, "h2", "h", false, false);
    const QString a = h.add(2, "a", "aa", true);
    const QString b = h.add(2, "b", "aa", false);
    const QString c = h.add(2, "c", "aa", false);
    const QString d = h.add(3, "d", "ddd", true);
    h.add(3, "e", "ddd", false);
    cancelFlag.store(true); // removal runs to the end regardless

    // Only the visible marked rows a and d leave the list; group 2 keeps b and c, and group 3
    // keeps only e, which is then pruned.
    const TFileOpResult r = remFromList_Proc(h.ctx);

    // Removal acts on the list alone, so the files of the removed rows are still on disk.
    EXPECT_TRUE(exists(a));
    EXPECT_TRUE(exists(d));
    // Hidden marked row stays; group 3 lost its pair and is pruned.
    EXPECT_EQ(h.paths(), QStringList({h.dir.file("h1"), h.dir.file("h2"), b, c}));
    // done counts the two rows taken out, not the pruned row e.
    EXPECT_EQ(r.done, 2);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(h.log.lines(), QStringList({"Remove " + a, "Remove " + d}));
    // Counted against all seven rows, so the bar stops short of 100.
    EXPECT_EQ(h.sink.percents, QList<int>({14, 29, 43, 57, 71}));
    // Nothing was deleted or moved on disk, so neither statistic grows.
    EXPECT_EQ(h.info.DeletedFile + h.info.MovedFile, 0);
}

// Both rows are marked, so both go and the group empties; with logOnRemoveItem left off, no log
// line is written.
TEST(CopyMove, RemoveWritesNoLogUnlessAsked)
{
    FileOpsHarness h;
    h.add(1, "a", "a", true);
    h.add(1, "b", "a", true);
    remFromList_Proc(h.ctx);
    EXPECT_TRUE(h.list.empty());
    EXPECT_TRUE(h.log.lines().isEmpty());
}

// A folder passes only if the path is non-empty and names an existing directory; a plain file
// fails with the same "does not exist" text as a missing path.
TEST(CopyMove, DestinationFolderCheck)
{
    TestDir dir;
    TScriptedAsker asker;
    EXPECT_FALSE(CheckDestinationFolder(QString(), asker));
    EXPECT_FALSE(CheckDestinationFolder(dir.file("missing"), asker));
    const QString file = dir.write("plain", "x");
    EXPECT_FALSE(CheckDestinationFolder(file, asker));
    EXPECT_TRUE(CheckDestinationFolder(dir.path(), asker));
    // Three questions: the empty path gives an info box, and the missing path and the plain file
    // give beeps; the valid folder is accepted silently.
    ASSERT_EQ(asker.asked.size(), 3);
    EXPECT_EQ(asker.asked[0].kind, "info");
    EXPECT_EQ(asker.asked[0].message, "Please select folder first");
    EXPECT_EQ(asker.asked[1].kind, "beep");
    EXPECT_EQ(asker.asked[1].message, "Folder " + dir.file("missing") + " does not exist");
    EXPECT_EQ(asker.asked[2].message, "Folder " + file + " does not exist");
}

// The number goes before the last extension and counts up from 1 until the name is free, e.g.
// a.txt with a(1).txt and a(2).txt present resolves to a(3).txt.
TEST(CopyMove, AutoResolveName)
{
    struct Case
    {
        const char *name;
        QStringList present;
        QString file;
        QString expected;
    };
    const Case cases[] = {
        {"first free number", {"a.txt", "a(1).txt", "a(2).txt"}, "a.txt", "a(3).txt"},
        {"number before the last extension", {"a.tar.gz"}, "a.tar.gz", "a.tar(1).gz"},
        {"no dot", {"README"}, "README", "README(1)"},
        {"dot only in the folder", {"x.d/README"}, "x.d/README", "x.d/README(1)"},
        {"leading dot is the extension", {".bashrc"}, ".bashrc", "(1).bashrc"},
        {"a folder takes the name too", {"a(1).txt/"}, "a.txt", "a(2).txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDir dir;
        // The file itself is written first, so its own name is always taken and a number is always
        // needed.
        dir.write(c.file, "x");
        for (const QString &p : c.present) {
            // A trailing slash in the present list means a folder occupies that name, which blocks
            // it just as a file would.
            if (p.endsWith('/'))
                dir.mkdir(p);
            else
                dir.write(p, "x");
        }
        EXPECT_EQ(AutoResolveName(dir.file(c.file)), dir.file(c.expected));
    }
}

// Copying leaves the source rows, their marks and the statistics untouched, so changed stays false
// and nothing is logged.
TEST(CopyMove, CopyKeepsRowsAndRecordsNothing)
{
    FileOpsHarness h;
    const QString a = h.add(1, "src/a.txt", "alpha", true);
    const QString b = h.add(1, "src/b.txt", "alpha", true);
    // The source is given mode 0640 next, so the permission check shows that the copy takes the
    // source's mode rather than a default.
    const QString dest = h.dir.mkdir("dest");
    ::chmod(PathCodec::encode(a).constData(), 0640);

    const TFileOpResult r = copyMove_Process(h.ctx, TCopyMoveKind::Copy, dest, TCollisionMode::AutoResolve);

    EXPECT_TRUE(r.errors.isEmpty());
    EXPECT_EQ(r.done, 2);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(TestDir::read(dest + "/a.txt"), "alpha");
    EXPECT_EQ(TestDir::read(dest + "/b.txt"), "alpha");
    // The copy keeps the source's modification time and permission bits.
    EXPECT_EQ(mtimeOf(dest + "/a.txt"), mtimeOf(a));
    EXPECT_EQ(QFileInfo(dest + "/a.txt").permissions(), QFileInfo(a).permissions());
    EXPECT_EQ(h.paths(), QStringList({a, b}));
    EXPECT_EQ(marks(h.list), "11");
    EXPECT_TRUE(h.log.lines().isEmpty());
    EXPECT_EQ(h.info.MovedFile, 0);
    // One pump per marked row: 1/2 gives 50, 2/2 gives 100.
    EXPECT_EQ(h.sink.percents, QList<int>({50, 100}));
    // Nothing but the two copies in the destination: no temporary left behind.
    EXPECT_EQ(QDir(dest).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"a.txt", "b.txt"}));
}

// An existing dest/a.txt holding "old" collides with each source: AutoResolve lands under a
// numbered name, Overwrite replaces the old file, and DontCopy skips it without an error.
TEST(CopyMove, CollisionModes)
{
    struct Case
    {
        TCopyMoveKind kind;
        TCollisionMode mode;
        QString arrivesAs; // empty: not copied or moved
        bool clashKept;
    };
    const Case cases[] = {
        {TCopyMoveKind::Copy, TCollisionMode::AutoResolve, "a(1).txt", true},
        {TCopyMoveKind::Copy, TCollisionMode::Overwrite, "a.txt", false},
        {TCopyMoveKind::Copy, TCollisionMode::DontCopy, "", true},
        {TCopyMoveKind::Move, TCollisionMode::AutoResolve, "a(1).txt", true},
        {TCopyMoveKind::Move, TCollisionMode::Overwrite, "a.txt", false},
        {TCopyMoveKind::Move, TCollisionMode::DontCopy, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("kind %1 mode %2").arg(int(c.kind)).arg(int(c.mode)).toStdString());
        FileOpsHarness h;
        const QString a = h.add(1, "src/a.txt", "new content", true);
        // The unmarked keep copy means the group still has an unmarked file on disk, so moving
        // never triggers the group question.
        h.add(1, "keep/a.txt", "new content", false);
        const QString next = h.add(2, "src/n.txt", "n", true);
        h.add(2, "keep/n.txt", "n", false);
        const QString clash = h.dir.write("dest/a.txt", "old");
        const QString dest = h.dir.file("dest");

        const TFileOpResult r = copyMove_Process(h.ctx, c.kind, dest, c.mode);

        EXPECT_TRUE(r.errors.isEmpty());
        EXPECT_EQ(TestDir::read(clash), c.clashKept ? "old" : "new content");
        if (!c.arrivesAs.isEmpty()) {
            EXPECT_EQ(TestDir::read(dest + "/" + c.arrivesAs), "new content");
        }
        // Only a move that actually landed removes the source and its row; a skipped move under
        // DontCopy leaves both, and the row stays marked.
        const bool moved = c.kind == TCopyMoveKind::Move && !c.arrivesAs.isEmpty();
        EXPECT_EQ(exists(a), !moved);
        EXPECT_EQ(h.paths().contains(a), !moved);
        if (!moved) {
            EXPECT_TRUE(firstRowMarked(h.list, a));
        }
        // The run went on with the next file.
        EXPECT_TRUE(exists(dest + "/n.txt"));
        // Group 2's file has no clash, so it is copied or moved whatever the mode, showing that a
        // skip does not end the run.
        EXPECT_EQ(exists(next), c.kind == TCopyMoveKind::Copy);
        if (moved) {
            // The log line names the final destination, including any number that AutoResolve
            // added.
            EXPECT_EQ(h.log.lines().first(), "Move " + a + " to " + dest + "/" + c.arrivesAs);
        }
    }
}

// The second pic.jpg finds the first one already in place and is numbered; a destination given
// with a trailing slash must not double the separator.
TEST(CopyMove, SameNamesFromTwoFoldersGetNumbered)
{
    FileOpsHarness h;
    h.add(1, "one/pic.jpg", "p1", true);
    h.add(1, "two/pic.jpg", "p1", true);
    const QString dest = h.dir.mkdir("dest");
    copyMove_Process(h.ctx, TCopyMoveKind::Copy, dest + "/", TCollisionMode::AutoResolve);
    EXPECT_TRUE(exists(dest + "/pic.jpg"));
    EXPECT_TRUE(exists(dest + "/pic(1).jpg"));
}

// Runs with and without logOnMoveFile; a and b are marked and c is not, so no question is asked
// and only the log line count differs.
TEST(CopyMove, MoveCountsLogsAndPrunes)
{
    for (bool logMoves : {true, false}) {
        SCOPED_TRACE(logMoves);
        FileOpsHarness h;
        h.option.logOnMoveFile = logMoves;
        const QString a = h.add(1, "a", QByteArray(3000, 'a'), true);
        const QString b = h.add(1, "b", QByteArray(3000, 'a'), true);
        const QString c = h.add(1, "c", QByteArray(3000, 'a'), false);
        const QString dest = h.dir.mkdir("dest");

        const TFileOpResult r =
            copyMove_Process(h.ctx, TCopyMoveKind::Move, dest, TCollisionMode::AutoResolve);

        EXPECT_TRUE(r.changed);
        EXPECT_FALSE(exists(a));
        EXPECT_FALSE(exists(b));
        EXPECT_TRUE(exists(c));
        EXPECT_EQ(TestDir::read(dest + "/a"), QByteArray(3000, 'a'));
        // The one row left of the group is pruned.
        EXPECT_TRUE(h.list.empty());
        EXPECT_EQ(h.info.MovedFile, 2);
        // Worked numbers: two moved files of 3000 bytes each give 2 and 6000, added both to the
        // run's info and to the session counter.
        EXPECT_EQ(h.info.MovedSpace, 6000);
        EXPECT_EQ(h.counter.AllSessionMoved, 2);
        EXPECT_EQ(h.counter.AllSessionMovedFz, 6000);
        EXPECT_EQ(h.log.lines().size(), logMoves ? 2 : 0);
        EXPECT_TRUE(h.asker.asked.isEmpty());
    }
}

// A destination that resolves to the source's own folder, whether spelled plainly, with a dot
// segment, or through a symbolic link, must leave the file, its row and its mark as they were.
TEST(CopyMove, MoveIntoItsOwnFolderDoesNothing)
{
    struct Case
    {
        const char *name;
        std::function<QString(FileOpsHarness &)> destination;
    };
    const Case cases[] = {
        {"same text", [](FileOpsHarness &h) { return h.dir.file("src"); }},
        {"with a dot segment", [](FileOpsHarness &h) { return h.dir.file("src/./"); }},
        {"through a link",
         [](FileOpsHarness &h) {
             // QFile::link makes a symbolic link, so the destination names the same directory
             // under another path.
             QFile::link(h.dir.file("src"), h.dir.file("alias"));
             return h.dir.file("alias");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileOpsHarness h;
        const QString a = h.add(1, "src/a.txt", "a", true);
        h.add(1, "other/a.txt", "a", false);
        // Both modes run on the same harness; for AutoResolve no numbered copy appears, and for
        // Overwrite the file is not replaced by itself.
        for (TCollisionMode mode : {TCollisionMode::AutoResolve, TCollisionMode::Overwrite}) {
            const TFileOpResult r = copyMove_Process(h.ctx, TCopyMoveKind::Move, c.destination(h), mode);
            EXPECT_TRUE(r.errors.isEmpty());
            EXPECT_EQ(TestDir::read(a), "a");
            EXPECT_TRUE(firstRowMarked(h.list, a));
            // Only a.txt is in the source folder afterwards, so no temporary or numbered file was
            // created there.
            EXPECT_EQ(QDir(h.dir.file("src")).entryList(QDir::Files | QDir::Hidden), QStringList({"a.txt"}));
        }
    }
}

// Names that differ only in letter case are treated as separate folders, so the move into SRC goes
// ahead.
TEST(CopyMove, FolderNamedWithOtherLetterCaseIsAnotherFolder)
{
    FileOpsHarness h;
    const QString a = h.add(1, "src/a.txt", "a", true);
    h.add(1, "other/a.txt", "a", false);
    const QString upper = h.dir.mkdir("SRC");
    copyMove_Process(h.ctx, TCopyMoveKind::Move, upper, TCollisionMode::AutoResolve);
    EXPECT_FALSE(exists(a));
    EXPECT_TRUE(exists(upper + "/a.txt"));
}

// Under Overwrite, a read-only target, a folder with the target's name, and the source file itself
// when copying into its own folder are each refused with one error line.
TEST(CopyMove, OverwriteRefusesWhatMustNotBeReplaced)
{
    struct Case
    {
        const char *name;
        TCopyMoveKind kind;
        std::function<QString(FileOpsHarness &)> destinationFolder;
    };
    const Case cases[] = {
        {"read-only file, move", TCopyMoveKind::Move,
         [](FileOpsHarness &h) {
             const QString d = h.dir.write("dest/a.txt", "old");
             ::chmod(PathCodec::encode(d).constData(), 0444);
             return h.dir.file("dest");
         }},
        {"read-only file, copy", TCopyMoveKind::Copy,
         [](FileOpsHarness &h) {
             const QString d = h.dir.write("dest/a.txt", "old");
             ::chmod(PathCodec::encode(d).constData(), 0444);
             return h.dir.file("dest");
         }},
        {"folder of that name, move", TCopyMoveKind::Move,
         [](FileOpsHarness &h) {
             h.dir.write("dest/a.txt/inner", "old");
             return h.dir.file("dest");
         }},
        {"the file itself, copy", TCopyMoveKind::Copy, [](FileOpsHarness &h) { return h.dir.file("src"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileOpsHarness h;
        const QString a = h.add(1, "src/a.txt", "new", true);
        h.add(1, "keep/a.txt", "new", false);
        const QString folder = c.destinationFolder(h);
        const QString target = folder + "/a.txt";
        // Snapshots the content that must survive: the target file, or the file inside it when the
        // target is a folder.
        const QByteArray before = TestDir::read(QFileInfo(target).isDir() ? target + "/inner" : target);

        const TFileOpResult r = copyMove_Process(h.ctx, c.kind, folder, TCollisionMode::Overwrite);

        EXPECT_EQ(r.errors,
                  QStringList({c.kind == TCopyMoveKind::Move ? cantMove(a, target) : cantCopy(a, target)}));
        // After a refusal the source keeps its content, the target is unchanged, the row stays
        // marked and no move is counted.
        EXPECT_EQ(TestDir::read(a), "new");
        EXPECT_EQ(TestDir::read(QFileInfo(target).isDir() ? target + "/inner" : target), before);
        EXPECT_TRUE(firstRowMarked(h.list, a));
        EXPECT_EQ(h.info.MovedFile, 0);
    }
}

// A marked row whose file is gone is dropped from the list and logged as "not found", without an
// error and whatever logOnMoveFile says.
TEST(CopyMove, MissingSourceIsLoggedAndDropped)
{
    for (TCopyMoveKind kind : {TCopyMoveKind::Copy, TCopyMoveKind::Move}) {
        FileOpsHarness h;
        h.option.logOnMoveFile = false; // the "not found" line is written whatever the options say
        const QString a = h.add(1, "a", "x", true);
        const QString b = h.add(1, "b", "x", false);
        const QString c = h.add(1, "c", "x", false);
        QFile::remove(a);
        const QString dest = h.dir.mkdir("dest");
        const TFileOpResult r = copyMove_Process(h.ctx, kind, dest, TCollisionMode::AutoResolve);
        EXPECT_TRUE(r.errors.isEmpty());
        EXPECT_TRUE(r.changed);
        // processed counts only the single marked row; b and c are unmarked and still two, so
        // their group survives.
        EXPECT_EQ(r.processed, 1);
        EXPECT_EQ(h.log.lines(), QStringList({a + " not found"}));
        EXPECT_EQ(h.paths(), QStringList({b, c}));
        EXPECT_TRUE(QDir(dest).isEmpty());
    }
}

// An empty or "." destination is refused for every file, and nothing is written into the current
// directory.
TEST(CopyMove, EmptyOrRelativeDestinationIsNeverUsed)
{
    for (const QString &folder : {QString(), QStringLiteral(".")}) {
        FileOpsHarness h;
        const QString a = h.add(1, "a", "x", true);
        h.add(1, "b", "x", false);
        const QString cwd = QDir::currentPath();
        // The working directory is switched to the test folder, so a relative write would show up
        // in the entryList check below.
        QDir::setCurrent(h.dir.path());
        const TFileOpResult r =
            copyMove_Process(h.ctx, TCopyMoveKind::Copy, folder, TCollisionMode::AutoResolve);
        // Restored before the checks, so later tests do not run in the test folder.
        QDir::setCurrent(cwd);
        // The expected target is the destination text as given plus a separator and the file name,
        // e.g. "./a" for ".".
        const QString target = AddTrailingBackslash(folder) + "a";
        EXPECT_EQ(r.errors, QStringList({cantCopy(a, target)}));
        EXPECT_EQ(QDir(h.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList({"a", "b"}));
    }
}

// A destination folder that does not exist gives one error per marked file and keeps every row;
// copy then move run on the same harness.
TEST(CopyMove, DestinationFolderGoneMeanwhile)
{
    FileOpsHarness h;
    const QString a = h.add(1, "a", "x", true);
    const QString b = h.add(1, "b", "x", true);
    const QString dest = h.dir.file("vanished");
    for (TCopyMoveKind kind : {TCopyMoveKind::Copy, TCopyMoveKind::Move}) {
        const TFileOpResult r = copyMove_Process(h.ctx, kind, dest, TCollisionMode::AutoResolve);
        const auto line = kind == TCopyMoveKind::Copy ? cantCopy : cantMove;
        EXPECT_EQ(r.errors, QStringList({line(a, dest + "/a"), line(b, dest + "/b")}));
        EXPECT_EQ(h.paths(), QStringList({a, b}));
    }
}

TEST(CopyMove, SourceBehindFolderWithoutPermissionIsNoMissingFile)
{
    // Root ignores permission bits, so the locked folder would not block it.
    if (runningAsRoot())
        GTEST_SKIP() << "permissions do not bind root";
    FileOpsHarness h;
    const QString a = h.add(1, "locked/a", "x", true);
    h.add(1, "b", "x", false);
    const QString dest = h.dir.mkdir("dest");
    ::chmod(PathCodec::encode(h.dir.file("locked")).constData(), 0);
    const TFileOpResult r = copyMove_Process(h.ctx, TCopyMoveKind::Move, dest, TCollisionMode::AutoResolve);
    ::chmod(PathCodec::encode(h.dir.file("locked")).constData(), 0755);
    // An unreachable source is reported as a failed move, not logged as "not found", and its row
    // stays marked.
    EXPECT_EQ(r.errors, QStringList({cantMove(a, dest + "/a")}));
    EXPECT_TRUE(h.log.lines().isEmpty());
    EXPECT_TRUE(firstRowMarked(h.list, a));
    // Checked after the folder's mode is restored, so the file can be seen again.
    EXPECT_TRUE(exists(a));
}

// Four groups, each with one marked and one unmarked row; the abort is requested at the third
// pump.
TEST(CopyMove, AbortStopsBeforeTheNextMarkedRow)
{
    for (TCopyMoveKind kind : {TCopyMoveKind::Copy, TCopyMoveKind::Move}) {
        FileOpsHarness h;
        QStringList files;
        for (int g = 1; g <= 4; ++g) {
            files << h.add(g, QString("m%1").arg(g), QByteArray(g, 'm'), true);
            h.add(g, QString("k%1").arg(g), QByteArray(g, 'm'), false);
        }
        const QString dest = h.dir.mkdir("dest");
        // The third pump aborts before the third marked row, so only m1 and m2 arrive.
        h.sink.abortAtPump = 3; // pumped once per marked row
        const TFileOpResult r = copyMove_Process(h.ctx, kind, dest, TCollisionMode::AutoResolve);
        EXPECT_TRUE(r.cancelled);
        EXPECT_EQ(r.processed, 2);
        EXPECT_TRUE(exists(dest + "/m2"));
        EXPECT_FALSE(exists(dest + "/m3"));
        EXPECT_TRUE(exists(files[2]));
        // A move leaves groups 1 and 2 with one row each, both pruned, so 8 rows become 4; a copy
        // keeps all 8.
        EXPECT_EQ(h.list.size(), kind == TCopyMoveKind::Move ? 4u : 8u);
    }
}

// Safety: a group with no unmarked copy left on disk is asked about before its files move away.
TEST(CopyMove, MovingTheLastCopiesOfAGroupAsks)
{
    // allMarked marks the second file as well; removeKeep deletes it from disk while its row stays
    // unmarked.
    struct Case
    {
        const char *name;
        bool allMarked;
        bool removeKeep;
        TAnswer answer;
        bool asked;
        bool moved;
    };
    const Case cases[] = {
        {"kept copy present", false, false, TAnswer::No, false, true},
        {"kept copy gone, no", false, true, TAnswer::No, true, false},
        {"kept copy gone, yes", false, true, TAnswer::Yes, true, true},
        {"all marked, no", true, false, TAnswer::No, true, false},
        {"all marked, cancel", true, false, TAnswer::Cancel, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileOpsHarness h;
        h.asker.answers = {c.answer};
        const QString a = h.add(1, "a", "data", true);
        const QString keep = h.add(1, "keep", "data", c.allMarked);
        // The row still reads as an unmarked copy, so the question must come from checking the
        // disk, not only the marks.
        if (c.removeKeep)
            QFile::remove(keep);
        const QString dest = h.dir.mkdir("dest");
        const TFileOpResult r =
            copyMove_Process(h.ctx, TCopyMoveKind::Move, dest, TCollisionMode::AutoResolve);
        EXPECT_EQ(h.asker.messages().count(moveGroupQuestion), c.asked ? 1 : 0);
        EXPECT_EQ(exists(a), !c.moved);
        EXPECT_EQ(exists(dest + "/a"), c.moved);
        // Only Cancel ends the run; No skips the group and carries on.
        EXPECT_EQ(r.cancelled, c.answer == TAnswer::Cancel && c.asked);
        if (c.asked && c.answer == TAnswer::No) {
            // A No answer still counts every marked row of the skipped group as processed: two
            // when both are marked, one otherwise.
            EXPECT_EQ(r.processed, c.allMarked ? 2 : 1);
        }
    }
}

// Even when every file of a group is marked, copying leaves the originals in place, so no question
// is asked.
TEST(CopyMove, CopyingNeverAsksAboutGroups)
{
    FileOpsHarness h;
    h.add(1, "a", "data", true);
    h.add(1, "b", "data", true);
    const QString dest = h.dir.mkdir("dest");
    copyMove_Process(h.ctx, TCopyMoveKind::Copy, dest, TCollisionMode::AutoResolve);
    EXPECT_TRUE(h.asker.asked.isEmpty());
}

// Safety: a rename that cannot cross file systems turns into copy, check, then remove the source.
TEST(CopyMove, MoveAcrossFileSystems)
{
    struct Case
    {
        const char *name;
        std::function<void(TFileSystemHooks &, const QByteArray &source)> inject;
        bool moved;
    };
    const Case cases[] = {
        {"copy then remove", [](TFileSystemHooks &, const QByteArray &) {}, true},
        {"copy comes out short",
         [](TFileSystemHooks &fs, const QByteArray &) {
             // Cutting the finished copy to 3 bytes makes it differ from the source, so the check
             // must reject it.
             fs.afterCopy = [](int fd) { (void)::ftruncate(fd, 3); };
         },
         false},
        {"source cannot be removed",
         [](TFileSystemHooks &fs, const QByteArray &source) {
             fs.unlink = [source](const QByteArray &p) {
                 // Only the source's unlink fails; other paths still unlink for real, so the
                 // rejected copy can be removed from the destination.
                 return p == source ? EACCES : TFileSystemHooks::realUnlink(p);
             };
         },
         false},
        {"copy cannot be written", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileOpsHarness h;
        const QByteArray content(300000, 'q');
        const QString a = h.add(1, "src/a.bin", content, true);
        h.add(1, "keep/a.bin", content, false);
        // Without an injection, the destination "folder" is a plain file: no copy can be made there.
        const QString dest = c.inject ? h.dir.mkdir("dest") : h.dir.write("dest", "");
        int renames = 0;
        // Every rename fails as a cross-device move; the count shows it is attempted once before
        // the fallback.
        h.ctx.fs.rename = [&renames](const QByteArray &, const QByteArray &, bool) {
            ++renames;
            return EXDEV;
        };
        if (c.inject)
            c.inject(h.ctx.fs, PathCodec::encode(a));
        const qint64 sourceTime = mtimeOf(a);

        const TFileOpResult r =
            copyMove_Process(h.ctx, TCopyMoveKind::Move, dest, TCollisionMode::AutoResolve);

        // One rename attempt only: the fallback copy is not retried as a rename.
        EXPECT_EQ(renames, 1);
        EXPECT_EQ(exists(a), !c.moved);
        if (c.moved) {
            EXPECT_TRUE(r.errors.isEmpty());
            EXPECT_EQ(TestDir::read(dest + "/a.bin"), content);
            // The fallback copy keeps the source's modification time, as a real rename would.
            EXPECT_EQ(mtimeOf(dest + "/a.bin"), sourceTime);
            EXPECT_EQ(h.info.MovedFile, 1);
        } else {
            EXPECT_EQ(TestDir::read(a), content);
            // Each failed fallback gives one error line, and the row stays marked with no move
            // counted.
            EXPECT_EQ(r.errors, QStringList({cantMove(a, dest + "/a.bin")}));
            EXPECT_TRUE(firstRowMarked(h.list, a));
            EXPECT_EQ(h.info.MovedFile, 0);
        }
        // Neither a half copy nor a temporary is left in the destination.
        EXPECT_EQ(QDir(dest).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  c.moved ? QStringList({"a.bin"}) : QStringList());
    }
}

// Safety: the name acted on is the row's exact bytes.
TEST(CopyMove, MovesTheExactName)
{
    // The source name is built as raw bytes, so the test checks that the move uses those exact
    // bytes and not some re-encoded form.
    FileOpsHarness h;
    const QByteArray raw = h.dir.path().toUtf8() + "/n\xFF.bin";
    const QString dest = h.dir.mkdir("dest");
    // Removes both raw names at scope exit, whichever of them exists.
    RawNameCleanup cleanup{{raw, dest.toUtf8() + "/n\xFF.bin"}};
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "xy", 2), 2);
    ::close(fd);
    // The row holds the path decoded from the raw bytes; moving it must act on the same bytes
    // again.
    h.addRow(1, PathCodec::decode(raw), true);
    h.add(1, "keep", "xy", false);
    const TFileOpResult r = copyMove_Process(h.ctx, TCopyMoveKind::Move, dest, TCollisionMode::AutoResolve);
    EXPECT_TRUE(r.errors.isEmpty());
    // lstat checks the name itself without following links: the destination name must exist and
    // the source name must be gone.
    struct stat st;
    EXPECT_EQ(::lstat((dest.toUtf8() + "/n\xFF.bin").constData(), &st), 0);
    EXPECT_NE(::lstat(raw.constData(), &st), 0);
}

} // namespace
