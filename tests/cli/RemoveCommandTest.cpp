/*
 * Tests the remove command, which drops marked rows from a saved session file and leaves the files
 * on disk. Each test builds a session over real files with Fixture and runs the command, either in
 * process or as the built binary. It then reloads the session and checks the printed summary, the
 * remaining rows, the optional log and the lifetime counters. Dry runs and rejected arguments are
 * checked by comparing a snapshot of every file's bytes and modification time before and after.
 */
#include "SessionFixture.h"

using namespace SessionTest;

TEST(RemoveCommand, TakesMarkedRowsOutAndLeavesTheFiles)
{
    // Runs the whole case with removal logging off and then on; OptionsFile writes the options
    // file for this pass and deletes it when the iteration ends.
    for (const bool logRemovals : {false, true}) {
        SCOPED_TRACE(logRemovals);
        TKApplicationOption option;
        option.logOnRemoveItem = logRemovals;
        const OptionsFile options(option);

        Fixture f;
        // Group 1 holds two 4-byte files and group 2 three 2-byte files; a1 and b2 are marked, so
        // the summary counts 2 files and 4 + 2 = 6 bytes.
        const QString a1 = f.add(1, "x/a1", "AAAA", true);
        const QString a2 = f.add(1, "y/a2", "AAAA", false);
        const QString b1 = f.add(2, "x/b1", "BB", false);
        const QString b2 = f.add(2, "y/b2", "BB", true);
        const QString b3 = f.add(2, "z/b3", "BB", false);
        f.save();
        // Read before the run, so the later comparison shows the command added nothing to the
        // lifetime deleted or moved totals.
        const TKCounter counterBefore = lifetimeCounter();

        const CliResult r = inProcess({"remove", f.file});
        ASSERT_EQ(r.code, 0) << r.err.constData();
        EXPECT_EQ(r.out, "Removed from the list: 2 files, 6 bytes (6 Byte); 0 skipped, 0 failed\n");
        for (const QString &p : {a1, a2, b1, b2, b3})
            EXPECT_TRUE(exists(p)) << p.toStdString();
        const std::unique_ptr<TSession> s = f.load();
        ASSERT_TRUE(s);
        // a2 is left alone in its group and pruned.
        EXPECT_EQ(paths(s->results), QStringList({b1, b3}));
        // One log entry per removed row, in row order, and only when logOnRemoveItem is set.
        EXPECT_EQ(s->log.size(), logRemovals ? 2 : 0);
        if (logRemovals) {
            EXPECT_TRUE(s->log[0].endsWith("] Remove " + a1)) << s->log[0].toStdString();
            EXPECT_TRUE(s->log[1].endsWith("] Remove " + b2)) << s->log[1].toStdString();
        }
        // Removing counts nothing.
        EXPECT_EQ(s->searchInfo.DeletedFile + s->searchInfo.MovedFile, 0);
        const TKCounter counter = lifetimeCounter();
        EXPECT_EQ(counter.AllSessionDeleted, counterBefore.AllSessionDeleted);
        EXPECT_EQ(counter.AllSessionMoved, counterBefore.AllSessionMoved);
    }
}

TEST(RemoveCommand, DryRunChangesNothing)
{
    Fixture f;
    const QString a1 = f.add(1, "x/a1", "AAAA", true);
    f.add(1, "y/a2", "AAAA", false);
    // a1 and a3 are marked, so the dry run lists each on a "remove" line and totals 2 files, 4 + 4
    // = 8 bytes.
    const QString a3 = f.add(1, "z/a3", "AAAA", true);
    f.save();
    const QMap<QString, QByteArray> before = snapshot(f.dir.path());
    const CliResult r = inProcess({"remove", f.file, "--dry-run"});
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.outLines(),
              QList<QByteArray>({"remove " + bytes(a1), "remove " + bytes(a3),
                                 "Would remove from the list: 2 files, 8 bytes (8 Byte); 0 skipped"}));
    // Equal snapshots mean neither the files nor the session file itself were rewritten.
    EXPECT_EQ(snapshot(f.dir.path()), before);
}

TEST(RemoveCommand, BadArguments)
{
    Fixture f;
    f.add(1, "x/a1", "AAAA", true);
    f.add(1, "y/a2", "AAAA", false);
    f.save();
    const QMap<QString, QByteArray> before = snapshot(f.dir.path());
    // Each set is rejected with exit code 2: no session file, an extra positional argument, and
    // two options that remove does not accept.
    for (const QStringList &args : QList<QStringList>{{"remove"},
                                                      {"remove", f.file, f.dir.path()},
                                                      {"remove", f.file, "--permanent"},
                                                      {"remove", f.file, "--yes-to-all-groups"}}) {
        const CliResult r = inProcess(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("mirrorcull-cli remove: ")) << r.err.constData();
    }
    EXPECT_EQ(snapshot(f.dir.path()), before);
}

TEST(RemoveCommand, RealBinaryRemovesRows)
{
    Fixture f;
    const QString a1 = f.add(1, "x/a1", "AAAA", true);
    const QString a2 = f.add(1, "y/a2", "AAAA", false);
    const QString a3 = f.add(1, "z/a3", "AAAA", false);
    f.save();
    // Runs the built executable, so the command is also checked as a separate process. Only a1 is
    // marked, giving one file (singular) and 4 bytes; a2 and a3 still pair up, so group 1
    // survives.
    const CliResult r = binary({"remove", f.file});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(r.out, "Removed from the list: 1 file, 4 bytes (4 Byte); 0 skipped, 0 failed\n");
    EXPECT_TRUE(exists(a1));
    EXPECT_EQ(paths(f.load()->results), QStringList({a2, a3}));
}
