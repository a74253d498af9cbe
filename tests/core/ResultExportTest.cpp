/*
 * Checks exporting a result list as CSV, as tab-separated UTF-16 text and as UTF-16 HTML. Four
 * rows are chosen to stress quoting, control characters in names, a zero time, sizes above 4 GB
 * and path bytes that are not valid UTF-8. Each format is written either to a file under a
 * temporary folder or to a device. Every writer must raise the same error when the device stops
 * taking bytes or the file cannot be created.
 */
#include "persistence/ResultExport.h"

#include "FailingDevice.h"
#include "LocaleGuard.h"
#include "TestEnv.h"
#include "foundation/DateTime.h"
#include "foundation/Error.h"
#include "platform/PathCodec.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

TNodeDataResult row(const QString &path, qint64 size, quint32 time, qint32 group, bool band, bool checked,
                    bool shown = true)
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

QByteArray utf16(const QString &text)
{
    // Copies QString's UTF-16 storage byte for byte, in the machine's byte order, for comparison
    // with the exported file.
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

class ResultExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every row but the third shares this packed time; the third keeps 0.
        const quint32 t = DosDateTimeFromQt(QDateTime(QDate(2023, 6, 1), QTime(12, 30, 4)));
        // 5LL << 30 is 5368709120 bytes, more than 32 bits hold, and the text export rounds it to
        // 5 GB; the second row is not shown.
        list = {row("/d/a, \"b\".txt", 1024, t, 1, true, true),
                row("/d/tab\there\nnew.txt", 2048, t, 1, true, false, false),
                row(QString::fromUtf8("/\xC3\xA9/\xF0\x9F\x98\x80.txt"), 5LL << 30, 0, 2, false, false),
                row("/raw/" + PathCodec::decode(QByteArray("\xff.bin")), 5LL << 30, t, 2, false, true)};
    }
    // Fixes the locale to US English for the fixture's lifetime, so sizes and dates format the
    // same on every machine.
    LocaleGuard locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    TResultList list;
    TestDir dir;
};

} // namespace

TEST_F(ResultExportTest, CsvQuotesAsRfc4180AndKeepsRawBytes)
{
    const QString file = dir.file("r.csv");
    ExportResultAsCsv(file, list);
    // A packed time of 0 holds no valid date: that field stays empty.
    const QByteArray expected = "\xEF\xBB\xBF"
                                "Name,Folder,Size,Date Modified,Group ID,Marked\r\n"
                                "\"a, \"\"b\"\".txt\",/d/,1024,2023-06-01 12:30:04,1,1\r\n"
                                "\"tab\there\nnew.txt\",/d/,2048,2023-06-01 12:30:04,1,0\r\n"
                                "\xF0\x9F\x98\x80.txt,/\xC3\xA9/,5368709120,,2,0\r\n"
                                "\xff.bin,/raw/,5368709120,2023-06-01 12:30:04,2,1\r\n";
    // Fields with a comma, quote or control character are quoted with inner quotes doubled, and
    // the folder keeps its trailing slash. The escaped raw byte is written back as the original
    // byte, and Marked is 1 or 0.
    EXPECT_EQ(TestDir::read(file), expected);
}

TEST_F(ResultExportTest, TextIsTabSeparatedUtf16WithEveryRow)
{
    const QString file = dir.file("r.txt");
    ExportResultAsText(file, list);
    // Unlike CSV, the text export turns the tab and newline in a name into spaces, shortens sizes
    // to units, formats the date by locale and writes Yes or No.
    const QString expected = QStringLiteral("\uFEFFName\tFolder\tSize\tDate Modified\tGroup ID\tMarked\r\n") +
                             "a, \"b\".txt\t/d/\t1 KB\t6/1/23 12:30:04 PM\t1\tYes\r\n" +
                             "tab here new.txt\t/d/\t2 KB\t6/1/23 12:30:04 PM\t1\tNo\r\n" +
                             QString::fromUtf8("\xF0\x9F\x98\x80.txt\t/\xC3\xA9/\t5 GB\t\t2\tNo\r\n") +
                             PathCodec::decode(QByteArray("\xff.bin")) +
                             "\t/raw/\t5 GB\t6/1/23 12:30:04 PM\t2\tYes\r\n";
    EXPECT_EQ(TestDir::read(file), utf16(expected));
}

TEST_F(ResultExportTest, HtmlHasGroupNumbersMarksAndBandsForHiddenRowsToo)
{
    THtmlExportStyle style;
    style.resultColumns = {TResultColumn::Name}; // Group ID is added even when hidden in the list
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteResultHtml(buffer, list, style);
    const QByteArray bytes = buffer.data();
    // The buffer holds UTF-16, so its byte count is halved to get the character count.
    const QString html = QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    EXPECT_TRUE(html.startsWith(QStringLiteral("\uFEFF<html><body>")));
    EXPECT_TRUE(html.endsWith("</table></body></html>"));
    EXPECT_TRUE(html.contains(
        "<td bgcolor=\"#FFD800\"><b>Name</b></td>\r<td bgcolor=\"#FFD800\"><b>Group ID</b></td>\r"
        "<td bgcolor=\"#FFD800\"><b>Marked</b></td>\r</tr>\r"));
    EXPECT_TRUE(html.contains(
        "<tr>\r<td bgcolor=\"#ffffff\">a, &quot;b&quot;.txt</td>\r<td bgcolor=\"#ffffff\">1</td>\r"
        "<td bgcolor=\"#ffffff\">Yes</td>\r</tr>\r"));
    EXPECT_TRUE(html.contains("<td bgcolor=\"#ffffff\">tab\there\nnew.txt</td>")); // hidden row
    // One header row plus all four rows, the hidden one included.
    EXPECT_EQ(html.count("<tr>\r"), 5);
    // Unbanded rows use #f1f5fa, and of those only the third row is unmarked, so No appears once
    // with that colour.
    EXPECT_EQ(html.count("#f1f5fa\">No<"), 1);
    EXPECT_FALSE(html.contains("Folder"));
}

TEST_F(ResultExportTest, WriteErrorsAndUncreatableFilesRaise)
{
    using Writer = std::function<void(QIODevice &)>;
    const std::pair<const char *, Writer> writers[] = {
        {"csv", [&](QIODevice &d) { WriteResultCsv(d, list); }},
        {"text", [&](QIODevice &d) { WriteResultText(d, list); }},
        {"html", [&](QIODevice &d) { WriteResultHtml(d, list, {}); }},
    };
    for (const auto &[what, write] : writers) {
        // Capacity 0 fails at the first write and capacity 40 fails partway through the output.
        for (const qint64 capacity : {qint64(0), qint64(40)}) {
            SCOPED_TRACE(std::string(what) + " " + std::to_string(capacity));
            FailingDevice device(capacity);
            try {
                write(device);
                FAIL() << "no error";
            } catch (const TKError &e) {
                EXPECT_EQ(e.message(), "Error in writing data");
            }
        }
    }
    // The target sits below a regular file, so no file can be created there.
    const QString blocked = dir.write("plain", "x") + "/r.csv";
    EXPECT_THROW(ExportResultAsCsv(blocked, list), TKError);
    EXPECT_THROW(ExportResultAsText(blocked, list), TKError);
    EXPECT_THROW(ExportResultAsHtml(blocked, list), TKError);
}
