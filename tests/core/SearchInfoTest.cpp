/*
 * Checks the search report helpers. GetListInfo counts a result list into the SrcRes figures of a
 * TInfo and returns them as text. makeSearchInfo puts start, finish, scan figures and ticked
 * options ahead of that text. ElapsedTimeText and AverageSize supply two of its values, and
 * SaveSearchInfo writes the report to disk. LocaleGuard pins the English (United States) locale
 * where dates or numbers are formatted.
 */
#include "persistence/SearchInfo.h"

#include "LocaleGuard.h"
#include "TestEnv.h"
#include "foundation/DateTime.h"
#include "foundation/Error.h"

#include <gtest/gtest.h>

namespace {

// Builds rows from group and size pairs, each with its own path.
TResultList rows(const std::vector<std::pair<qint32, qint64>> &groupAndSize)
{
    TResultList list;
    for (const auto &[group, size] : groupAndSize) {
        TNodeDataResult r;
        r.groupId = group;
        r.size = size;
        r.path = QStringLiteral("/f/%1").arg(list.size());
        list.push_back(r);
    }
    return list;
}

// Converts a local date and time to the double value the report functions take.
double at(int y, int mo, int d, int h, int mi, int s)
{
    return DateTimeFromQt(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

} // namespace

TEST(SearchInfo, GetListInfoFiguresAndText)
{
    LocaleGuard locale(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case
    {
        const char *what;
        TResultList list;
        qint32 files, groups;
        qint64 total, wasted, smallest, biggest;
        const char *average;
    };
    // Hiding a row must not change any figure below.
    TResultList withHidden = rows({{1, 10}, {1, 10}, {2, 5}, {2, 5}, {2, 5}});
    withHidden[3].shown = false;
    // In the first case the groups 10+10 and 5+5+5 total 35. Wasted space is the total less one
    // file per group, 35 − 10 − 5 = 20, and the average is 35 / 5 = 7. In the 4 GiB case (10 GiB +
    // 1) / 2 ends in a half and rounds up to 5 GiB + 1. Groups are counted as runs, so group 1
    // seen again after group 2 counts as a third group.
    const Case cases[] = {
        {"two groups", rows({{1, 10}, {1, 10}, {2, 5}, {2, 5}, {2, 5}}), 5, 2, 35, 20, 5, 10, "7 Byte"},
        {"hidden rows count too", withHidden, 5, 2, 35, 20, 5, 10, "7 Byte"},
        {"empty", {}, 0, 0, 0, 0, 0, 0, "0 Byte"},
        {"past 4 GiB, average rounds half up", rows({{1, 5LL << 30}, {1, (5LL << 30) + 1}}), 2, 1,
         (10LL << 30) + 1, (5LL << 30) + 1, 5LL << 30, (5LL << 30) + 1, "5.00 GB"},
        {"group number seen again later starts a new group", rows({{1, 3}, {2, 4}, {1, 4}}), 3, 3, 11, 0, 3,
         4, "4 Byte"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TInfo info;
        // A stale count of 99 must be replaced.
        info.SrcResTotalFile = 99;
        const QString text = GetListInfo(c.list, info);
        EXPECT_EQ(info.SrcResTotalFile, c.files);
        EXPECT_EQ(info.SrcTotalGroup, c.groups);
        EXPECT_EQ(info.SrcResTotalSpace, c.total);
        EXPECT_EQ(info.SrcResWastedSpace, c.wasted);
        EXPECT_EQ(info.SrcResSmallesFileSize, c.smallest);
        EXPECT_EQ(info.SrcResBiggestFileSize, c.biggest);
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nAverage file size : ") + c.average))
            << text.toStdString();
    }

    // The whole text is seven lines joined by CRLF, with no line break after the last.
    TInfo info;
    EXPECT_EQ(
        GetListInfo(rows({{1, 10}, {1, 10}, {2, 5}, {2, 5}, {2, 5}}), info),
        "Total files : 5\r\nTotal group : 2\r\nTotal file size : 35 Byte\r\nTotal wasted space : 20 Byte\r\n"
        "Smallest file size: 5 Byte\r\nBiggest file size: 10 Byte\r\nAverage file size : 7 Byte");
}

TEST(SearchInfo, ReportTextWithAndWithoutOptions)
{
    LocaleGuard locale(QLocale(QLocale::English, QLocale::UnitedStates));
    TSearchCriteria criteria;
    criteria.isCompareFilename = true;
    criteria.isSavenShut = true;
    criteria.isSkipZeroFile = false;
    TInfo info;
    info.SrcTotalFile = 3;
    info.SrcTotalSpace = 3073; // average 1024.33 rounds to 1024 bytes
    // Start and finish straddle midnight, so the 92 seconds between them must come out as
    // 00:01:32.
    const double start = at(2024, 3, 5, 23, 59, 30);
    const double finish = at(2024, 3, 6, 0, 1, 2);
    // The criteria tick file-name comparison and save-and-shutdown, leave zero-size skipping off,
    // and keep the default system-folder exclusion, which the report lists. That is why three
    // option lines appear.
    const QString report = makeSearchInfo(criteria, info, rows({{1, 10}, {1, 10}}), start, finish);
    // 3073 bytes read as 4 KB in the report, and the average 1024 as 1 KB.
    EXPECT_EQ(
        report.toStdString(),
        "Start time : 3/5/24 11:59:30 PM\r\n"
        "Finish : 3/6/24 12:01:02 AM\r\n"
        "Elapsed time : 00:01:32\r\n"
        "File scanned : 3\r\n"
        "Total file size : 4 KB\r\n"
        "Average file size : 1 KB\r\n"
        "\r\n"
        "Parameter =>\r\n"
        "Additional Options =>\r\n"
        "Compare File Name\r\n"
        "Exclude Windows and Program Folder\r\n"
        "Save and Shutdown\r\n"
        "\r\n"
        "Result =>\r\n"
        "Total files : 2\r\nTotal group : 1\r\nTotal file size : 20 Byte\r\nTotal wasted space : 10 Byte\r\n"
        "Smallest file size: 10 Byte\r\nBiggest file size: 10 Byte\r\nAverage file size : 10 Byte");
    // The report also stores the start and finish in info and refreshes the result figures from
    // the list.
    EXPECT_EQ(info.SrcStartTime, start);
    EXPECT_EQ(info.SrcFinishTime, finish);
    EXPECT_EQ(info.SrcResTotalFile, 2);

    // With every option off and nothing scanned, the options section is empty and every figure
    // reads 0.
    TSearchCriteria none;
    none.isExcludeSysFolder = none.isSkipZeroFile = false;
    TInfo empty;
    const QString bare = makeSearchInfo(none, empty, {}, start, start);
    EXPECT_TRUE(
        bare.contains("File scanned : 0\r\nTotal file size : 0 Byte\r\nAverage file size : 0 Byte\r\n"));
    EXPECT_TRUE(bare.contains("Additional Options =>\r\n\r\nResult =>\r\n"));
}

TEST(SearchInfo, ElapsedTimeAndAverage)
{
    const double start = at(2024, 1, 1, 8, 0, 0);
    struct Case
    {
        double finish;
        const char *expected;
    };
    // Elapsed time is shown within one day: 25 h 2 min 3 s prints as 01:02:03, and exactly three
    // days as 00:00:00.
    const Case cases[] = {
        {start, "00:00:00"},
        {at(2024, 1, 1, 9, 2, 3), "01:02:03"},
        {at(2024, 1, 2, 9, 2, 3), "01:02:03"}, // past 24 hours the hours wrap
        {at(2024, 1, 2, 7, 59, 59), "23:59:59"},
        {at(2024, 1, 4, 8, 0, 0), "00:00:00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ElapsedTimeText(start, c.finish), c.expected);

    // Averages round to the nearest byte, with halves rounding up: 7 / 2 = 3.5 gives 4 and 5 / 3
    // gives 2. Zero files give 0 rather than a division.
    EXPECT_EQ(AverageSize(35, 5), 7);
    EXPECT_EQ(AverageSize(7, 2), 4);
    EXPECT_EQ(AverageSize(5, 3), 2);
    EXPECT_EQ(AverageSize(10, 0), 0);
    // Exact past 2^53, where a double would round.
    EXPECT_EQ(AverageSize((qint64(1) << 62) + 3, 2), (qint64(1) << 61) + 2);
}

TEST(SearchInfo, SavedReportIsUtf16WithCrLfAfterEveryLine)
{
    // The report is saved into a temporary test folder.
    TestDir dir;
    const QString file = dir.file("info.TXT");
    // The expected file is a byte-order mark, then the text as UTF-16 code units, then a CRLF
    // added after the last line. An empty report leaves the mark alone.
    SaveSearchInfo(file, QString::fromUtf8("a\r\n\r\n\xC3\xA9"));
    const QString expected = QString::fromUtf8("a\r\n\r\n\xC3\xA9\r\n");
    EXPECT_EQ(TestDir::read(file),
              "\xFF\xFE" + QByteArray(reinterpret_cast<const char *>(expected.utf16()), expected.size() * 2));
    SaveSearchInfo(file, QString());
    EXPECT_EQ(TestDir::read(file), QByteArray("\xFF\xFE"));

    // A path below a regular file cannot be created, and saving there must throw TKError.
    const QString blocked = dir.write("plain", "x") + "/info.TXT";
    EXPECT_THROW(SaveSearchInfo(blocked, "a"), TKError);
}
