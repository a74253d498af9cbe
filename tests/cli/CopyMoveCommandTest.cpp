/*
 * Runs the copy and move commands against session files built in a temporary folder and checks
 * their summaries, files, session contents and lifetime counters. Most tests call the command in
 * process through inProcess and reload the session through the fixture; the last one starts the
 * built binary. The fixture's add takes a group number, a path under the folder, the file's
 * content and whether the row is marked, and returns the file's full path; save must run before
 * the command so that the session file exists.
 */
#include "SessionFixture.h"

#include <QDir>

using namespace SessionTest;

namespace {

// Turns expected text into the bytes that outLines yields, so the dry-run lines can be compared as
// a list.
QByteArray line(const QString &text)
{
    return bytes(text);
}

} // namespace

TEST(CopyMoveCommand, MoveTakesRowsOutLogsAndCounts)
{
    Fixture f;
    const QString m1 = f.add(1, "src/m1", "MMMM", false);
    const QString m2 = f.add(1, "src/m2", "MMMM", true);
    const QString n1 = f.add(2, "src/n1", "NNNNNN", false);
    const QString n2 = f.add(2, "src/n2", "NNNNNN", true);
    const QString n3 = f.add(2, "other/n3", "NNNNNN", true);
    const QString n4 = f.add(2, "other/n4", "NNNNNN", false);
    f.save();
    const QString dest = f.dir.mkdir("dest");
    // The lifetime counter persists between runs, so the checks below compare differences rather
    // than absolute values.
    const TKCounter counterBefore = lifetimeCounter();

    const CliResult r = inProcess({"move", f.file, dest});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(r.out, "Moved: 3 files, 16 bytes (16 Byte); 0 skipped, 0 failed\n");
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
    EXPECT_FALSE(exists(m2) || exists(n2) || exists(n3));
    EXPECT_EQ(QDir(dest).entryList(QDir::Files, QDir::Name), QStringList({"m2", "n2", "n3"}));

    const std::unique_ptr<TSession> s = f.load();
    ASSERT_TRUE(s);
    // m1 is left alone in its group and pruned.
    EXPECT_EQ(paths(s->results), QStringList({n1, n4}));
    EXPECT_EQ(s->searchInfo.MovedFile, 3);
    EXPECT_EQ(s->searchInfo.MovedSpace, 16);
    ASSERT_EQ(s->log.size(), 3);
    // One log entry per moved file, in row order: m2, n2, n3, so entry 1 is n2.
    EXPECT_TRUE(s->log[1].endsWith("] Move " + n2 + " to " + dest + "/n2")) << s->log[1].toStdString();
    const TKCounter counter = lifetimeCounter();
    EXPECT_EQ(counter.AllSessionMoved - counterBefore.AllSessionMoved, 3);
    EXPECT_EQ(counter.AllSessionMovedFz - counterBefore.AllSessionMovedFz, 16);
    // A move leaves the deleted counter unchanged.
    EXPECT_EQ(counter.AllSessionDeleted, counterBefore.AllSessionDeleted);
    (void)m1;
}

// The destination already holds an a.txt with "old"; each mode decides what becomes of it and of
// the incoming "new" a.txt. Rename gives a(1).txt, overwrite replaces, skip leaves both files as
// they were and counts one skip.
TEST(CopyMoveCommand, CollisionModes)
{
    const struct
    {
        const char *command;
        const char *mode;
        const char *arrivesAs; // empty: not copied or moved
        QByteArray clashKeeps; // what the file already in the destination holds afterwards
        const char *summary;
    } cases[] = {
        {"copy", "rename", "a(1).txt", "old", "Copied: 1 file, 3 bytes (3 Byte); 0 skipped, 0 failed"},
        {"copy", "overwrite", "a.txt", "new", "Copied: 1 file, 3 bytes (3 Byte); 0 skipped, 0 failed"},
        {"copy", "skip", "", "old", "Copied: 0 files, 0 bytes (0 Byte); 1 skipped, 0 failed"},
        {"move", "rename", "a(1).txt", "old", "Moved: 1 file, 3 bytes (3 Byte); 0 skipped, 0 failed"},
        {"move", "overwrite", "a.txt", "new", "Moved: 1 file, 3 bytes (3 Byte); 0 skipped, 0 failed"},
        {"move", "skip", "", "old", "Moved: 0 files, 0 bytes (0 Byte); 1 skipped, 0 failed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.mode);
        // A fresh fixture per case, since a move removes the source.
        Fixture f;
        f.add(1, "src/keep.txt", "new", false);
        const QString a = f.add(1, "src/a.txt", "new", true);
        f.save();
        const QString dest = f.dir.mkdir("dest");
        f.dir.write("dest/a.txt", "old");

        const CliResult r = inProcess({c.command, f.file, dest, "--collision", c.mode});
        ASSERT_EQ(r.code, 0) << r.err.constData();
        EXPECT_EQ(r.out, QByteArray(c.summary) + "\n");
        EXPECT_EQ(TestDir::read(dest + "/a.txt"), c.clashKeeps);
        // An empty arrivesAs string marks the skip cases.
        const bool acted = *c.arrivesAs != 0;
        if (acted) {
            EXPECT_EQ(TestDir::read(dest + "/" + c.arrivesAs), QByteArray("new"));
        }
        // Only a renamed arrival sits next to the old a.txt; overwrite and skip leave a single
        // file.
        EXPECT_EQ(QDir(dest).entryList(QDir::Files).size(),
                  acted && QByteArray(c.arrivesAs) != "a.txt" ? 2 : 1);
        const bool moved = acted && QByteArray(c.command) == "move";
        EXPECT_EQ(exists(a), !moved);
        // A copied or skipped file's row stays, still marked.
        const std::unique_ptr<TSession> s = f.load();
        ASSERT_TRUE(s);
        // After a real move keep.txt is alone in its group, so the group is pruned and no row
        // remains.
        EXPECT_EQ(s->results.size(), moved ? 0u : 2u);
        if (!moved) {
            EXPECT_EQ(marks(s->results), QList<bool>({false, true}));
        }
    }
}

TEST(CopyMoveCommand, MoveKeepsAGroupThatWouldLeaveNoCopyBehind)
{
    // Both files of group 1 are marked; moving both would leave the group with no copy. Without
    // --yes-to-all-groups they stay and the asker's note appears on stderr; with it, both go.
    // Group 2 still has unmarked b1, so b2 moves either way.
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        Fixture f;
        const QString a1 = f.add(1, "x/a1", "AAAA", true);
        const QString a2 = f.add(1, "y/a2", "AAAA", true);
        const QString b1 = f.add(2, "x/b1", "BB", false);
        const QString b2 = f.add(2, "y/b2", "BB", true);
        f.save();
        const QString dest = f.dir.mkdir("dest");
        QStringList args = {"move", f.file, dest};
        if (allowed)
            args << "--yes-to-all-groups";
        const CliResult r = inProcess(args);
        ASSERT_EQ(r.code, 0) << r.err.constData();
        EXPECT_EQ(exists(a1), !allowed);
        EXPECT_EQ(exists(a2), !allowed);
        EXPECT_TRUE(exists(b1));
        EXPECT_FALSE(exists(b2));
        EXPECT_EQ(r.err.contains("kept the marked files of the group of " + bytes(a1)), !allowed)
            << r.err.constData();
    }
}

// The destination is the marked file's own folder, so the move is skipped; the session file is
// byte-for-byte the same, showing it is not rewritten when nothing moved.
TEST(CopyMoveCommand, MoveIntoTheFilesOwnFolderLeavesItMarked)
{
    Fixture f;
    const QString keep = f.add(1, "x/keep", "SS", false);
    const QString here = f.add(1, "y/here", "SS", true);
    f.save();
    const QByteArray sessionBefore = TestDir::read(f.file);
    const CliResult r = inProcess({"move", f.file, f.dir.file("y/")});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(r.out, "Moved: 0 files, 0 bytes (0 Byte); 1 skipped, 0 failed\n");
    EXPECT_TRUE(exists(keep) && exists(here));
    EXPECT_EQ(TestDir::read(f.file), sessionBefore);
}

// Copy with overwrite: first and second share the name same.bin, so the second lands on the first,
// and the folder dest/blocked stops the third.
TEST(CopyMoveCommand, CopyLeavesTheSessionAndCountsWhatArrived)
{
    Fixture f;
    f.add(1, "x/same.bin", "12345", false);
    const QString first = f.add(1, "y/same.bin", "12345", true);
    const QString second = f.add(1, "z/same.bin", "12345", true);
    const QString blocked = f.add(2, "x/blocked", "BBB", true);
    f.add(2, "y/blocked2", "BBB", false);
    f.save();
    const QByteArray sessionBefore = TestDir::read(f.file);
    const QString dest = f.dir.mkdir("dest");
    // A folder where the copy would go: overwriting cannot put a file there.
    f.dir.mkdir("dest/blocked");

    const CliResult r = inProcess({"copy", f.file, dest, "--collision", "overwrite"});
    // One failure makes the exit code 1 while the other copies still go ahead.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Can't copy " + bytes(blocked) + "\n to " + bytes(dest) + "/blocked\n");
    // The second file of the same name overwrote the first; the failed one is not counted.
    EXPECT_EQ(r.out, "Copied: 2 files, 10 bytes (10 Byte); 0 skipped, 1 failed\n");
    EXPECT_EQ(TestDir::read(dest + "/same.bin"), QByteArray("12345"));
    EXPECT_TRUE(exists(first) && exists(second) && exists(blocked));
    // A copy with no vanished files leaves the session file unchanged.
    EXPECT_EQ(TestDir::read(f.file), sessionBefore);
}

TEST(CopyMoveCommand, DryRunChangesNothingAndNamesTheDestinations)
{
    for (const char *command : {"copy", "move"}) {
        SCOPED_TRACE(command);
        Fixture f;
        f.add(1, "x/keep.txt", "KKKK", false);
        const QString p1 = f.add(1, "y/a.txt", "KKKK", true);
        const QString p2 = f.add(1, "z/a.txt", "KKKK", true);
        const QString gone = f.add(2, "x/gone", "GG", true);
        f.add(2, "y/gone2", "GG", false);
        const QString clash = f.add(3, "x/b", "QQ", true);
        f.add(3, "y/b2", "QQ", false);
        f.save();
        const QString dest = f.dir.mkdir("dest");
        // With a.txt, a(1).txt and b already taken, rename must pick a(2).txt for p1 and then
        // a(3).txt for p2: the dry run counts names it has already planned as taken.
        f.dir.write("dest/a.txt", "old");
        f.dir.write("dest/a(1).txt", "old");
        f.dir.write("dest/b", "old");
        // Removing gone before the run makes it show up as a drop line rather than a copy or move.
        QFile::remove(gone);
        const QMap<QString, QByteArray> before = snapshot(f.dir.path());

        const CliResult dry = inProcess({command, f.file, dest, "--dry-run", "--collision", "rename"});
        ASSERT_EQ(dry.code, 0) << dry.err.constData();
        // The snapshot of every file in the folder, session included, must be unchanged by a dry
        // run.
        EXPECT_EQ(snapshot(f.dir.path()), before);
        const QString verb = QString::fromLatin1(command);
        // Three files arrive: 4 + 4 + 2 = 10 bytes; the dropped row is not counted.
        EXPECT_EQ(dry.outLines(),
                  QList<QByteArray>({line(verb + " " + p1 + " -> " + dest + "/a(2).txt"),
                                     line(verb + " " + p2 + " -> " + dest + "/a(3).txt"),
                                     line("drop " + gone + ": not found, its row leaves the list"),
                                     line(verb + " " + clash + " -> " + dest + "/b(1)"),
                                     verb == "copy" ? "Would copy: 3 files, 10 bytes (10 Byte); 0 skipped"
                                                    : "Would move: 3 files, 10 bytes (10 Byte); 0 skipped"}));

        // Run without --collision: the same renamed names appear, so rename is the mode used when
        // none is given.
        const CliResult real = inProcess({command, f.file, dest});
        ASSERT_EQ(real.code, 0) << real.err.constData();
        for (const char *name : {"a(2).txt", "a(3).txt", "b(1)"})
            EXPECT_TRUE(exists(dest + "/" + name)) << name;
        // The row of the vanished file left the session, whichever the command.
        const std::unique_ptr<TSession> s = f.load();
        ASSERT_TRUE(s);
        EXPECT_FALSE(paths(s->results).contains(gone));
    }
}

// Every argument error exits with code 2, prints nothing to stdout and changes no file. A plain
// file given as the destination is reported as a folder that does not exist, and
// --yes-to-all-groups is refused by copy.
TEST(CopyMoveCommand, DestinationMustBeAFolder)
{
    Fixture f;
    f.add(1, "x/a", "AA", false);
    f.add(1, "y/a", "AA", true);
    f.save();
    const QString file = f.dir.write("plain", "x");
    const QMap<QString, QByteArray> before = snapshot(f.dir.path());
    const struct
    {
        QStringList args;
        QByteArray err;
    } cases[] = {
        {{"copy", f.file}, "mirrorcull-cli copy: Please select folder first\n"},
        {{"move", f.file, f.dir.file("nowhere")},
         "mirrorcull-cli move: Folder " + bytes(f.dir.file("nowhere")) + " does not exist\n"},
        {{"copy", f.file, file}, "mirrorcull-cli copy: Folder " + bytes(file) + " does not exist\n"},
        {{"move", f.file, f.dir.path(), f.dir.path()},
         "mirrorcull-cli move: unexpected argument: " + bytes(f.dir.path()) + "\n"},
        {{"copy", f.file, f.dir.path(), "--collision", "merge"},
         "mirrorcull-cli copy: unknown --collision: merge\n"},
        {{"copy", f.file, f.dir.path(), "--collision"}, "mirrorcull-cli copy: --collision needs a value\n"},
        {{"copy", f.file, f.dir.path(), "--yes-to-all-groups"},
         "mirrorcull-cli copy: unknown option: --yes-to-all-groups\n"},
    };
    for (const auto &c : cases) {
        const CliResult r = inProcess(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_EQ(snapshot(f.dir.path()), before);
}

// Runs the built binary with a relative session file and destination, which must be resolved
// against the working folder set here.
TEST(CopyMoveCommand, RealBinaryMovesIntoAFolderGivenRelativeToTheWorkingFolder)
{
    Fixture f;
    const QString keep = f.add(1, "x/keep", "RRR", false);
    const QString moving = f.add(1, "y/moving", "RRR", true);
    f.save();
    f.dir.mkdir("dest");
    QProcess proc;
    proc.setProgram(QStringLiteral(MIRRORCULL_CLI_BINARY));
    proc.setWorkingDirectory(f.dir.path());
    proc.setArguments({"move", "session.mcs", "dest"});
    proc.start();
    // Allows up to 60 seconds for the process before the test fails.
    ASSERT_TRUE(proc.waitForFinished(60000));
    EXPECT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().constData();
    EXPECT_EQ(proc.readAllStandardOutput(), "Moved: 1 file, 3 bytes (3 Byte); 0 skipped, 0 failed\n");
    EXPECT_FALSE(exists(moving));
    EXPECT_EQ(TestDir::read(f.dir.file("dest/moving")), QByteArray("RRR"));
    const std::unique_ptr<TSession> s = f.load();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->results.empty()); // keep was left alone in its group
    ASSERT_EQ(s->log.size(), 1);
    // The log records the destination as an absolute path, even though it was given relative.
    EXPECT_TRUE(s->log[0].endsWith("Move " + moving + " to " + f.dir.file("dest/moving")))
        << s->log[0].toStdString();
    (void)keep;
}
