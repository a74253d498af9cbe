/*
 * Drives the delete command of the command-line tool against sessions that a fixture saves over
 * real files. It runs the command both in process and as a separate binary. It then checks the
 * files left on disk, the trash folder, stdout, stderr, the rewritten session and the lifetime
 * counters. Each test builds its own fixture. SetUp and TearDown empty the home trash folder, so
 * any name found there came from the current test. The guards under test keep three kinds of file:
 * the marked files of a group without an intact unmarked copy, files changed since the search, and
 * network files when deleting to the trash.
 */
#include "SessionFixture.h"
#include "foundation/Helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

using namespace SessionTest;

namespace {

QString trashFolder()
{
    return Platform::homeTrashFolder();
}

// Lists the files in the trash's files subfolder, hidden and system ones included, sorted by name
// so they compare against a fixed list; a missing folder gives an empty list.
QStringList trashedNames()
{
    return QDir(trashFolder() + "/files").entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Four groups: every file marked; one of two marked; two marked beside an unmarked copy that has
// changed since the search; one of three marked.
struct DeleteFixture : Fixture
{
    // Absolute paths returned by add, named after their group letter and their place in it.
    QString a1, a2, a3, b1, b2, c1, c2, c3, d1, d2, d3;
    DeleteFixture()
    {
        // add takes the group id, a path under the fixture folder, the contents and the mark; the
        // content length is the size counted later, so b files are 6 bytes and d files 2.
        a1 = add(1, "x/a1", "AAAA", true);
        a2 = add(1, "y/a2", "AAAA", true);
        a3 = add(1, "z/a3", "AAAA", true);
        b1 = add(2, "x/b1", "BBBBBB", false);
        b2 = add(2, "y/b2", "BBBBBB", true);
        c1 = add(3, "x/c1", "CCC", false);
        c2 = add(3, "y/c2", "CCC", true);
        c3 = add(3, "z/c3", "CCC", true);
        d1 = add(4, "x/d1", "DD", false);
        d2 = add(4, "y/d2", "DD", true);
        d3 = add(4, "z/d3", "DD", false);
        // The session is saved before c1 is rewritten, so its recorded 3 bytes no longer match the
        // 7 on disk and group c has no intact unmarked copy.
        save();
        dir.write("x/c1", "changed");
    }
    QStringList all() const { return {a1, a2, a3, b1, b2, c1, c2, c3, d1, d2, d3}; }
    // The paths that no longer exist, kept as a set so the order of deletion does not matter.
    QSet<QString> gone() const
    {
        QSet<QString> out;
        for (const QString &p : all())
            if (!exists(p))
                out.insert(p);
        return out;
    }
};

class DeleteCommandTest : public ::testing::Test
{
protected:
    // Cleared both before and after, so trashedNames sees only what the current test moved and
    // nothing leaks into the next test.
    void SetUp() override { QDir(trashFolder()).removeRecursively(); }
    void TearDown() override { QDir(trashFolder()).removeRecursively(); }
};

} // namespace

TEST_F(DeleteCommandTest, DefaultRunNeverEmptiesAGroup)
{
    DeleteFixture f;
    // Read before the run so the checks below compare differences, not absolute values that
    // earlier tests may have raised.
    const TKCounter counterBefore = lifetimeCounter();
    const CliResult r = inProcess({"delete", f.file});
    ASSERT_EQ(r.code, 0) << r.err.constData();

    // Only b2 and d2 go, 6 + 2 = 8 bytes; group a is fully marked and group c lacks an intact
    // copy, so a1, a2, a3, c2 and c3 make the 5 kept.
    EXPECT_EQ(f.gone(), QSet<QString>({f.b2, f.d2}));
    EXPECT_EQ(trashedNames(), QStringList({"b2", "d2"}));
    EXPECT_EQ(r.out, "Deleted to the trash: 2 files, 8 bytes (8 Byte); 5 kept, 0 failed\n");
    // Why each group was kept: the fully marked one, and the one whose unmarked copy changed.
    EXPECT_EQ(r.err, "mirrorcull-cli delete: kept the marked files of the group of " + bytes(f.a1) +
                         ": no unmarked copy would be left (--yes-to-all-groups lets them go)\n"
                         "mirrorcull-cli delete: kept the marked files of the group of " +
                         bytes(f.c2) +
                         ": no unmarked copy would be left (--yes-to-all-groups lets them go)\n");

    // Rows of deleted files are gone, b1 was left alone in its group, every kept row keeps its mark.
    const std::unique_ptr<TSession> s = f.load();
    ASSERT_TRUE(s);
    // b1's row is gone too, although its file stays, because its group was down to one row; d1 and
    // d3 still form a group.
    EXPECT_EQ(paths(s->results), QStringList({f.a1, f.a2, f.a3, f.c1, f.c2, f.c3, f.d1, f.d3}));
    EXPECT_EQ(marks(s->results), QList<bool>({true, true, true, false, true, true, false, false}));
    // One log line for each deleted file, in row order, each naming the recycle bin.
    ASSERT_EQ(s->log.size(), 2);
    EXPECT_TRUE(s->log[0].endsWith("] Delete " + f.b2 + " to recycle bin")) << s->log[0].toStdString();
    EXPECT_TRUE(s->log[1].endsWith("] Delete " + f.d2 + " to recycle bin")) << s->log[1].toStdString();
    EXPECT_EQ(s->searchInfo.DeletedFile, 2);
    EXPECT_EQ(s->searchInfo.DeletedSpace, 8);

    const TKCounter counter = lifetimeCounter();
    // The lifetime counters grow by the same 2 files and 8 bytes as the session's account, and the
    // moved count does not change.
    EXPECT_EQ(counter.AllSessionDeleted - counterBefore.AllSessionDeleted, 2);
    EXPECT_EQ(counter.AllSessionDeletedFz - counterBefore.AllSessionDeletedFz, 8);
    EXPECT_EQ(counter.AllSessionMoved, counterBefore.AllSessionMoved);
}

TEST_F(DeleteCommandTest, FlagsChooseWholeGroupsAndPermanentDeletion)
{
    // wholeGroups means fully marked groups and groups without an intact copy may go too; trash
    // false means permanent deletion.
    const struct
    {
        QStringList flags;
        bool wholeGroups;
        bool trash;
    } cases[] = {
        {{"--yes-to-all-groups"}, true, true},
        {{"--permanent"}, false, false},
        {{"--permanent", "--yes-to-all-groups"}, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags.join(' ').toStdString());
        // Emptied per case, since SetUp runs only once for the whole loop.
        QDir(trashFolder()).removeRecursively();
        DeleteFixture f;
        const CliResult r = inProcess(QStringList({"delete", f.file}) << c.flags);
        ASSERT_EQ(r.code, 0) << r.err.constData();
        QSet<QString> expected = {f.b2, f.d2};
        // With whole groups, a1, a2, a3, c2 and c3 join b2 and d2, seven files in all; c1 stays
        // because it is unmarked.
        if (c.wholeGroups)
            expected += {f.a1, f.a2, f.a3, f.c2, f.c3};
        EXPECT_EQ(f.gone(), expected);
        EXPECT_EQ(qsizetype(trashedNames().size()), c.trash ? expected.size() : 0);
        const std::unique_ptr<TSession> s = f.load();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->log.size(), expected.size());
        for (const QString &line : s->log)
            EXPECT_EQ(line.endsWith(" to recycle bin"), c.trash) << line.toStdString();
        EXPECT_EQ(s->searchInfo.DeletedFile, expected.size());
        // Only with whole groups is stderr sure to be empty; --permanent alone still reports the
        // kept groups.
        if (c.wholeGroups) {
            EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
        }
    }
}

TEST_F(DeleteCommandTest, ChangedFilesAreKept)
{
    Fixture f;
    const QString keep = f.add(1, "keep", "EEEE", false);
    const QString grown = f.add(1, "grown", "EEEE", true);
    const QString touched = f.add(1, "touched", "EEEE", true);
    f.save();
    // grown gets one byte more than the recorded 4, and touched keeps its size but gets another
    // modification time, so both differ from the session.
    f.dir.write("grown", "EEEEE");
    TestDir::setMTime(touched, QDateTime(QDate(2023, 7, 1), QTime(12, 0)));

    const CliResult r = inProcess({"delete", f.file, "--permanent"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(exists(keep) && exists(grown) && exists(touched));
    // Each changed file gets its own message: the size check reports grown, the time check reports
    // touched.
    EXPECT_EQ(r.err, "mirrorcull-cli delete: kept " + bytes(grown) +
                         ": its size has changed since the search\n"
                         "mirrorcull-cli delete: kept " +
                         bytes(touched) + ": it has been modified since the search\n");
    EXPECT_EQ(r.out, "Deleted for good: 0 files, 0 bytes (0 Byte); 2 kept, 0 failed\n");
    // The rows are untouched: keep stays unmarked and both kept files stay marked.
    EXPECT_EQ(marks(f.load()->results), QList<bool>({false, true, true}));
}

TEST_F(DeleteCommandTest, NetworkFileIsKeptUnderTheTrashOnly)
{
    // Runs once to the trash and once with --permanent, each from a fresh fixture.
    for (const bool permanent : {false, true}) {
        SCOPED_TRACE(permanent);
        Fixture f;
        const QString local = f.add(1, "local", "NN", false);
        const QString remote = f.dir.write("remote", "NN", QDateTime(QDate(2021, 3, 4), QTime(5, 6, 8)));
        // Two leading separators mark a network path; here it still names the local file.
        f.addPath(1, "/" + remote, true);
        f.save();
        QStringList args = {"delete", f.file};
        if (permanent)
            args << "--permanent";
        const CliResult r = inProcess(args);
        EXPECT_EQ(r.code, 0) << r.err.constData();
        EXPECT_TRUE(exists(local));
        // Deleting to the trash keeps and reports the network row; --permanent deletes it like any
        // other file, while local, the only unmarked copy, stays.
        EXPECT_EQ(exists(remote), !permanent);
        EXPECT_EQ(r.err.contains("kept /" + bytes(remote) +
                                 ": a file on a network file system cannot go to the trash"),
                  !permanent)
            << r.err.constData();
    }
}

TEST_F(DeleteCommandTest, UserOptionsNeverWeakenTheGuards)
{
    // Every flag set here is false and deleteMethod is 1; the expectations below show which of
    // them the command follows.
    TKApplicationOption option;
    option.isConfDelFileAll = false;
    option.isConfDelFileModified = false;
    option.isConfDelNetwork = false;
    option.deleteMethod = 1;
    option.deleteIfNoPair = false;
    option.logOnDeleteFile = false;
    const OptionsFile options(option);

    DeleteFixture f;
    const CliResult r = inProcess({"delete", f.file});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    // The same files as with the default options, and still to the trash.
    EXPECT_EQ(f.gone(), QSet<QString>({f.b2, f.d2}));
    EXPECT_EQ(trashedNames(), QStringList({"b2", "d2"}));
    // The options that are the user's to choose do apply: b1 stays as a one-row group, no log lines.
    const std::unique_ptr<TSession> s = f.load();
    ASSERT_TRUE(s);
    // b1 keeps its row because deleteIfNoPair is false, and the log is empty as logOnDeleteFile
    // asks.
    EXPECT_EQ(paths(s->results), QStringList({f.a1, f.a2, f.a3, f.b1, f.c1, f.c2, f.c3, f.d1, f.d3}));
    EXPECT_TRUE(s->log.isEmpty());
    EXPECT_EQ(s->searchInfo.DeletedFile, 2);
}

TEST_F(DeleteCommandTest, DryRunChangesNothingAndForetellsTheRun)
{
    // For each flag set, with a fresh fixture and an emptied trash, a dry run is compared with the
    // real run that follows it.
    for (const QStringList &flags :
         {QStringList(), QStringList({"--yes-to-all-groups"}), QStringList({"--permanent"})}) {
        SCOPED_TRACE(flags.join(' ').toStdString());
        QDir(trashFolder()).removeRecursively();
        DeleteFixture f;
        const QString counterFile = Platform::appDataFolder() + "mirrorcull.cnt";
        // The fixture folder and the raw counter file are captured before the dry run; both must
        // read the same afterwards, so the dry run wrote nothing.
        const QMap<QString, QByteArray> before = snapshot(f.dir.path());
        const QByteArray counterBefore = TestDir::read(counterFile);

        const CliResult dry = inProcess(QStringList({"delete", f.file, "--dry-run"}) << flags);
        ASSERT_EQ(dry.code, 0) << dry.err.constData();
        EXPECT_EQ(snapshot(f.dir.path()), before);
        EXPECT_EQ(TestDir::read(counterFile), counterBefore);
        EXPECT_TRUE(trashedNames().isEmpty());

        // Each "delete " line carries an encoded path after its 7-character prefix, and decoding
        // it gives the path the real run should remove.
        QSet<QString> planned;
        for (const QByteArray &line : dry.outLines())
            if (line.startsWith("delete "))
                planned.insert(PathCodec::decode(line.mid(7)));
        const CliResult real = inProcess(QStringList({"delete", f.file}) << flags);
        ASSERT_EQ(real.code, 0) << real.err.constData();
        // Removing "Would delete" and "Deleted" and cutting at the first ';' leaves " to the
        // trash: 2 files, 8 bytes (8 Byte)" on both lines by default; the dry summary has no
        // failed count, so only the part before the ';' is compared.
        EXPECT_EQ(planned, f.gone());
        // The summary's figures agree too.
        EXPECT_EQ(dry.outLines().last().mid(qsizetype(strlen("Would delete"))).split(';').first(),
                  real.outLines().last().mid(qsizetype(strlen("Deleted"))).split(';').first());
    }
}

TEST_F(DeleteCommandTest, DryRunListsEveryMarkedFileWithWhatWouldHappen)
{
    DeleteFixture f;
    // -n gives the same dry run as --dry-run.
    const CliResult r = inProcess({"delete", f.file, "-n"});
    ASSERT_EQ(r.code, 0);
    const QByteArray group = ": every file of its group is marked";
    const QByteArray noCopy = ": no unmarked copy of its group is left intact";
    // Every marked row appears in row order with its fate, and the unmarked b1, c1, d1 and d3 are
    // absent; the reasons for keeping are worded differently from the real run's stderr.
    EXPECT_EQ(r.outLines(),
              QList<QByteArray>({"keep " + bytes(f.a1) + group, "keep " + bytes(f.a2) + group,
                                 "keep " + bytes(f.a3) + group, "delete " + bytes(f.b2),
                                 "keep " + bytes(f.c2) + noCopy, "keep " + bytes(f.c3) + noCopy,
                                 "delete " + bytes(f.d2),
                                 "Would delete to the trash: 2 files, 8 bytes (8 Byte); 5 kept"}));
    EXPECT_TRUE(r.err.isEmpty());
}

TEST_F(DeleteCommandTest, FileThatCannotBeDeletedIsListedAndFails)
{
    Fixture f;
    const QString keep = f.add(1, "keep", "FF", false);
    const QString stuck = f.add(1, "stuck", "FF", true);
    f.save();
    // Read before the run so the session file's bytes can be compared afterwards.
    const QByteArray sessionBefore = TestDir::read(f.file);
    // A file where the trash folder should be: nothing can go to the trash, and nothing may be
    // deleted for good instead.
    QDir().mkpath(QFileInfo(trashFolder()).path());
    QFile blocker(trashFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const CliResult r = inProcess({"delete", f.file});
    // Removed right after the run, so the trash path is free again for TearDown and for later
    // tests.
    QFile::remove(trashFolder());
    // Exit code 1 marks a runtime failure, unlike the 2 of bad arguments; stuck counts as failed
    // rather than kept, and no permanent deletion stands in for the trash.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(exists(keep) && exists(stuck));
    EXPECT_EQ(r.err, "Can't delete " + bytes(stuck) + "\n");
    EXPECT_EQ(r.out, "Deleted to the trash: 0 files, 0 bytes (0 Byte); 0 kept, 1 failed\n");
    // Nothing changed, so the session file was not rewritten.
    EXPECT_EQ(TestDir::read(f.file), sessionBefore);
}

TEST_F(DeleteCommandTest, VanishedFileCountsAsDeletedWithoutBytes)
{
    Fixture f;
    f.add(1, "keep", "GG", false);
    const QString gone = f.add(1, "gone", "GG", true);
    f.add(1, "other", "GG", false);
    f.save();
    // Removed after saving, so a marked row names a file that is no longer there.
    QFile::remove(gone);
    const CliResult r = inProcess({"delete", f.file});
    EXPECT_EQ(r.code, 0) << r.err.constData();
    // The missing file counts as one deleted file of 0 bytes, and its row is dropped, leaving keep
    // and other in the group.
    EXPECT_EQ(r.out, "Deleted to the trash: 1 file, 0 bytes (0 Byte); 0 kept, 0 failed\n");
    const std::unique_ptr<TSession> s = f.load();
    EXPECT_EQ(s->results.size(), 2u);
    EXPECT_EQ(s->searchInfo.DeletedFile, 1);
}

TEST_F(DeleteCommandTest, BadArgumentsChangeNothing)
{
    DeleteFixture f;
    const QMap<QString, QByteArray> before = snapshot(f.dir.path());
    // No session, an option without a session, a second positional argument, an unknown option, an
    // option delete does not take, and a missing session file: each is a usage error with exit
    // code 2.
    const QList<QStringList> cases = {
        {"delete"},
        {"delete", "--permanent"},
        {"delete", f.file, f.dir.file("x")},
        {"delete", f.file, "--forever"},
        {"delete", f.file, "--collision", "skip"},
        {"delete", f.dir.file("missing.mcs")},
    };
    for (const QStringList &args : cases) {
        const CliResult r = inProcess(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith("mirrorcull-cli delete: ")) << r.err.constData();
    }
    // None of the runs touched any file under the fixture folder.
    EXPECT_EQ(snapshot(f.dir.path()), before);
}

TEST_F(DeleteCommandTest, RealBinaryDeletesAndWritesTheSession)
{
    DeleteFixture f;
    // The child is not in the test mode of the standard paths: its trash is the XDG one, which the
    // test main points into the private home.
    const QString xdgTrash = TestEnv::fakeHome() + "/.local/share/Trash";
    // Through the real binary too, a dry run removes nothing.
    const CliResult dry = binary({"delete", f.file, "--dry-run"});
    ASSERT_EQ(dry.code, 0) << dry.err.constData();
    EXPECT_TRUE(f.gone().isEmpty());

    const CliResult r = binary({"delete", f.file});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(f.gone(), QSet<QString>({f.b2, f.d2}));
    EXPECT_EQ(r.out, "Deleted to the trash: 2 files, 8 bytes (8 Byte); 5 kept, 0 failed\n");
    EXPECT_EQ(QDir(xdgTrash + "/files").entryList(QDir::Files, QDir::Name), QStringList({"b2", "d2"}));
    // Emptied here because TearDown clears only the in-process trash folder, not this one.
    QDir(xdgTrash).removeRecursively();
    EXPECT_EQ(paths(f.load()->results), QStringList({f.a1, f.a2, f.a3, f.c1, f.c2, f.c3, f.d1, f.d3}));
}

TEST_F(DeleteCommandTest, CountersThatCannotBeWrittenFailTheRunButKeepTheSession)
{
    DeleteFixture f;
    const QString counterFile = Platform::appDataFolder() + "mirrorcull.cnt";
    const QString saved = counterFile + ".saved";
    // The counter file is set aside and restored right after the run, so the folder put in its
    // place never outlives this test.
    QFile::rename(counterFile, saved);
    // A folder in the counter file's place: it cannot be replaced by a file.
    ASSERT_TRUE(QDir().mkpath(counterFile + "/blocked"));
    const CliResult r = inProcess({"delete", f.file});
    QDir(counterFile).removeRecursively();
    QFile::rename(saved, counterFile);

    // The failure to write the counters gives exit code 1, yet the two files stay deleted and the
    // session is still rewritten.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.endsWith("mirrorcull-cli delete: " + bytes(counterFile) + ": Error in writing data\n"))
        << r.err.constData();
    EXPECT_EQ(f.gone(), QSet<QString>({f.b2, f.d2}));
    // The session still lost the rows of the deleted files.
    EXPECT_EQ(paths(f.load()->results), QStringList({f.a1, f.a2, f.a3, f.c1, f.c2, f.c3, f.d1, f.d3}));
}

TEST_F(DeleteCommandTest, RealBinaryHeadlessCleanUpInFourCommands)
{
    // Two groups of identical contents with distinct modification times, plus one unique file: the
    // photo's 5 bytes in three places and the song's 7 bytes in two.
    TestDir tree;
    const QString old1 = tree.write("a/photo.jpg", "PHOTO", QDateTime(QDate(2019, 1, 1), QTime(8, 0)));
    const QString new1 = tree.write("b/photo.jpg", "PHOTO", QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
    const QString new2 = tree.write("c/photo copy.jpg", "PHOTO", QDateTime(QDate(2021, 1, 1), QTime(8, 0)));
    const QString old2 = tree.write("a/song.mp3", "SONG!!!", QDateTime(QDate(2018, 1, 1), QTime(8, 0)));
    const QString new3 = tree.write("c/song.mp3", "SONG!!!", QDateTime(QDate(2022, 1, 1), QTime(8, 0)));
    const QString unique = tree.write("b/unique.txt", "alone", QDateTime(QDate(2022, 1, 1), QTime(8, 0)));
    TestDir work;
    const QString session = work.file("clean.mcs");
    const QString xdgTrash = TestEnv::fakeHome() + "/.local/share/Trash";
    // Emptied first, since this test moves files into the XDG trash of the fake home, outside the
    // folder that SetUp clears.
    QDir(xdgTrash).removeRecursively();

    const CliResult search = binary({"search", "--quiet", "--save-session", session, tree.path()});
    ASSERT_EQ(search.code, 0) << search.err.constData();
    const CliResult mark = binary({"mark", session, "--keep-oldest"});
    ASSERT_EQ(mark.code, 0) << mark.err.constData();
    // --keep-oldest leaves old1 and old2 unmarked, so new1, new2 and new3 are marked: 5 + 5 + 7 =
    // 17 bytes; the two groups hold 3 x 5 + 2 x 7 = 29 bytes in 5 files.
    EXPECT_EQ(mark.out, "3 [17 Byte] marked  |  5 [29 Byte] 2 groups\n");

    const CliResult dry = binary({"delete", session, "--dry-run"});
    ASSERT_EQ(dry.code, 0) << dry.err.constData();
    const QList<QByteArray> dryLines = dry.outLines();
    // Every line but the last, which is the summary, collected as a set because the order of the
    // plan lines is not checked.
    const QSet<QByteArray> planned(dryLines.begin(), dryLines.end() - 1);
    EXPECT_EQ(planned,
              QSet<QByteArray>({"delete " + bytes(new1), "delete " + bytes(new2), "delete " + bytes(new3)}));
    EXPECT_TRUE(exists(new1) && exists(new2) && exists(new3));

    const CliResult del = binary({"delete", session});
    ASSERT_EQ(del.code, 0) << del.err.constData();
    EXPECT_EQ(del.out, "Deleted to the trash: 3 files, 17 bytes (17 Byte); 0 kept, 0 failed\n");
    EXPECT_TRUE(exists(old1) && exists(old2) && exists(unique));
    EXPECT_FALSE(exists(new1) || exists(new2) || exists(new3));
    EXPECT_EQ(QDir(xdgTrash + "/files").entryList(QDir::Files).size(), 3);
    QDir(xdgTrash).removeRecursively();

    // Each group is down to one file, so the session holds no rows, but keeps its account.
    const std::unique_ptr<TSession> s = Fixture::loadSession(session);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->results.empty());
    EXPECT_EQ(s->searchInfo.DeletedFile, 3);
    EXPECT_EQ(s->searchInfo.DeletedSpace, 17);
    EXPECT_EQ(s->log.size(), 3);
}
