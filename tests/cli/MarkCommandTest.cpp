/*
 * Checks that the mark command's rules give exactly the marks that the core's AutoMarkClick and
 * MarkSameFolder give when applied to the same rows in the same order. It also checks that the
 * command prints the core's mark counter line. MarkFixture saves nine rows in three groups with
 * ties of date and size, in folders nested one inside another. applied replays the expected steps
 * on a copy of the saved rows, and counterLine formats the result. Further tests cover tie
 * breaking, folder matching with and without subfolders, writing elsewhere with -o, and the exit
 * codes for bad arguments, unreadable sessions and help.
 */
#include "SessionFixture.h"
#include "foundation/DateTime.h"
#include "foundation/Helpers.h"
#include "results/Marking.h"
#include "results/ResultOps.h"

#include <variant>

using namespace SessionTest;

namespace {

// DOS date-time for the given day of January 2022 at the given hour, used only to order the rows
// by date.
quint32 dos(int day, int hour)
{
    return DosDateTimeFromQt(QDateTime(QDate(2022, 1, day), QTime(hour, 0)));
}

// Three groups with ties of date and size, some rows marked already. Mark rules read only the
// recorded values, so the files need not exist.
struct MarkFixture : Fixture
{
    QString a, b, sub;
    MarkFixture()
    {
        a = dir.mkdir("A") + "/";
        b = dir.mkdir("B") + "/";
        sub = dir.mkdir("A/Sub") + "/";
        // Dates t1 < t2 = t3, equal sizes.
        addRow(1, a + "one", 10, dos(1, 1), false);
        addRow(1, b + "two", 10, dos(2, 1), true);
        addRow(1, sub + "three", 10, dos(2, 1), false);
        // Sizes 0, 0, 5.
        addRow(2, b + "zero1", 0, dos(3, 1), true);
        addRow(2, a + "zero2", 0, dos(3, 1), true);
        addRow(2, sub + "five", 5, dos(3, 1), false);
        // Everything in A.
        addRow(3, a + "x", 7, dos(5, 1), false);
        addRow(3, a + "y", 7, dos(4, 1), true);
        addRow(3, sub + "z", 7, dos(4, 1), false);
        save();
    }
};

using Step = std::variant<TAutoMarkItem, TFolderMarkOptions>;

// Takes the rows by value and applies each step in order: an auto-mark item through AutoMarkClick,
// folder options through MarkSameFolder.
TResultList applied(TResultList list, const QList<Step> &steps)
{
    for (const Step &s : steps) {
        if (std::holds_alternative<TAutoMarkItem>(s))
            AutoMarkClick(list, int(std::get<TAutoMarkItem>(s)));
        else
            MarkSameFolder(list, std::get<TFolderMarkOptions>(s));
    }
    return list;
}

// Recounts the marked rows into a fresh TInfo and formats them as the command's stdout line.
QString counterLine(const TResultList &list)
{
    TInfo info;
    RecountList(list, info);
    return MarkCounterText(info);
}

} // namespace

TEST(MarkCommand, RulesGiveTheCoresMarksInTheOrderGiven)
{
    using I = TAutoMarkItem;
    // Each keep rule marks the rows it would not keep, so --keep-newest maps to Older and
    // --keep-oldest to Newer; several rules apply from left to right.
    const struct
    {
        QStringList args;
        QList<Step> steps;
    } cases[] = {
        {{"--all"}, {I::All}},
        {{"--none"}, {I::None}},
        {{"--invert"}, {I::Invert}},
        {{"--keep-newest"}, {I::Older}},
        {{"--keep-oldest"}, {I::Newer}},
        {{"--keep-biggest"}, {I::Smaller}},
        {{"--keep-smallest"}, {I::Bigger}},
        {{"--keep-newest", "--invert"}, {I::Older, I::Invert}},
        {{"--invert", "--keep-smallest", "--none", "--invert"}, {I::Invert, I::Bigger, I::None, I::Invert}},
    };
    for (const auto &c : cases) {
        MarkFixture f;
        const TResultList before = f.session.results;
        const CliResult r = inProcess(QStringList({"mark", f.file}) << c.args);
        ASSERT_EQ(r.code, 0) << c.args.join(' ').toStdString() << r.err.constData();
        const std::unique_ptr<TSession> loaded = f.load();
        ASSERT_TRUE(loaded);
        // The expected marks start from the rows as saved, before the command changed anything.
        const TResultList expected = applied(before, c.steps);
        EXPECT_EQ(paths(loaded->results), paths(expected));
        EXPECT_EQ(marks(loaded->results), marks(expected)) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.out, bytes(counterLine(expected)) + '\n');
    }
}

TEST(MarkCommand, KeepRulesKeepTheFirstOfTiedRows)
{
    const struct
    {
        const char *rule;
        QList<bool> marks;
    } cases[] = {
        // t1 < t2 = t3: the first of the two newest stays; 0, 0, 5: the first empty file stays.
        {"--keep-newest", {true, false, true, false, true, true, false, true, true}},
        {"--keep-biggest", {false, true, true, true, true, false, false, true, true}},
        {"--keep-smallest", {false, true, true, false, true, true, false, true, true}},
        {"--keep-oldest", {false, true, true, false, true, true, true, false, true}},
    };
    // For --keep-oldest, y and z tie on the older date in group 3, so y stays and x and z are
    // marked; group 2 ties on date throughout, so zero1 stays.
    for (const auto &c : cases) {
        MarkFixture f;
        ASSERT_EQ(inProcess({"mark", f.file, c.rule}).code, 0);
        EXPECT_EQ(marks(f.load()->results), c.marks) << c.rule;
    }
}

TEST(MarkCommand, FolderRulesRunTheSameFolderMarking)
{
    struct Case
    {
        QStringList args;
        // Folders relative to the fixture; the rest of the options as the dialog holds them.
        QStringList folders;
        bool subfolders;
        TFolderMarkAction action;
        bool exceptOne;
        QList<TAutoMarkItem> before;
    };
    using A = TFolderMarkAction;
    const QList<Case> cases = {
        {{"--folder", "A"}, {"A"}, false, A::MarkMatchedUnmarkOthers, false, {}},
        {{"--folder", "A", "--subfolders", "--action", "mark-matched"},
         {"A"},
         true,
         A::MarkMatched,
         false,
         {}},
        {{"--folder", "A/", "--folder", "B", "--action", "unmark-matched"},
         {"A", "B"},
         false,
         A::UnmarkMatched,
         false,
         {}},
        {{"--folder", "B", "--action", "unmark-matched-mark-others", "--except-one"},
         {"B"},
         false,
         A::UnmarkMatchedMarkOthers,
         true,
         {}},
        {{"--folder", "A", "--subfolders", "--except-one"},
         {"A"},
         true,
         A::MarkMatchedUnmarkOthers,
         true,
         {}},
        {{"--all", "--folder", "A/Sub", "--action", "unmark-matched"},
         {"A/Sub"},
         false,
         A::UnmarkMatched,
         false,
         {TAutoMarkItem::All}},
    };
    for (const Case &c : cases) {
        MarkFixture f;
        QStringList args = {"mark", f.file};
        for (const QString &a : c.args)
            args << (a.startsWith('-') || a.contains("matched") ? a : f.dir.file(a));
        TFolderMarkOptions options;
        for (const QString &folder : c.folders)
            options.folderList << (f.dir.file(folder) + "/").toLower();
        options.includeSubfolders = c.subfolders;
        options.action = c.action;
        options.markExceptOne = c.exceptOne;
        QList<Step> steps;
        for (TAutoMarkItem item : c.before)
            steps << item;
        steps << options;

        const TResultList expected = applied(f.session.results, steps);
        const CliResult r = inProcess(args);
        ASSERT_EQ(r.code, 0) << c.args.join(' ').toStdString() << r.err.constData();
        EXPECT_EQ(marks(f.load()->results), marks(expected)) << c.args.join(' ').toStdString();
    }
}

TEST(MarkCommand, FolderNamesTheFolderItselfAndSubfoldersAddWhatLiesBelow)
{
    MarkFixture f;
    ASSERT_EQ(
        inProcess({"mark", f.file, "--none", "--folder", f.dir.file("A"), "--action", "mark-matched"}).code,
        0);
    // Only the rows directly in A: one, zero2, x, y.
    EXPECT_EQ(marks(f.load()->results),
              QList<bool>({true, false, false, false, true, false, true, true, false}));

    // With --subfolders, the rows under A/Sub (three, five and z) are marked as well.
    ASSERT_EQ(inProcess({"mark", f.file, "--none", "--folder", f.dir.file("A"), "--subfolders", "--action",
                         "mark-matched"})
                  .code,
              0);
    EXPECT_EQ(marks(f.load()->results),
              QList<bool>({true, false, true, false, true, true, true, true, true}));

    // Mark except one: a group whose every row lies in A keeps its first row unmarked.
    ASSERT_EQ(inProcess({"mark", f.file, "--folder", f.dir.file("A"), "--subfolders", "--except-one"}).code,
              0);
    EXPECT_EQ(marks(f.load()->results),
              QList<bool>({true, false, true, false, true, true, false, true, true}));
}

TEST(MarkCommand, OutputOptionLeavesTheSessionFileAsItWas)
{
    MarkFixture f;
    const QByteArray original = TestDir::read(f.file);
    const QString other = f.dir.file("marked.mcs");
    const CliResult r = inProcess({"mark", f.file, "--all", "-o", other});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(TestDir::read(f.file), original);
    const std::unique_ptr<TSession> loaded = Fixture::loadSession(other);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(marks(loaded->results), QList<bool>(9, true));
    // All nine rows are marked: 3 x 10 + 0 + 0 + 5 + 3 x 7 = 56 bytes, in 3 groups.
    EXPECT_EQ(r.out,
              "9 [" + bytes(SizeToText(56)) + "] marked  |  9 [" + bytes(SizeToText(56)) + "] 3 groups\n");
}

TEST(MarkCommand, BadArgumentsChangeNothing)
{
    MarkFixture f;
    const QByteArray original = TestDir::read(f.file);
    // Each is a usage error with code 2: no session, no rule, no session before a rule, an extra
    // positional argument, an unknown rule, --folder without a name, an unknown action, folder
    // modifiers without --folder, -o without a file, and a session that is missing or is a folder.
    const QList<QStringList> cases = {
        {"mark"},
        {"mark", f.file},
        {"mark", "--all"},
        {"mark", f.file, "--all", "extra.mcs"},
        {"mark", f.file, "--newest"},
        {"mark", f.file, "--folder"},
        {"mark", f.file, "--folder", f.dir.file("A"), "--action", "mark-some"},
        {"mark", f.file, "--all", "--subfolders"},
        {"mark", f.file, "--all", "--except-one"},
        {"mark", f.file, "--all", "-o"},
        {"mark", f.dir.file("missing.mcs"), "--all"},
        {"mark", f.dir.path(), "--all"},
    };
    for (const QStringList &args : cases) {
        const CliResult r = inProcess(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("mirrorcull-cli mark: ")) << r.err.constData();
    }
    EXPECT_EQ(TestDir::read(f.file), original);
    // The extra positional argument was not taken as an output file.
    EXPECT_FALSE(exists(f.dir.file("extra.mcs")));
}

TEST(MarkCommand, UnreadableSessionIsARuntimeError)
{
    TestDir dir;
    const QString file = dir.write("broken.mcs", "this is no session");
    const CliResult r = inProcess({"mark", file, "--all"});
    // A session that exists but cannot be parsed is a runtime error with code 1, and the file is
    // left as it was.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Invalid file format")) << r.err.constData();
    EXPECT_EQ(TestDir::read(file), QByteArray("this is no session"));
}

TEST(MarkCommand, HelpGoesToStandardOutput)
{
    const CliResult r = inProcess({"mark", "--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.startsWith("Usage: mirrorcull-cli mark SESSION.mcs RULE..."));
    EXPECT_TRUE(r.err.isEmpty());
}

TEST(MarkCommand, RealBinaryMarksAndWritesTheSession)
{
    MarkFixture f;
    // --keep-oldest corresponds to the Newer item, applied to the rows as saved.
    const TResultList expected = applied(f.session.results, {TAutoMarkItem::Newer});
    const CliResult r = binary({"mark", f.file, "--keep-oldest"});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
    EXPECT_EQ(r.out, bytes(counterLine(expected)) + '\n');
    EXPECT_EQ(marks(f.load()->results), marks(expected));
}
