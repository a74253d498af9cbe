/*
 * Checks that the plans the command-line tool prints for delete, copy, move and remove match what
 * the desktop program's own operations then do to the same rows. Each test builds rows over real
 * files in a temporary folder and makes a plan first. Where there is a run, it then hands the same
 * list to DeleteFileFromCheckLB or copyMove_Process through a CoreRun context. Finally it compares
 * the files touched, the counts and the bytes with the plan. PlanFixture::build sets up the cases
 * the guards care about: hidden rows, fully marked shown rows, a changed unmarked copy, two marked
 * files sharing a name and a vanished file.
 */
#include "FileOpPlan.h"
#include "CliAsker.h"
#include "SessionFixture.h"
#include "fileops/DeleteFiles.h"
#include "fileops/OperationLog.h"

#include <QDir>
#include <QSet>

using namespace SessionTest;

namespace {

// Runs the desktop program's run on `list` the way the commands do, and returns it.
struct CoreRun
{
    // Declared in this order because log takes option's address and the constructor hands err to
    // asker, so both must already be built.
    TKApplicationOption option;
    TInfo info;
    TformLog log{&option};
    QBuffer err;
    CliAsker asker;
    TNullProgressSink sink;

    explicit CoreRun(bool yesToAllGroups) : asker(err, "test", yesToAllGroups)
    {
        // Opened once asker exists; asker was given this buffer, not the process's stderr.
        err.open(QIODevice::WriteOnly);
    }
    // The context refers to list and to this CoreRun's members, so both must outlive it; showRow
    // passes the current row's path to the asker.
    TFileOpContext context(TResultList &list)
    {
        TFileOpContext ctx{list, option, info, log, asker, sink};
        ctx.showRow = [this, &list](std::size_t row) { asker.setCurrentRow(list[row].path); };
        return ctx;
    }
};

// Collects the source paths, or with destinations set the target paths, of the steps that have the
// given action.
QSet<QString> planned(const TFileOpPlan &plan, TPlannedStep::Action action, bool destinations = false)
{
    QSet<QString> out;
    for (const TPlannedStep &s : plan.steps)
        if (s.action == action)
            out.insert(destinations ? s.destination : s.path);
    return out;
}

// Rows over real files, some hidden by the group filter.
struct PlanFixture
{
    TestDir dir;
    TResultList list;
    QString add(qint32 group, const QString &rel, const QByteArray &bytes, bool marked, bool shown = true)
    {
        // A fixed modification time; the file's own size and DOS time are then copied into the
        // row, so each row starts out matching its file.
        const QString path = dir.write(rel, bytes, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 8)));
        const Platform::FileInfo fi = Platform::statPath(path);
        TNodeDataResult row;
        row.groupId = group;
        row.path = path;
        row.size = fi.size;
        row.time = fi.dosTime;
        row.checked = marked;
        row.shown = shown;
        list.push_back(row);
        return path;
    }
    void build()
    {
        add(1, "x/a1", "AAAA", true);
        add(1, "y/a2", "AAAA", true);
        add(1, "z/a3", "AAAA", false, false); // hidden: the shown rows are all marked
        add(2, "x/b1", "BBB", false);
        add(2, "y/b2", "BBB", true);
        add(2, "z/b3", "BBB", true, false); // hidden and marked: never touched
        add(3, "x/c1", "CC", false);
        add(3, "y/c2", "CC", true);
        add(3, "z/c3", "CC", true);
        add(4, "x/d1", "DDDDD", false);
        add(4, "y/d2", "DDDDD", true);
        // Groups 4 and 5 each mark a file named same, in different folders.
        add(4, "z/same", "DDDDD", true);
        add(5, "x/e1", "EEEEEE", false);
        add(5, "y/same", "EEEEEE", true);
        add(5, "z/gone", "EEEEEE", true);
        dir.write("x/c1", "changed"); // the only unmarked copy of group 3 has changed
        // Removed after its row was made, so a marked row points at a missing file.
        QFile::remove(dir.file("z/gone"));
    }
};

} // namespace

TEST(FileOpPlan, DeletePlanForetellsTheRun)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        PlanFixture f;
        f.build();
        // The plan is made first, from the very list the run then works on.
        const TFileOpPlan plan = PlanDelete(f.list, 1, yes);
        const QStringList listed = paths(f.list);
        const QSet<QString> before(listed.begin(), listed.end());

        CoreRun run(yes);
        TFileOpContext ctx = run.context(f.list);
        const TFileOpResult result = DeleteFileFromCheckLB(ctx);

        QSet<QString> deleted;
        // z/gone is left out on both sides: it was missing before the run, so its absence
        // afterwards proves nothing, whether or not the plan lists it.
        for (const QString &p : before)
            if (!exists(p) && p != f.dir.file("z/gone"))
                deleted.insert(p);
        QSet<QString> expected = planned(plan, TPlannedStep::Action::Delete);
        expected.remove(f.dir.file("z/gone"));
        EXPECT_EQ(deleted, expected);
        // The planned file count must equal the run's done count, and the planned bytes the bytes
        // the run added to DeletedSpace.
        EXPECT_EQ(plan.files, result.done);
        EXPECT_GE(plan.files, 3);
        EXPECT_EQ(plan.bytes, run.info.DeletedSpace);
        // b3 is marked but hidden, so neither the plan nor the run touches it.
        EXPECT_TRUE(exists(f.dir.file("z/b3")));
        // Kept: the group whose shown rows are all marked and the group without an intact copy,
        // unless whole groups may go.
        EXPECT_EQ(planned(plan, TPlannedStep::Action::Keep),
                  yes ? QSet<QString>()
                      : QSet<QString>({f.dir.file("x/a1"), f.dir.file("y/a2"), f.dir.file("y/c2"),
                                       f.dir.file("z/c3")}));
    }
}

TEST(FileOpPlan, DeletePlanKeepsNetworkAndChangedFiles)
{
    PlanFixture f;
    f.add(1, "x/keep", "NN", false);
    const QString remote = f.add(1, "y/remote", "NN", true);
    // An extra leading separator makes the row a network path that still names the same file.
    f.list.back().path = "/" + remote;
    const QString grown = f.add(1, "z/grown", "NN", true);
    f.dir.write("z/grown", "NNN");
    const TFileOpPlan trash = PlanDelete(f.list, 0, false);
    EXPECT_EQ(trash.lines(),
              QStringList({"keep /" + remote + ": a file on a network file system cannot go to the trash",
                           "keep " + grown + ": its size has changed since the search"}));
    EXPECT_EQ(trash.kept, 2);
    // Permanent deletion takes the network file, so the planned bytes are its 2 recorded bytes
    // alone; grown, recorded at 2 bytes and now 3, is kept.
    const TFileOpPlan permanent = PlanDelete(f.list, 1, false);
    EXPECT_EQ(permanent.lines(), QStringList({"delete /" + remote,
                                              "keep " + grown + ": its size has changed since the search"}));
    EXPECT_EQ(permanent.bytes, 2);
}

TEST(FileOpPlan, CopyAndMovePlansForetellTheDestinations)
{
    const struct
    {
        TCopyMoveKind kind;
        TCollisionMode mode;
    } cases[] = {
        {TCopyMoveKind::Copy, TCollisionMode::AutoResolve},
        {TCopyMoveKind::Copy, TCollisionMode::DontCopy},
        {TCopyMoveKind::Copy, TCollisionMode::Overwrite},
        {TCopyMoveKind::Move, TCollisionMode::AutoResolve},
        {TCopyMoveKind::Move, TCollisionMode::DontCopy},
        {TCopyMoveKind::Move, TCollisionMode::Overwrite},
    };
    for (const auto &c : cases) {
        // A trace tag combining both enum values.
        SCOPED_TRACE(int(c.kind) * 10 + int(c.mode));
        PlanFixture f;
        f.build();
        const QString dest = f.dir.mkdir("dest");
        // dest already holds b2, b2(1) and noext, names that marked rows also use, so the planned
        // destinations depend on the collision mode.
        f.dir.write("dest/b2", "old");
        f.dir.write("dest/b2(1)", "old");
        f.dir.write("dest/noext", "old");
        f.add(6, "x/noext", "FF", false);
        f.add(6, "y/noext", "FF", true);
        f.add(6, "y/tar.gz.x", "FF", true);
        const QMap<QString, QByteArray> before = snapshot(dest);

        const TFileOpPlan plan = PlanCopyMove(f.list, c.kind, dest, c.mode, false);
        // Making a plan must write nothing to the destination.
        EXPECT_EQ(snapshot(dest), before);
        CoreRun run(false);
        TFileOpContext ctx = run.context(f.list);
        const TFileOpResult result = copyMove_Process(ctx, c.kind, dest, c.mode);

        const TPlannedStep::Action acted =
            c.kind == TCopyMoveKind::Copy ? TPlannedStep::Action::Copy : TPlannedStep::Action::Move;
        // A file has arrived if it is new in dest or its contents changed; the arrived set must
        // equal the planned destinations.
        QSet<QString> arrived;
        const QMap<QString, QByteArray> after = snapshot(dest);
        for (auto it = after.begin(); it != after.end(); ++it)
            if (before.value(it.key()) != it.value())
                arrived.insert(it.key());
        EXPECT_EQ(arrived, planned(plan, acted, true));
        EXPECT_GE(arrived.size(), 3);
        EXPECT_EQ(plan.files, result.done);
        EXPECT_EQ(plan.failed, result.errors.size());
        EXPECT_FALSE(planned(plan, acted).contains(f.dir.file("z/b3"))); // hidden
    }
}

TEST(FileOpPlan, RemovePlanListsTheMarkedShownRows)
{
    PlanFixture f;
    f.build();
    // Removing rows has no guards: every marked shown row is planned, even whole groups such as c2
    // and c3, and nothing is kept.
    const TFileOpPlan plan = PlanRemove(f.list);
    qint64 bytes = 0;
    QSet<QString> expected;
    for (const TNodeDataResult &r : f.list) {
        if (r.checked && r.shown) {
            expected.insert(r.path);
            bytes += r.size;
        }
    }
    EXPECT_EQ(planned(plan, TPlannedStep::Action::Remove), expected);
    EXPECT_EQ(plan.files, expected.size());
    EXPECT_EQ(plan.bytes, bytes);
    EXPECT_EQ(plan.kept, 0);
}
