/*
 * Exercises DeleteFileFromCheckLB, which walks a result list of duplicate groups. It deletes the
 * marked shown rows either to the trash (deleteMethod 0) or permanently (1), then prunes groups
 * left without a pair. Each test fills a FileOpsHarness with files on disk and rows in its list,
 * scripts the asker's answers and "always" ticks, and runs once. It then checks the files on disk,
 * the errors, counts and cancel state in the result, TInfo and the lifetime counter, the log, the
 * progress sink and the questions asked. Questions come for fully marked groups, kept copies no
 * longer intact, files changed since the scan, and trash deletes of network paths; a tick clears
 * an option flag and changes later runs.
 */
#include "fileops/DeleteFiles.h"

#include "FileOpsFixture.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>

namespace {

// Asked before a group where every shown row is marked, and also when a group's unmarked copy is
// no longer found intact on disk.
const QString groupQuestion = QStringLiteral("Are you sure to delete all file in this group ?");
// Asked per network file, and only when deleting to the trash.
const QString networkQuestion = QStringLiteral(
    "File on network can't be deleted to recycle bin,Do you want to delete file permanently ?");

class DeleteFilesTest : public ::testing::Test
{
protected:
    // Emptying the trash before and after limits trashedNames to the files of one test.
    void SetUp() override { emptyTrash(); }
    void TearDown() override { emptyTrash(); }

    // Runs one delete over the fixture's harness, for tests that need a single setup.
    TFileOpResult run() { return DeleteFileFromCheckLB(h.ctx); }

    FileOpsHarness h;
};

TEST_F(DeleteFilesTest, StartQuestionGoesThroughTheAskerAndItsFlag)
{
    // The first answer No makes ConfirmDeleteMarked return false; the second answer Yes comes with
    // the tick set just below.
    h.asker.answers = {TAnswer::No, TAnswer::Yes};
    EXPECT_FALSE(ConfirmDeleteMarked(h.option, h.asker));
    h.asker.alwaysTicks = {true};
    EXPECT_TRUE(ConfirmDeleteMarked(h.option, h.asker));
    // The tick together with Yes clears isConfDelFile, so the option now stands for a stored Yes.
    EXPECT_FALSE(h.option.isConfDelFile);
    // Once "Always answer Yes" was ticked, the default Yes comes back unasked.
    EXPECT_TRUE(ConfirmDeleteMarked(h.option, h.asker));
    EXPECT_EQ(h.asker.messages(), QStringList(2, QStringLiteral("Are you sure to delete marked item ?")));
}

TEST_F(DeleteFilesTest, DeletesMarkedFileCountsLogsAndPrunes)
{
    struct Case
    {
        quint8 method;
        QString logSuffix;
        bool trashed;
    };
    // Method 0 must send a.bin to the trash and log " to recycle bin"; method 1 removes it and
    // logs no suffix.
    for (const Case &c : {Case{0, QStringLiteral(" to recycle bin"), true}, Case{1, QString(), false}}) {
        SCOPED_TRACE(int(c.method));
        // A fresh harness per case gives each case its own folder, list and counters.
        FileOpsHarness f;
        emptyTrash();
        f.option.deleteMethod = c.method;
        const QString a = f.add(1, "a.bin", QByteArray(1536, 'x'), true);
        const QString b = f.add(1, "b.bin", QByteArray(1536, 'x'), false);
        const QString c1 = f.add(2, "c.bin", "cc", false);
        const QString c2 = f.add(2, "d.bin", "cc", false);

        const TFileOpResult r = DeleteFileFromCheckLB(f.ctx);

        EXPECT_FALSE(exists(a));
        EXPECT_TRUE(exists(b));
        EXPECT_EQ(trashedNames().contains("a.bin"), c.trashed);
        EXPECT_TRUE(r.errors.isEmpty());
        EXPECT_TRUE(r.changed);
        EXPECT_EQ(r.total, 1);
        EXPECT_EQ(r.done, 1);
        // b was left alone in its group and is pruned; the other group stays.
        EXPECT_EQ(f.paths(), QStringList({c1, c2}));
        // Session and lifetime counts both grow by the one file and its 1536 bytes.
        EXPECT_EQ(f.info.DeletedFile, 1);
        EXPECT_EQ(f.info.DeletedSpace, 1536);
        EXPECT_EQ(f.counter.AllSessionDeleted, 1);
        EXPECT_EQ(f.counter.AllSessionDeletedFz, 1536);
        EXPECT_EQ(f.log.lines(), QStringList({"Delete " + a + c.logSuffix}));
        // One marked row out of one gives a single progress step of 100.
        EXPECT_EQ(f.sink.percents, QList<int>({100}));
        EXPECT_EQ(f.sink.items, QStringList({a}));
        EXPECT_TRUE(f.asker.asked.isEmpty());
    }
}

TEST_F(DeleteFilesTest, GroupQuestionAnswers)
{
    // Groups: 1 fully marked, 2 partly marked, 3 fully marked.
    struct Case
    {
        const char *name;
        QList<TAnswer> answers;
        QList<bool> ticks;
        std::string kept; // per file x1 x2 y1 y2 z1 z2: '1' still on disk
        int asked;
        bool flagAfter;
        bool cancelled;
    };
    // Groups 1 and 3 are fully marked and group 2 only partly, so at most two group questions
    // come, and y2 is unmarked and always stays. No then Yes keeps group 1 and deletes group 3,
    // giving "110100". An "always" tick with No clears isConfDelFileAll and applies No to group 3
    // without asking. Cancel stops the run before any file goes.
    const Case cases[] = {
        {"yes", {TAnswer::Yes, TAnswer::Yes}, {}, "000100", 2, true, false},
        {"no", {TAnswer::No, TAnswer::No}, {}, "110111", 2, true, false},
        {"no then yes", {TAnswer::No, TAnswer::Yes}, {}, "110100", 2, true, false},
        {"yes to all", {TAnswer::YesToAll}, {}, "000100", 1, true, false},
        {"no to all", {TAnswer::NoToAll}, {}, "110111", 1, true, false},
        {"always yes with no", {TAnswer::No}, {true}, "110111", 1, false, false},
        {"cancel", {TAnswer::Cancel}, {}, "111111", 1, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileOpsHarness f;
        f.option.deleteMethod = 1;
        f.asker.answers = c.answers;
        f.asker.alwaysTicks = c.ticks;
        std::vector<size_t> shownAt;
        // showRow records each row brought into view before a question.
        f.ctx.showRow = [&](std::size_t row) { shownAt.push_back(row); };
        const QStringList files = {f.add(1, "x1", "x", true),  f.add(1, "x2", "x", true),
                                   f.add(2, "y1", "yy", true), f.add(2, "y2", "yy", false),
                                   f.add(3, "z1", "z", true),  f.add(3, "z2", "z", true)};
        const TFileOpResult r = DeleteFileFromCheckLB(f.ctx);
        std::string kept;
        for (const QString &p : files)
            kept += exists(p) ? '1' : '0';
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(f.asker.messages().count(groupQuestion), c.asked);
        EXPECT_EQ(f.option.isConfDelFileAll, c.flagAfter);
        EXPECT_EQ(r.cancelled, c.cancelled);
        // The row asked about is shown first: row 0 for the first group.
        ASSERT_FALSE(shownAt.empty());
        EXPECT_EQ(shownAt.front(), 0u);
        // Rows of kept groups keep their marks.
        for (const TNodeDataResult &row : f.list)
            if (row.path.endsWith("x1") || row.path.endsWith("z1")) {
                EXPECT_TRUE(row.checked);
            }
    }
}

TEST_F(DeleteFilesTest, SkippedGroupAdvancesTheCountWithoutMovingTheBar)
{
    h.option.deleteMethod = 1;
    // No skips group 1: x1 and x2 count as processed, but only y1's removal reports progress, at 3
    // of 3, hence a single 100.
    h.asker.answers = {TAnswer::No};
    h.add(1, "x1", "x", true);
    h.add(1, "x2", "x", true);
    h.add(2, "y1", "yy", true);
    h.add(2, "y2", "yy", false);
    const TFileOpResult r = run();
    // total counts all three marked shown rows, including the two that were skipped.
    EXPECT_EQ(r.total, 3);
    EXPECT_EQ(r.processed, 3);
    EXPECT_EQ(h.sink.percents, QList<int>({100}));
}

TEST_F(DeleteFilesTest, LaterRunsApplyTheStoredAnswerOfTheClearedFlag)
{
    h.option.deleteMethod = 1;
    h.option.isConfDelFileAll = false; // cleared in an earlier run
    const QString x1 = h.add(1, "x1", "x", true);
    const QString x2 = h.add(1, "x2", "x", true);
    // With isConfDelFileAll already cleared, the fully marked group goes without a question, and
    // the emptied group leaves the list.
    run();
    EXPECT_FALSE(exists(x1));
    EXPECT_FALSE(exists(x2));
    EXPECT_TRUE(h.asker.asked.isEmpty());
    EXPECT_TRUE(h.list.empty());
}

TEST_F(DeleteFilesTest, GroupOfThreeWithTwoMarked)
{
    for (bool prune : {true, false}) {
        SCOPED_TRACE(prune);
        FileOpsHarness f;
        f.option.deleteMethod = 1;
        // b is the one unmarked row, so no group question comes; after a and c go, deleteIfNoPair
        // decides whether b, now alone, is pruned.
        f.option.deleteIfNoPair = prune;
        const QString a = f.add(7, "a", "abc", true);
        const QString b = f.add(7, "b", "abc", false);
        const QString c = f.add(7, "c", "abc", true);
        DeleteFileFromCheckLB(f.ctx);
        EXPECT_TRUE(f.asker.asked.isEmpty());
        EXPECT_FALSE(exists(a));
        EXPECT_FALSE(exists(c));
        EXPECT_TRUE(exists(b));
        EXPECT_EQ(f.paths(), prune ? QStringList() : QStringList({b}));
    }
}

TEST_F(DeleteFilesTest, HiddenRowsAreNeitherDeletedNorCounted)
{
    h.option.deleteMethod = 1;
    // The fifth argument false adds a hidden row; hidden rows are skipped even when marked.
    const QString hidden1 = h.add(1, "h1", "h", true, false);
    const QString hidden2 = h.add(1, "h2", "h", true, false);
    const QString shown1 = h.add(2, "s1", "ss", true);
    h.add(2, "s2", "ss", false);
    const TFileOpResult r = run();
    EXPECT_EQ(r.total, 1);
    EXPECT_TRUE(exists(hidden1));
    EXPECT_TRUE(exists(hidden2));
    EXPECT_FALSE(exists(shown1));
    // The hidden group stays whole, while group 2 lost s1 and is pruned.
    EXPECT_EQ(h.paths(), QStringList({hidden1, hidden2}));
    EXPECT_TRUE(firstRowMarked(h.list, hidden1));
    // The hidden fully marked group raised no question.
    EXPECT_TRUE(h.asker.asked.isEmpty());
}

TEST_F(DeleteFilesTest, ReadOnlyFileIsDeletedPermanently)
{
    h.option.deleteMethod = 1;
    const QString a = h.add(1, "ro.txt", "data", true);
    h.add(1, "keep.txt", "data", false);
    // Mode 0444 on the file itself must not stop the permanent delete, which is expected to
    // succeed with no error.
    ASSERT_EQ(::chmod(PathCodec::encode(a).constData(), 0444), 0);
    const TFileOpResult r = run();
    EXPECT_FALSE(exists(a));
    EXPECT_TRUE(r.errors.isEmpty());
    EXPECT_EQ(h.info.DeletedFile, 1);
}

TEST_F(DeleteFilesTest, ChangedFileQuestions)
{
    // %1 is filled with the row's path; the size question breaks the line with a carriage return.
    const QString sizeQ = "File size of %1\rhas changed, delete anyway ?";
    const QString dateQ = "%1 has been modified,delete anyway ?";
    struct Case
    {
        const char *name;
        bool grow;
        bool touch;
        QList<TAnswer> answers;
        QList<bool> ticks;
        QStringList asked; // "size" / "date"
        bool deleted;
        bool cancel;
    };
    const Case cases[] = {
        {"grown and touched, yes yes",
         true,
         true,
         {TAnswer::Yes, TAnswer::Yes},
         {},
         {"size", "date"},
         true,
         false},
        {"grown and touched, yes no",
         true,
         true,
         {TAnswer::Yes, TAnswer::No},
         {},
         {"size", "date"},
         false,
         false},
        {"grown, no", true, true, {TAnswer::No}, {}, {"size"}, false, false},
        {"grown, always yes", true, true, {TAnswer::Yes}, {true}, {"size"}, true, false},
        {"touched only", false, true, {TAnswer::Yes}, {}, {"date"}, true, false},
        {"size question closed", true, false, {TAnswer::Cancel}, {}, {"size"}, false, true},
        {"date question closed", false, true, {TAnswer::Cancel}, {}, {"date"}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileOpsHarness f;
        f.option.deleteMethod = 1;
        f.asker.answers = c.answers;
        f.asker.alwaysTicks = c.ticks;
        // a.txt is recorded as 3 bytes, and writing "abcd" below makes it 4.
        const QString a = f.add(1, "a.txt", "abc", true);
        const QString b = f.add(1, "b.txt", "abc", false);
        const QString later = f.add(2, "later.txt", "l", true);
        f.add(2, "later2.txt", "l", false);
        if (c.grow)
            f.dir.write("a.txt", "abcd");
        // The first time differs from the recorded one and raises the date question; the second
        // counts as unchanged, since cases with touch false get no date question.
        TestDir::setMTime(a, c.touch ? QDateTime(QDate(2021, 1, 2), QTime(3, 4, 6))
                                     : QDateTime(QDate(2020, 5, 17), QTime(10, 30, 0)));
        // The kept copy is the same size as recorded, so no group question.
        const TFileOpResult r = DeleteFileFromCheckLB(f.ctx);

        QStringList asked;
        for (const QString &m : f.asker.messages())
            asked << (m == sizeQ.arg(a) ? "size" : m == dateQ.arg(a) ? "date" : m);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(exists(a), !c.deleted);
        // Cancel on either question sets the shared cancelFlag and ends the run, so later.txt in
        // group 2 stays.
        EXPECT_EQ(cancelFlag.load(), c.cancel);
        EXPECT_EQ(r.cancelled, c.cancel);
        EXPECT_EQ(exists(later), c.cancel);
        if (c.deleted && c.grow) {
            EXPECT_EQ(f.info.DeletedSpace, 4 + 1); // measured now, not as recorded
        }
        EXPECT_TRUE(exists(b));
        // Only an "always" tick clears isConfDelFileModified; plain answers leave it set.
        EXPECT_EQ(f.option.isConfDelFileModified, c.ticks.isEmpty());
    }
}

TEST_F(DeleteFilesTest, VanishedFileCountsAsDeletedWithoutBytes)
{
    h.option.deleteMethod = 0;
    const QString a = h.add(1, "gone.txt", "abc", true);
    h.add(1, "keep.txt", "abc", false);
    h.add(2, "x", "x", false);
    h.add(2, "y", "x", false);
    // The file is gone before the run, yet it still counts as one deleted file, with no bytes and
    // no error.
    QFile::remove(a);
    const TFileOpResult r = run();
    EXPECT_TRUE(h.asker.asked.isEmpty());
    EXPECT_TRUE(r.errors.isEmpty());
    EXPECT_EQ(h.info.DeletedFile, 1);
    EXPECT_EQ(h.info.DeletedSpace, 0);
    EXPECT_EQ(h.log.lines(), QStringList({"Delete " + a + " to recycle bin"}));
    // Group 1 is pruned because keep.txt lost its pair; group 2 keeps its two rows.
    EXPECT_EQ(h.list.size(), 2u);
}

TEST_F(DeleteFilesTest, FolderAtTheRowsPathIsNeverTouched)
{
    h.option.deleteMethod = 0;
    const QString a = h.add(1, "was-file", "abc", true);
    h.add(1, "keep", "abc", false);
    QFile::remove(a);
    // A folder now sits where the marked file was; it must stay with its content and never reach
    // the trash.
    h.dir.write("was-file/inside.txt", "precious");
    run();
    EXPECT_TRUE(exists(a + "/inside.txt"));
    EXPECT_TRUE(trashedNames().isEmpty());
}

// A file that stays after the delete call: one line, the row stays marked, the run goes on.
struct StuckCase
{
    const char *name;
    quint8 method;
    std::function<void(FileOpsHarness &, const QString &)> block;
    std::function<void(FileOpsHarness &, const QString &)> unblock;
    bool nextDeleted; // the blocking spares the next file
};

void expectStuck(const StuckCase &c)
{
    SCOPED_TRACE(c.name);
    FileOpsHarness f;
    f.option.deleteMethod = c.method;
    // The stuck file sits in its own folder, so folder permissions affect only that file.
    const QString stuck = f.add(1, "locked/stuck.txt", "abc", true);
    f.add(1, "keep.txt", "abc", false);
    const QString next = f.add(2, "next.txt", "n", true);
    f.add(2, "next2.txt", "n", false);
    c.block(f, stuck);
    const TFileOpResult r = DeleteFileFromCheckLB(f.ctx);
    c.unblock(f, stuck);

    // Each failure adds one "Can't delete" line to r.errors and writes no log line.
    QStringList expected = {"Can't delete " + stuck};
    if (!c.nextDeleted)
        expected << "Can't delete " + next;
    EXPECT_EQ(r.errors, expected);
    // The stuck file keeps its content, its row stays marked, and only next.txt may be counted.
    EXPECT_EQ(TestDir::read(stuck), QByteArray("abc"));
    EXPECT_TRUE(firstRowMarked(f.list, stuck));
    EXPECT_EQ(exists(next), !c.nextDeleted);
    EXPECT_EQ(f.info.DeletedFile, c.nextDeleted ? 1 : 0);
    EXPECT_TRUE(f.log.lines().filter("stuck").isEmpty());
}

void setMode(const QString &path, mode_t mode)
{
    // chmod takes the path's encoded native bytes.
    ASSERT_EQ(::chmod(PathCodec::encode(path).constData(), mode), 0);
}

TEST_F(DeleteFilesTest, FileThatCannotBeDeleted)
{
    const StuckCase cases[] = {
        // Never deleted for good instead when the trash fails.
        {"trash cannot be made", 0,
         [](FileOpsHarness &, const QString &) {
             // A plain file at the trash folder's path makes every trash move fail, so next.txt
             // fails too, and neither file is then removed permanently.
             emptyTrash();
             QDir().mkpath(QFileInfo(trashFolder()).path());
             QFile blocker(trashFolder());
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         [](FileOpsHarness &, const QString &) { QFile::remove(trashFolder()); }, false},
        {"removal refused", 1,
         [](FileOpsHarness &f, const QString &p) {
             const QByteArray native = PathCodec::encode(p);
             // The unlink hook refuses only the stuck file's native path, with EPERM; every other
             // path goes to the real unlink, so next.txt is still deleted.
             f.ctx.fs.unlink = [native](const QByteArray &path) {
                 return path == native ? EPERM : TFileSystemHooks::realUnlink(path);
             };
         },
         [](FileOpsHarness &, const QString &) {}, true},
    };
    for (const StuckCase &c : cases)
        expectStuck(c);
}

TEST_F(DeleteFilesTest, FileBehindFolderWithoutPermission)
{
    // Folder modes do not restrict root, so the blocks below would not hold.
    if (runningAsRoot())
        GTEST_SKIP() << "permissions do not bind root";
    const auto folderOf = [](const QString &p) { return QFileInfo(p).path(); };
    // Mode 0555 takes write permission from the stuck file's folder, and mode 0 also takes search
    // permission, so the file cannot even be looked up. Each unblock restores 0755 so the folder
    // can be cleaned up.
    const StuckCase cases[] = {
        {"no write permission", 1, [&](FileOpsHarness &, const QString &p) { setMode(folderOf(p), 0555); },
         [&](FileOpsHarness &, const QString &p) { setMode(folderOf(p), 0755); }, true},
        {"no write permission, trash", 0,
         [&](FileOpsHarness &, const QString &p) { setMode(folderOf(p), 0555); },
         [&](FileOpsHarness &, const QString &p) { setMode(folderOf(p), 0755); }, true},
        // The file cannot even be seen: that is no vanished file.
        {"no search permission", 1, [&](FileOpsHarness &, const QString &p) { setMode(folderOf(p), 0); },
         [&](FileOpsHarness &, const QString &p) { setMode(folderOf(p), 0755); }, true},
    };
    for (const StuckCase &c : cases)
        expectStuck(c);
}

TEST_F(DeleteFilesTest, AbortStopsAtTheNextRowAndKeepsTheListConsistent)
{
    h.option.deleteMethod = 1;
    QStringList marked;
    for (int g = 1; g <= 5; ++g) {
        // Each group g holds a marked m<g> and an unmarked k<g>, both of g bytes.
        marked << h.add(g, QString("m%1").arg(g), QByteArray(g, 'm'), true);
        h.add(g, QString("k%1").arg(g), QByteArray(g, 'm'), false);
    }
    h.sink.abortAtPump = 5; // the third marked row (two rows walked per group)
    const TFileOpResult r = run();
    // The abort stops the run before m3: m1 and m2 are gone, while m3 to m5 stay.
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(exists(marked[0]));
    EXPECT_FALSE(exists(marked[1]));
    EXPECT_TRUE(exists(marked[2]));
    EXPECT_TRUE(exists(marked[4]));
    // Groups 1 and 2 lost their pair and are pruned; 3 to 5 are as they were.
    ASSERT_EQ(h.list.size(), 6u);
    EXPECT_EQ(h.list.front().path, marked[2]);
    // Only the two removed files are counted.
    EXPECT_EQ(h.info.DeletedFile, 2);
}

TEST_F(DeleteFilesTest, NetworkQuestion)
{
    struct Case
    {
        const char *name;
        quint8 method;
        QList<TAnswer> answers;
        std::string kept; // n1 n2 local
        int asked;
    };
    // With the trash method, n1 and n2 each raise the network question, and No to All or Yes to
    // All answers both with one question. Cancel also spares the local file.
    const Case cases[] = {
        {"yes", 0, {TAnswer::Yes, TAnswer::Yes}, "000", 2},
        {"no", 0, {TAnswer::No, TAnswer::No}, "110", 2},
        {"no to all", 0, {TAnswer::NoToAll}, "110", 1},
        {"yes to all", 0, {TAnswer::YesToAll}, "000", 1},
        {"cancel", 0, {TAnswer::Cancel}, "111", 1},
        {"permanent method asks nothing", 1, {}, "000", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileOpsHarness f;
        emptyTrash();
        f.option.deleteMethod = c.method;
        f.asker.answers = c.answers;
        // Two leading separators make a network path; Linux reads them as one.
        QStringList files;
        // Each network file gets its own unmarked copy in group 1, so that group is never fully
        // marked.
        for (const char *n : {"n1", "n2"}) {
            const QString p = f.dir.write(n, "net");
            f.addRow(1, "/" + p, true);
            f.add(1, QString(n) + "-keep", "net", false);
            files << p;
        }
        // The local file in group 2 has a plain path and raises no network question.
        files << f.add(2, "local", "l", true);
        f.add(2, "local-keep", "l", false);
        DeleteFileFromCheckLB(f.ctx);
        std::string kept;
        for (const QString &p : files)
            kept += exists(p) ? '1' : '0';
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(f.asker.messages().count(networkQuestion), c.asked);
    }
}

TEST_F(DeleteFilesTest, ProgressCountsMarkedShownRows)
{
    h.option.deleteMethod = 1;
    // Three marked rows beside one unmarked copy give progress 1/3, 2/3 and 3/3, rounded to 33, 67
    // and 100.
    for (int i = 0; i < 3; ++i)
        h.add(1, QString("m%1").arg(i), "same", true);
    h.add(1, "keep", "same", false);
    run();
    EXPECT_EQ(h.sink.percents, QList<int>({33, 67, 100}));
    // The total sent with each step is the three marked shown rows.
    EXPECT_EQ(h.sink.totals, QList<qint64>({3, 3, 3}));
}

// Safety: the unmarked copy a user counts on must still be there when its duplicate goes.
TEST_F(DeleteFilesTest, KeptCopyIsCheckedOnDiskBeforeDeleting)
{
    struct Case
    {
        const char *name;
        std::function<void(FileOpsHarness &, const QString &keep, const QString &doomed)> change;
        TAnswer answer;
        bool asked;
        bool deleted;
    };
    // Each change acts on the unmarked copy after the rows are added. The question comes when the
    // copy is missing, has another size, is a link to the doomed file, or is the doomed file under
    // another path, and the answer decides the delete.
    const Case cases[] = {
        {"copy intact", [](FileOpsHarness &, const QString &, const QString &) {}, TAnswer::No, false, true},
        {"copy deleted meanwhile, no",
         [](FileOpsHarness &, const QString &k, const QString &) { QFile::remove(k); }, TAnswer::No, true,
         false},
        {"copy deleted meanwhile, yes",
         [](FileOpsHarness &, const QString &k, const QString &) { QFile::remove(k); }, TAnswer::Yes, true,
         true},
        {"copy shrunk meanwhile",
         [](FileOpsHarness &f, const QString &, const QString &) { f.dir.write("keep", "d"); }, TAnswer::No,
         true, false},
        {"copy turned into a link to the file",
         [](FileOpsHarness &, const QString &k, const QString &d) {
             QFile::remove(k);
             QFile::link(d, k);
         },
         TAnswer::No, true, false},
        {"copy is the same file by another name",
         [](FileOpsHarness &f, const QString &, const QString &d) {
             // alias is a link to the test folder, so alias/doomed names the same file as doomed
             // while the path text differs.
             QFile::link(f.dir.path(), f.dir.file("alias"));
             f.list[1].path = f.dir.file("alias/") + QFileInfo(d).fileName();
         },
         TAnswer::No, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileOpsHarness f;
        f.option.deleteMethod = 1;
        f.asker.answers = {c.answer};
        const QString doomed = f.add(1, "doomed", "data", true);
        const QString keep = f.add(1, "keep", "data", false);
        c.change(f, keep, doomed);
        std::vector<size_t> shownAt;
        // showRow must be called with row 0, the doomed row, before the question.
        f.ctx.showRow = [&](std::size_t row) { shownAt.push_back(row); };
        const TFileOpResult r = DeleteFileFromCheckLB(f.ctx);
        EXPECT_EQ(f.asker.messages().count(groupQuestion), c.asked ? 1 : 0);
        EXPECT_EQ(exists(doomed), !c.deleted);
        if (c.asked) {
            EXPECT_EQ(shownAt, std::vector<size_t>({0}));
        }
        if (!c.deleted) {
            // A skipped row still counts as processed.
            EXPECT_EQ(r.processed, 1);
        }
    }
}

TEST_F(DeleteFilesTest, KeptCopyCheckAppliesOncePerGroup)
{
    h.option.deleteMethod = 1;
    h.asker.answers = {TAnswer::Yes};
    const QString a = h.add(1, "a", "data", true);
    const QString b = h.add(1, "b", "data", true);
    const QString keep = h.add(1, "keep", "data", false);
    const QString other = h.add(2, "o1", "other", true);
    h.add(2, "o2", "other", false);
    // Removing keep leaves group 1 without an intact unmarked copy.
    QFile::remove(keep);
    run();
    // One question covers both a and b; group 2 still has its copy and asks nothing.
    EXPECT_EQ(h.asker.messages(), QStringList({groupQuestion}));
    EXPECT_FALSE(exists(a));
    EXPECT_FALSE(exists(b));
    EXPECT_FALSE(exists(other));
}

// Safety: the exact bytes of the row's name are what is acted on.
TEST_F(DeleteFilesTest, ActsOnTheExactNameOnly)
{
    h.option.deleteMethod = 1;
    const QByteArray rawName = h.dir.path().toUtf8() + "/caf\xE9.txt"; // Latin-1 byte, not UTF-8
    // RawNameCleanup removes the raw-named file at the end if it is still there.
    RawNameCleanup cleanup{{rawName}};
    // The file is created through ::open so that its name holds exactly these bytes.
    const int fd = ::open(rawName.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "abc", 3), 3);
    ::close(fd);
    // PathCodec::decode gives the QString the row carries; the run must map it back to the same
    // bytes.
    const QString latin = PathCodec::decode(rawName);
    h.addRow(1, latin, true);
    // A file whose name is the same text in UTF-8 must survive, as must the one named with U+FFFD.
    const QString utf8Twin = h.dir.write(QStringLiteral("caf\u00E9.txt"), "abc");
    h.add(1, "keep", "abc", false);
    // A name no file system name decodes to: it must not reach the file whose name holds U+FFFD.
    const QString replacement = h.dir.write(QStringLiteral("x\uFFFD.txt"), "abc");
    TNodeDataResult bogus = h.list.back();
    // 0xD800 is a lone surrogate with no valid encoding, so this row's path names no file.
    bogus.path = h.dir.file(QString("x") + QChar(0xD800) + ".txt");
    bogus.checked = true;
    h.list.push_back(bogus);

    const TFileOpResult r = run();

    struct stat st;
    EXPECT_NE(::lstat(rawName.constData(), &st), 0);
    EXPECT_TRUE(exists(utf8Twin));
    EXPECT_TRUE(exists(replacement));
    // Only the unencodable path fails; the raw-named file goes without error.
    EXPECT_EQ(r.errors, QStringList({"Can't delete " + bogus.path}));
}

} // namespace
