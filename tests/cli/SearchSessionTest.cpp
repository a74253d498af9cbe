/*
 * Tests that search --save-session writes a session file that loads as a finished search with the
 * same criteria, inputs, rows and statistics, and that errors of the option are reported.
 * WorkingFolder switches the process's current folder for one scope, so relative folder and
 * session arguments resolve inside the test folder. It restores the folder on destruction.
 */
#include "SessionFixture.h"
#include "foundation/DateTime.h"
#include "persistence/SearchInfo.h"

#include <QDir>

using namespace SessionTest;

namespace {

// Runs with the working folder set to `folder`, so that relative arguments resolve there.
class WorkingFolder
{
public:
    // Records the current folder before changing it, so the destructor can go back to it.
    explicit WorkingFolder(const QString &folder) : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(folder);
    }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

} // namespace

TEST(SearchSession, SearchWritesASessionTheDesktopOpensAsAFinishedSearch)
{
    TestDir dir;
    dir.write("photos/a.jpg", "AAAA");
    dir.write("photos/sub/a-copy.jpg", "AAAA");
    dir.write("photos/b.png", "BBBBBBBBB");
    dir.write("photos/b-copy.png", "BBBBBBBBB");
    dir.write("photos/b-again.png", "BBBBBBBBB");
    dir.write("photos/other.jpg", "unique");
    dir.write("photos/skipped.txt", "AAAA");
    // The session stores the folder as this absolute path, though the command is given the
    // relative "photos".
    const QString root = dir.path() + "/photos";

    const double before = NowDateTime();
    CliResult r;
    {
        WorkingFolder here(dir.path());
        r = inProcess(
            {"search", "--quiet", "--types", "jpg,png", "--hidden", "--save-session", "out.mcs", "photos"});
    }
    const double after = NowDateTime();
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();

    const std::unique_ptr<TSession> s = Fixture::loadSession(dir.file("out.mcs"));
    ASSERT_TRUE(s);
    const TSearchCriteria &c = s->searchCriteria;
    EXPECT_TRUE(c.isSearchFinish);
    EXPECT_TRUE(c.isSearchHidden);
    EXPECT_TRUE(c.isCompareFileContent);
    EXPECT_TRUE(c.isSearchReadOnly);
    EXPECT_FALSE(c.isSearchSystem);
    EXPECT_EQ(s->inputs.folders, QStringList{root});
    // The comma list jpg,png is stored as upper-case wildcard patterns.
    EXPECT_EQ(s->inputs.fileTypes, QStringList({"*.JPG", "*.PNG"}));
    EXPECT_FALSE(s->inputs.searchAllFile);

    // The rows are the printed groups, with whole paths.
    QByteArray printed;
    // Rebuilds the text output from the saved rows, with a blank line at each change of group, to
    // show the rows keep the printed order and grouping.
    for (std::size_t i = 0; i < s->results.size(); ++i) {
        if (i > 0 && s->results[i].groupId != s->results[i - 1].groupId)
            printed += '\n';
        printed += bytes(s->results[i].path) + '\n';
        EXPECT_TRUE(s->results[i].path.startsWith(root + "/"));
        EXPECT_FALSE(s->results[i].checked);
    }
    EXPECT_EQ(printed, r.out);
    ASSERT_EQ(s->results.size(), 5u);

    const TInfo &i = s->searchInfo;
    // Six jpg and png files are seen, with skipped.txt left out by type, for 4 + 4 + 27 + 6 bytes
    // in all.
    EXPECT_EQ(i.SrcTotalFile.load(), 6);
    EXPECT_EQ(i.SrcTotalSpace.load(), 4 + 4 + 9 * 3 + 6);
    EXPECT_EQ(i.SrcResTotalFile, 5);
    EXPECT_EQ(i.SrcTotalGroup, 2);
    // The two groups hold 8 + 27 = 35 bytes; wasted space counts every copy but one per group, 4 +
    // 9 + 9.
    EXPECT_EQ(i.SrcResTotalSpace, 35);
    EXPECT_EQ(i.SrcResWastedSpace, 4 + 9 + 9);
    EXPECT_EQ(i.SrcResSmallesFileSize, 4);
    EXPECT_EQ(i.SrcResBiggestFileSize, 9);
    EXPECT_EQ(i.DeletedFile, 0);
    // Start and finish must lie within the times read around the run, with a small tolerance for
    // rounding.
    EXPECT_GE(i.SrcStartTime, before - 1e-6);
    EXPECT_LE(i.SrcStartTime, i.SrcFinishTime);
    EXPECT_LE(i.SrcFinishTime, after + 1e-6);
}

TEST(SearchSession, AllTypesAndNoDuplicatesStillGiveASession)
{
    TestDir dir;
    dir.write("only/one", "x");
    const QString file = dir.file("empty.mcs");
    // No --types is given, so the session records that all files were searched.
    const CliResult r = inProcess({"search", "--quiet", "--save-session", file, dir.path() + "/only"});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_TRUE(r.out.isEmpty());
    const std::unique_ptr<TSession> s = Fixture::loadSession(file);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->searchCriteria.isSearchFinish);
    EXPECT_TRUE(s->inputs.searchAllFile);
    EXPECT_TRUE(s->results.empty());
    // One file is seen and no groups are found, yet a finished session is still written.
    EXPECT_EQ(s->searchInfo.SrcTotalFile.load(), 1);
    EXPECT_EQ(s->searchInfo.SrcTotalGroup, 0);
}

TEST(SearchSession, ErrorsOfTheSessionOption)
{
    TestDir dir;
    dir.write("d/a", "AAAA");
    dir.write("d/b", "AAAA");
    // A path below a regular file, which cannot be created.
    const QString blocked = dir.write("plain", "x") + "/s.mcs";

    const CliResult noName = inProcess({"search", "--quiet", dir.path() + "/d", "--save-session"});
    EXPECT_EQ(noName.code, 2);
    EXPECT_TRUE(noName.err.contains("--save-session needs a value")) << noName.err.constData();

    // The groups are still printed; the failed save is the error.
    const CliResult unwritable =
        inProcess({"search", "--quiet", "--save-session", blocked, dir.path() + "/d"});
    // Exit code 1 marks the failed save after a successful search; the two paths of the one group
    // are still printed, and nothing is left at the blocked path.
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_EQ(unwritable.out.count('\n'), 2);
    EXPECT_TRUE(unwritable.err.contains("Cannot create " + bytes(blocked))) << unwritable.err.constData();
    EXPECT_FALSE(exists(blocked));
}
