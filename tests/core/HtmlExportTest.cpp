/*
 * Tests the HTML export by writing sessions and result tables to an in-memory QBuffer or a file,
 * decoding the UTF-16 bytes back to text and comparing the result with exact strings or fragments.
 * The helpers dos and day turn calendar values into the two time forms a session uses, row builds
 * one result row, and knownSession fills every part of a session at once. The fixture pins an
 * English (US) locale and provides a temporary directory for files. Further tests cover colour
 * conversion, escaping, and the TKError raised when writing fails or the file cannot be created.
 */
#include "persistence/HtmlExport.h"

#include "FailingDevice.h"
#include "LocaleGuard.h"
#include "TestEnv.h"
#include "foundation/DateTime.h"
#include "foundation/Error.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Packs a calendar value into the 32-bit DOS date-time held by result rows; hour, minute and
// second default to midnight.
quint32 dos(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DosDateTimeFromQt(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

// Converts a calendar value into the floating-point date-time kept in search criteria and search
// info.
double day(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateTimeFromQt(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

// Builds one result row; checked defaults to false and shown to true, so a row is visible and
// unmarked unless the caller says otherwise.
TNodeDataResult row(const QString &path, qint64 size, quint32 time, qint32 group, bool band,
                    bool checked = false, bool shown = true)
{
    TNodeDataResult r;
    r.path = path;
    r.size = size;
    r.time = time;
    r.groupId = group;
    r.colorBand = band;
    r.checked = checked;
    r.shown = shown;
    return r;
}

// The session of the expected document: names with every character that needs escaping, a
// hidden row that is still exported, a search of more than a day, statistics past 4 GiB.
void knownSession(TSession &s)
{
    // Only maxFileSize is set, so the size line takes its open-lower-bound form.
    TSearchCriteria &c = s.searchCriteria;
    c.isSearchFinish = true;
    c.isSearchHidden = true;
    c.isSkipZeroFile = false;
    c.maxFileSize = 1048576;
    c.maxFileDate = day(2024, 1, 31);
    c.isCompareFileExt = true; // without "same name" it is not listed
    c.isCompareFileDate = true;
    c.isSavenShut = true;
    s.inputs.folders = {"/home/ann/Tom & Jerry", "/home/ann/<raw> \"2024\""};
    s.inputs.fileTypes = {"*.JPG", "*.PNG"};
    s.inputs.searchAllFile = false;
    TInfo &i = s.searchInfo;
    i.SrcStartTime = day(2024, 3, 5, 14, 7, 9);
    i.SrcFinishTime = day(2024, 3, 6, 15, 9, 12);
    i.SrcTotalFile = 120;
    // 5 << 30 is 5 GiB, past the 32-bit range, so the total must be printed at full 64-bit width.
    i.SrcTotalSpace = 5LL << 30;
    i.SrcResTotalFile = 4;
    i.SrcResTotalSpace = 3074048;
    i.SrcTotalGroup = 2;
    i.SrcResSmallesFileSize = 1024;
    i.SrcResBiggestFileSize = 1536000;
    i.DeletedFile = 1;
    i.DeletedSpace = 1024;
    const quint32 noon = dos(2023, 6, 1, 12, 30);
    // Two groups of two rows, matching SrcTotalGroup = 2 and SrcResTotalFile = 4; the first row is
    // marked, and the last is marked but hidden.
    s.results = {row("/home/ann/Tom & Jerry/a&b.jpg", 1024, noon, 1, true, true),
                 row("/home/ann/<raw> \"2024\"/a&b.jpg", 1024, dos(2022, 12, 24), 1, true),
                 row("/home/ann/x/\"quoted\".png", 1536000, noon, 2, false),
                 row("/home/ann/x/<lt>.png", 1536000, noon, 2, false, true, false)};
    // Both log lines carry characters that must be escaped in the log table.
    s.log = {"[3/5/24 2:10:00 PM] Deleted /home/ann/Tom & Jerry/a&b.jpg", "<b>not bold</b>"};
}

// Reinterprets the raw bytes as QChar, so it assumes UTF-16 in host byte order; an odd trailing
// byte is dropped by the integer division. The kept byte-order mark is why kTitle begins with
// U+FEFF.
QString decode(const QByteArray &utf16)
{
    // Not fromUtf16, which would take the byte-order mark away.
    return QString(reinterpret_cast<const QChar *>(utf16.constData()), utf16.size() / 2);
}

// Writes the chosen parts to a memory buffer so a test can compare the text without touching
// files; the style is the default unless one is given.
QString sessionHtml(const TSession &s, bool search, bool result, bool log, const THtmlExportStyle &style = {})
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteSessionHtml(buffer, s, search, result, log, style);
    return decode(buffer.data());
}

// Same as sessionHtml for the table writer; rows picks which rows are written, as the table test
// shows.
QString tableHtml(const THtmlTableSource &source, bool colours, int rows, const THtmlExportStyle &style = {})
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteTreeAsHtmlTable(buffer, source, colours, rows, style);
    return decode(buffer.data());
}

// Every session document opens with the byte-order mark and this heading, which ends in a lone
// carriage return; a document with no parts chosen is exactly kTitle followed by kEnd.
const QString kTitle =
    QStringLiteral("\uFEFF<html><body><center><h2><u>Orrelwick Mirrorcull Session</u></h2></center>\r");
const QString kEnd = QStringLiteral("</body></html>");

class HtmlExportTest : public ::testing::Test
{
protected:
    // A fixed locale keeps short dates and size units in the expected strings the same on every
    // machine.
    LocaleGuard locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    TestDir dir;
};

} // namespace

// The exported file must match the reference document in the test data folder byte for byte.
TEST_F(HtmlExportTest, KnownSessionGivesTheExpectedDocumentByteForByte)
{
    TSession s;
    knownSession(s);
    const QString file = dir.file("session.htm");
    ExportSessionToHtml(file, s, true, true, true);
    const QByteArray expected = TestDir::read(QStringLiteral(MIRRORCULL_TEST_DATA_DIR "/session-export.htm"));
    // Stops the test if the reference file could not be read, so a missing file is not reported as
    // a long diff.
    ASSERT_FALSE(expected.isEmpty());
    const QByteArray actual = TestDir::read(file);
    // Compared as text first, so that a difference shows where it is.
    EXPECT_EQ(decode(actual).toStdString(), decode(expected).toStdString());
    // The byte comparison also catches what the text comparison cannot see, such as a dropped odd
    // byte.
    EXPECT_EQ(actual, expected);
}

TEST_F(HtmlExportTest, PartsAppearOnlyWhenChosenAndWhenThereIsSomethingToShow)
{
    TSession finished;
    knownSession(finished);
    TSession fresh;
    struct Case
    {
        const char *what;
        const TSession &session;
        bool search, result, log;
        QString expected;
    };
    // A fresh session with the search part chosen writes only the Search heading, because no
    // search has finished; an empty result and an empty log still write their headings.
    const Case cases[] = {
        {"nothing chosen", finished, false, false, false, kTitle + kEnd},
        {"search before any search finished", fresh, true, false, false,
         kTitle + "<br><h2>Search</h2>\r" + kEnd},
        {"empty result and log", fresh, false, true, true,
         kTitle + "<br><br><h2>Result</h2><br><br><h2>Logs</h2>" + kEnd},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sessionHtml(c.session, c.search, c.result, c.log).toStdString(), c.expected.toStdString());
    }

    // With only the log chosen, no result table is written, so neither its heading nor the #ffffff
    // colour appears; log cells use the literal colour "white" and escape the markup in each line.
    const QString logOnly = sessionHtml(finished, false, false, true);
    EXPECT_TRUE(logOnly.startsWith(kTitle + "<br><br><h2>Logs</h2><table"));
    EXPECT_FALSE(logOnly.contains("Result"));
    EXPECT_FALSE(logOnly.contains("#ffffff"));
    EXPECT_TRUE(logOnly.contains("<td bgcolor=\"white\">&lt;b&gt;not bold&lt;/b&gt;</td>\r"));
}

// Each case starts from a default session marked as finished, changes the criteria, and then
// checks substrings that must or must not appear in the search part.
TEST_F(HtmlExportTest, ScopeCriteriaAndMiscLinesFollowTheCriteria)
{
    struct Case
    {
        const char *what;
        std::function<void(TSearchCriteria &)> set;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {"defaults",
         [](TSearchCriteria &) {},
         {"<UL><li>Search read-only file<li>Exclude Windows and program folder<li>Skip zero file"
          "<li>File size : All<li>File date : All</UL>\r",
          "Criteria =><br><UL><li>Same file content<li>Same file size</UL>\r", "Misc =><br><UL></UL></td>"},
         {"Search hidden file", "Same file name"}},
        {"open upper size bound",
         [](TSearchCriteria &c) { c.minFileSize = 1024; },
         {"<li>File size : 1 KB - ~"},
         {}},
        {"open lower size bound",
         [](TSearchCriteria &c) { c.maxFileSize = 1048576; },
         {"<li>File size : ~ - 1 MB"},
         {}},
        {"both dates",
         [](TSearchCriteria &c) {
             // Dates print in the locale's short form without a time, and the range is joined with
             // " - ".
             c.minFileDate = day(2020, 2, 29, 13);
             c.maxFileDate = day(2021, 12, 1);
         },
         {"<li>File date : 2/29/20 - 12/1/21"},
         {}},
        {"type without name", [](TSearchCriteria &c) { c.isCompareFileExt = true; }, {}, {"Same file type"}},
        {"name and type",
         [](TSearchCriteria &c) {
             // With content comparison off, the list holds name, type and size in that fixed
             // order.
             c.isCompareFilename = c.isCompareFileExt = true;
             c.isCompareFileContent = false;
         },
         {"<UL><li>Same file name<li>Same file type<li>Same file size</UL>"},
         {"Same file content"}},
        {"force without save",
         [](TSearchCriteria &c) { c.isForceShutdown = true; },
         {"Misc =><br><UL></UL>"},
         {"shutdown"}},
        {"save and force",
         [](TSearchCriteria &c) { c.isSavenShut = c.isForceShutdown = true; },
         {"<UL><li>Save and shutdown<li>Force shutdown</UL></td></tr></table><br>\r"},
         {}},
        {"system, hidden",
         [](TSearchCriteria &c) { c.isSearchSystem = c.isSearchHidden = true; },
         {"<li>Search read-only file<li>Search hidden file<li>Search system file<li>Exclude"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TSession s;
        // Without isSearchFinish the search part is only its heading, as the fresh case in the
        // previous test shows.
        s.searchCriteria.isSearchFinish = true;
        c.set(s.searchCriteria);
        const QString html = sessionHtml(s, true, false, false);
        for (const QString &p : c.present)
            EXPECT_TRUE(html.contains(p)) << p.toStdString() << "\n" << html.toStdString();
        for (const QString &a : c.absent)
            EXPECT_FALSE(html.contains(a)) << a.toStdString();
    }
}

// The type list stops at its first empty entry, so "*.C" is dropped; each kept entry is escaped
// and followed by "; ", and searchAllFile replaces the whole list with "*.*".
TEST_F(HtmlExportTest, AllTypesAndTheTypeListUpToItsFirstEmptyEntry)
{
    TSession s;
    s.searchCriteria.isSearchFinish = true;
    s.inputs.fileTypes = {"*.A", "*.<B>", "", "*.C"};
    s.inputs.searchAllFile = false;
    EXPECT_TRUE(
        sessionHtml(s, true, false, false).contains("<td valign=\"top\">*.A; *.&lt;B&gt;; </td></tr>"));
    s.inputs.searchAllFile = true;
    EXPECT_TRUE(sessionHtml(s, true, false, false).contains("<td valign=\"top\">*.*</td></tr>"));
}

TEST_F(HtmlExportTest, TableWriterRowsColumnsAndColours)
{
    // Two rows in group 1, the second of them hidden, and one row in group 2; the Folder column
    // shows the directory part of each path with its trailing slash.
    const TResultList list = {row("/f/a&1", 5, 0, 1, true), row("/f/b", 5, 0, 1, true, false, false),
                              row("/f/c", 6, 0, 2, false)};
    const QString header =
        "<table cellspacing=\"1\" style=\"border:1px solid black;\" width=\"100%\">\r<tr>\r"
        "<td bgcolor=\"#FFD800\"><b>Folder</b></td>\r<td bgcolor=\"#FFD800\"><b>Group ID</b></td>\r"
        "</tr>\r";
    auto rowHtml = [](const QString &color, const QString &group) {
        return "<tr>\r<td bgcolor=\"" + color + "\">/f/</td>\r<td bgcolor=\"" + color + "\">" + group +
               "</td>\r</tr>\r";
    };
    // Hidden columns stay out; the visible ones come in index order whatever order they are given in.
    const TResultTableSource source(list, {TResultColumn::GroupId, TResultColumn::Folder});
    THtmlExportStyle style;
    // The low byte holds red, so 0x0000FF is written as #ff0000.
    style.groupColor1 = 0x0000FF; // red
    style.groupColor2 = 0x00FF00; // green
    struct Case
    {
        const char *what;
        bool colours;
        int rows;
        QString expected;
    };
    // htmlAllRows also writes the hidden row, htmlShownRows skips it, and any other value writes
    // only the header; without colours, every cell uses "white".
    const Case cases[] = {
        {"all rows", true, htmlAllRows,
         header + rowHtml("#ff0000", "1") + rowHtml("#ff0000", "1") + rowHtml("#00ff00", "2") + "</table>"},
        {"shown rows", true, htmlShownRows,
         header + rowHtml("#ff0000", "1") + rowHtml("#00ff00", "2") + "</table>"},
        {"no colours", false, htmlShownRows,
         header + rowHtml("white", "1") + rowHtml("white", "2") + "</table>"},
        {"other row choice", true, 2, header + "</table>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tableHtml(source, c.colours, c.rows, style).toStdString(), c.expected.toStdString());
    }
}

TEST(HtmlExport, ColorToHtmlAndEscaping)
{
    struct Case
    {
        qint32 color;
        const char *expected;
    };
    // Cases include 0x0000FF becoming #ff0000 and 0 becoming #000000; -16777201 gives #ffffff when
    // no callback is passed.
    const Case cases[] = {{16777215, "#ffffff"}, {16446961, "#f1f5fa"}, {14647357, "#3d80df"},
                          {0x0000FF, "#ff0000"}, {0, "#000000"},        {-16777201, "#ffffff"}};
    for (const Case &c : cases)
        EXPECT_EQ(ColorToHtml(c.color), c.expected) << c.color;
    // With a callback, -16777201 is resolved by asking the callback for index 15, and its answer
    // 0x00F0E0D0 is turned around byte-wise into #d0e0f0.
    int asked = -1;
    EXPECT_EQ(ColorToHtml(-16777201,
                          [&](int index) {
                              asked = index;
                              return 0x00F0E0D0;
                          }),
              "#d0e0f0");
    EXPECT_EQ(asked, 15);

    // Ampersand, angle brackets and double quotes are escaped, but single quotes are not; escaping
    // is not idempotent, so an existing entity is escaped again.
    EXPECT_EQ(HtmlEscape("a&b <c> \"d\" 'e'"), "a&amp;b &lt;c&gt; &quot;d&quot; 'e'");
    EXPECT_EQ(HtmlEscape("&amp;"), "&amp;amp;");
}

TEST_F(HtmlExportTest, WriteErrorsAndUncreatableFilesRaise)
{
    TSession s;
    knownSession(s);
    // The document size in bytes is its character count times two for UTF-16; the capacities run
    // from zero up to one byte short of that, and each must end in the same writing error.
    const qint64 size = sessionHtml(s, true, true, true).size() * 2;
    for (const qint64 capacity : {qint64(0), qint64(1), qint64(2000), size - 1}) {
        SCOPED_TRACE(capacity);
        FailingDevice device(capacity);
        try {
            WriteSessionHtml(device, s, true, true, true, {});
            FAIL() << "no error";
        } catch (const TKError &e) {
            EXPECT_EQ(e.message(), "Error in writing data");
        }
    }
    // A path below a regular file cannot be created, so the export must raise "Cannot create"
    // followed by that path.
    const QString blocked = dir.write("plain", "x") + "/out.htm";
    try {
        ExportSessionToHtml(blocked, s, true, true, true);
        FAIL() << "no error";
    } catch (const TKError &e) {
        EXPECT_EQ(e.message(), "Cannot create " + blocked);
    }
}
