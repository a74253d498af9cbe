/*
 * Checks the operation log: how each added line is stamped with date and time, how the line limit
 * trims old lines, that a disabled log still takes loaded lines, and how the log is exported as
 * UTF-16 text with a byte order mark and CRLF endings. A harness pins the log's clock and locale
 * so stamps are predictable. A device that accepts only a few bytes drives the write-error path.
 */
#include "fileops/OperationLog.h"

#include "ResultRowsFixture.h"
#include "TestEnv.h"
#include "foundation/ApplicationOption.h"
#include "foundation/Error.h"
#include "platform/PathCodec.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QDateTime fixedNow(QDate(2024, 3, 5), QTime(13, 4, 9));

struct LogHarness
{
    TKApplicationOption option;
    // Built from the address of option, so option must stay declared above it, because members are
    // constructed in declaration order.
    TformLog log{&option};
    LogHarness()
    {
        // Every stamp then reads the fixed time, so expected lines can be written out literally;
        // for example, 13:04:09 shows as 1:04:09 PM in the US English locale set next.
        log.setClock([] { return fixedNow; });
        log.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }
};

// Takes at most `capacity` bytes, then fails.
class LimitedDevice : public QIODevice
{
public:
    explicit LimitedDevice(qint64 capacity) : m_capacity(capacity) { open(QIODevice::WriteOnly); }
    QByteArray data;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *bytes, qint64 len) override
    {
        // Accepts only what still fits: with capacity 10 and 8 bytes stored, a 5-byte write takes
        // 3. Once the device is full, or from the start with capacity 0, every write returns -1.
        const qint64 take = qMin(len, m_capacity - qint64(data.size()));
        if (take <= 0)
            return -1;
        data.append(bytes, take);
        return take;
    }

private:
    qint64 m_capacity;
};

QByteArray utf16le(const QString &text)
{
    QByteArray out;
    // Iterates UTF-16 code units, so a character outside the basic plane comes out as its two
    // surrogates, each low byte first.
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

TEST(OperationLog, Stamps)
{
    struct Case
    {
        bool date;
        bool time;
        QString line;
    };
    const Case cases[] = {
        {true, true, "[3/5/24 1:04:09 PM] Delete /a"},
        {true, false, "[3/5/24] Delete /a"},
        {false, true, "[1:04:09 PM] Delete /a"},
        {false, false, "Delete /a"},
    };
    for (const Case &c : cases) {
        LogHarness h;
        h.option.logWriteDate = c.date;
        h.option.logWriteTime = c.time;
        h.log.Add("Delete /a");
        EXPECT_EQ(h.log.lines(), QStringList({c.line}));
    }
}

TEST(OperationLog, StampUsesTheLocaleFormatsWithoutTimeZone)
{
    LogHarness h;
    h.log.setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(h.log.Stamp(fixedNow), "[05.03.24 13:04:09] ");
}

TEST(OperationLog, LimitDropsOneOldLinePerAdd)
{
    struct Case
    {
        qint32 limit;
        int loaded;
        int adds;
        QStringList last;
        int size;
    };
    const Case cases[] = {
        {3, 0, 4, {"2", "3", "4"}, 3},
        {0, 0, 5, {"1", "2", "3", "4", "5"}, 5},
        {-1, 0, 5, {"1", "2", "3", "4", "5"}, 5}, // negative counts as no limit
        {3, 10, 2, {"1", "2"}, 10},               // a longer loaded log stays that long
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        LogHarness h;
        h.option.logWriteDate = h.option.logWriteTime = false;
        h.option.logLimitNumber = c.limit;
        // Loaded lines bypass the limit. In the last case ten lines are loaded against a limit of
        // 3, and each of the two adds drops just one line, so the size stays 10 and the tail is 1,
        // 2.
        for (int i = 0; i < c.loaded; ++i)
            h.log.AddRaw(QString("loaded %1").arg(i));
        for (int i = 1; i <= c.adds; ++i)
            h.log.Add(QString::number(i));
        EXPECT_EQ(h.log.count(), c.size);
        // Compares only the newest lines, taken from the end of the log.
        EXPECT_EQ(h.log.lines().mid(h.log.count() - c.last.size()), c.last);
    }
}

TEST(OperationLog, DisabledLogTakesOnlyLoadedLines)
{
    LogHarness h;
    h.option.logEnabled = false;
    h.log.Add("Delete /a");
    h.log.AddRaw("[1/1/20] loaded");
    EXPECT_EQ(h.log.lines(), QStringList({"[1/1/20] loaded"}));
    h.log.Clear();
    EXPECT_EQ(h.log.count(), 0);
}

TEST(OperationLog, ExportWritesUtf16WithMarkAndCrLf)
{
    TestDir dir;
    LogHarness h;
    const QString file = dir.file("KMCLog.txt");
    ASSERT_TRUE(h.log.ExportToTxt(file));
    // An empty log still writes the two-byte byte order mark.
    EXPECT_EQ(TestDir::read(file), QByteArray("\xFF\xFE", 2));

    h.option.logWriteDate = h.option.logWriteTime = false;
    const QString wide = QStringLiteral("Delete /d/\u65E5\u672C \U0001F600.txt");
    h.log.Add(wide);
    h.log.AddRaw("two");
    ASSERT_TRUE(h.log.ExportToTxt(file));
    // Every line, the last one included, ends in CRLF.
    EXPECT_EQ(TestDir::read(file), QByteArray("\xFF\xFE", 2) + utf16le(wide + "\r\ntwo\r\n"));
}

TEST(OperationLog, ExportThatCannotCreateTheFile)
{
    TestDir dir;
    LogHarness h;
    h.log.AddRaw("x");
    EXPECT_FALSE(h.log.ExportToTxt(dir.file("missing/KMCLog.txt")));
    EXPECT_FALSE(h.log.ExportToTxt(dir.mkdir("folder")));
    EXPECT_FALSE(h.log.ExportToTxt(PathCodec::decode(QByteArray(dir.path().toUtf8() + "/l\xFF.txt"))));
    // No failed export leaves a file behind; the folder made above is not listed because only
    // files are asked for.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(OperationLog, WriteErrorIsRaised)
{
    LogHarness h;
    h.log.AddRaw("a line long enough");
    // Every capacity is shorter than the output, so each write ends with the device refusing
    // bytes.
    for (qint64 capacity : {0, 1, 2, 10}) {
        LimitedDevice device(capacity);
        try {
            h.log.WriteTo(device);
            ADD_FAILURE() << "no error at capacity " << capacity;
        } catch (const TKError &e) {
            EXPECT_EQ(e.message(), "Error in writing data");
        }
    }
}

} // namespace
