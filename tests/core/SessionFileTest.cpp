/*
 * Checks the session file. WriteSession and SaveSession write a 13-byte signature followed by
 * three sections, each with a 30-byte zero-padded name and a 64-bit little-endian length; the
 * sections hold the XML criteria and statistics, the result rows, and the log. ReadSession and
 * LoadSession read them back into a TSessionLoad, with ok, an error text and, once the XML is
 * read, a session. The helpers here build that layout by hand, so the tests check it
 * independently, and they patch or cut it to check the refusals.
 */
#include "persistence/SessionFile.h"

#include "../fuzz/LoadSessionFuzzOne.h"
#include "FailingDevice.h"
#include "LocaleGuard.h"
#include "TestEnv.h"
#include "foundation/Error.h"
#include "platform/PathCodec.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Every SessionFileTest uses this locale unless a test sets another, so decimal values are written
// with a point.
const QLocale usLocale(QLocale::English, QLocale::UnitedStates);

// Returns the bytes of value in little-endian order, whatever the host order.
template <typename T> QByteArray le(T value)
{
    QByteArray out(sizeof(T), Qt::Uninitialized);
    qToLittleEndian<T>(value, out.data());
    return out;
}

// Writes a 32-bit count of UTF-16 code units, then each unit in two little-endian bytes. A
// character outside the BMP counts as 2.
QByteArray wide(const QString &text)
{
    QByteArray out = le<qint32>(qint32(text.size()));
    for (const QChar c : text)
        out += le<quint16>(c.unicode());
    return out;
}

// The name is padded with zeros to 30 bytes and followed by the 64-bit length, 38 bytes in all.
// This is where offsets 43 and 51 in the tests come from: 13 + 30 and 13 + 38. The name must be at
// most 30 characters.
QByteArray sectionHeader(const char *name, qint64 length)
{
    QByteArray header(name);
    header.append(QByteArray(30 - header.size(), '\0'));
    return header + le<qint64>(length);
}

// After the path come 8 bytes of size, 4 of time, 1 of state and 4 of group number, so each row
// carries 17 fixed bytes.
QByteArray rowBytes(const QString &path, qint64 size, quint32 time, quint8 state, qint32 group)
{
    return wide(path) + le<qint64>(size) + le<quint32>(time) + QByteArray(1, char(state)) + le<qint32>(group);
}

// A whole file from its three payloads, as the layout prescribes.
QByteArray assemble(const QByteArray &xml, const QByteArray &rows, qint64 rowCount, const QStringList &log)
{
    // The result payload is a 21-byte tag, the 64-bit row count and the rows, and the section
    // length covers all three.
    const QByteArray result = QByteArray("mirrorcull2.0 Content") + le<qint64>(rowCount) + rows;
    // The log payload is a 64-bit line count followed by the lines.
    QByteArray history = le<qint64>(log.size());
    for (const QString &line : log)
        history += wide(line);
    return QByteArray("mirrorcull2.0") + sectionHeader("search", xml.size()) + xml +
           sectionHeader("result", result.size()) + result + sectionHeader("history", history.size()) +
           history;
}

QByteArray toBytes(const TSession &session)
{
    // WriteSession writes to any QIODevice, so a buffer captures the exact bytes without touching
    // the disk.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteSession(buffer, session);
    return buffer.data();
}

// The reading counterpart: the bytes become a read-only buffer.
TSessionLoad fromBytes(const QByteArray &bytes, bool deleteIfNoPair = false)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadSession(buffer, deleteIfNoPair);
}

// Builds one row. It is unmarked and shown unless told otherwise.
TNodeDataResult row(const QString &path, qint64 size, quint32 time, qint32 group, bool checked = false,
                    bool shown = true)
{
    TNodeDataResult r;
    r.path = path;
    r.size = size;
    r.time = time;
    r.groupId = group;
    r.checked = checked;
    r.shown = shown;
    return r;
}

// The bytes that follow the XML section of a file written by WriteSession.
QByteArray afterXml(const QByteArray &file)
{
    // The XML length sits right after the signature and the 30-byte name, and the section data
    // starts 38 bytes after the signature.
    const qint64 xmlLength = qFromLittleEndian<qint64>(file.constData() + 13 + 30);
    return file.mid(13 + 38 + xmlLength);
}

QByteArray replaceXml(const QByteArray &file, const QByteArray &xml)
{
    // Swaps in another XML section with a matching length, keeping the rows and log byte for byte.
    return QByteArray("mirrorcull2.0") + sectionHeader("search", xml.size()) + xml + afterXml(file);
}

QString nonUtf8Name()
{
    // Raw bytes that are not valid UTF-8, carried through PathCodec so that encode gives them back
    // for system calls.
    return PathCodec::decode(QByteArray("raw-\xff\xfe-name"));
}

class SessionFileTest : public ::testing::Test
{
protected:
    // A session with something in every field: non-default criteria, statistics past 4 GiB, rows
    // with marks, a hidden row, non-ASCII, non-BMP and non-UTF-8 paths, and a log.
    void fill(TSession &s)
    {
        TSearchCriteria &c = s.searchCriteria;
        c.isSearchReadOnly = false;
        c.isSearchHidden = true;
        c.isSearchSystem = true;
        c.isExcludeSysFolder = false;
        c.isSkipZeroFile = false;
        // A 6 GiB maximum and a fractional date check that 64-bit and decimal values pass through
        // the XML.
        c.minFileSize = 17;
        c.maxFileSize = 6LL << 30;
        c.minFileDate = 43845.25;
        c.maxFileDate = 45000.0;
        c.isCompareFilename = true;
        c.isCompareFileExt = true;
        c.isCompareFileDate = true;
        c.isCompareFileContent = false;
        c.isCompareFileSize = false;
        c.isSavenShut = true;
        c.isForceShutdown = true;
        c.isImmediateSearch = false;
        c.isSearchFinish = true;

        // This folder is created with a system call on the encoded bytes, since its name is
        // reachable only through PathCodec::encode.
        const QString odd = dir.path() + u'/' + nonUtf8Name();
        ASSERT_EQ(::mkdir(PathCodec::encode(odd).constData(), 0700), 0);
        // The folder names carry XML special characters, a non-ASCII letter, bytes that are not
        // UTF-8 and a non-BMP character.
        s.inputs.folders = {dir.mkdir(QStringLiteral("Fotos & <Ärger> \"x\"")), odd,
                            dir.mkdir(QString::fromUtf8("emoji-\xF0\x9F\x98\x80"))};
        s.inputs.fileTypes = {QStringLiteral("*.JPG"), QStringLiteral("*.PNG")};
        s.inputs.searchAllFile = false;

        // Space figures past 4 GiB and fractional times check that 64-bit and decimal values
        // survive the XML.
        TInfo &i = s.searchInfo;
        i.DeletedFile = 3;
        i.DeletedSpace = (5LL << 30) + 7;
        i.MovedFile = 2;
        i.MovedSpace = 4294967296LL;
        i.SrcTotalFile = 123456;
        i.SrcTotalSpace = 9000000000000LL;
        i.SrcTotalGroup = 2;
        i.SrcResTotalFile = 5;
        i.SrcResTotalSpace = (10LL << 30) + 5;
        i.SrcResWastedSpace = 1LL << 33;
        i.SrcResBiggestFileSize = (5LL << 30) + 1;
        i.SrcResSmallesFileSize = 1;
        i.SrcStartTime = 45356.5890625;
        i.SrcFinishTime = 45357.0123456789;

        // The rows span groups 4 and 9 and include marks, a hidden row whose path is not UTF-8,
        // sizes past 4 GiB and a time of 0xFFFFFFFF.
        s.results = {
            row(QString::fromUtf8("/data/caf\xC3\xA9/\xE4\xB8\xAD\xE6\x96\x87.txt"), 5LL << 30, 0x58A16C21u,
                4, true),
            row(QString::fromUtf8("/data/\xF0\x9F\x98\x80/smile.txt"), 5LL << 30, 0x58A16C22u, 4),
            row(dir.path() + u'/' + nonUtf8Name(), 1, 0x21u, 9, false, false),
            row(QStringLiteral("/data/b"), 1, 0, 9, true, false),
            row(QStringLiteral("/data/c"), 1, 0xFFFFFFFFu, 9, true),
        };
        // The log holds an empty line and a line that is not UTF-8.
        s.log = {QStringLiteral("2024-03-05 10:00:00 Deleted /data/x"),
                 QString::fromUtf8("\xF0\x9F\x98\x80 moved"), QString(), nonUtf8Name()};
    }

    // Qt's own removal of the temp folder cannot name entries that are not UTF-8.
    void TearDown() override
    {
        // Removes both the folder fill creates and the session file one test names with the same
        // bytes. Whichever call does not fit the entry just fails, and its result is ignored.
        for (const QString &name : {nonUtf8Name(), nonUtf8Name() + QStringLiteral(".mcs")}) {
            const QByteArray native = PathCodec::encode(dir.path() + u'/' + name);
            ::rmdir(native.constData());
            ::unlink(native.constData());
        }
    }

    // dir is the temporary folder for the test's files, and locale pins usLocale for the test's
    // duration.
    TestDir dir;
    LocaleGuard locale{usLocale};
};

void expectSameRows(const TResultList &actual, const TResultList &expected)
{
    // Loaded rows must match on every stored field. shown comes back true and imageIndex and
    // thumbId come back -1 whatever was saved, since the row layout holds only path, size, time,
    // state and group.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].path, expected[i].path);
        EXPECT_EQ(actual[i].size, expected[i].size);
        EXPECT_EQ(actual[i].time, expected[i].time);
        EXPECT_EQ(actual[i].groupId, expected[i].groupId);
        EXPECT_EQ(actual[i].checked, expected[i].checked);
        EXPECT_TRUE(actual[i].shown);
        EXPECT_EQ(actual[i].imageIndex, -1);
        EXPECT_EQ(actual[i].thumbId, -1);
    }
}

} // namespace

TEST_F(SessionFileTest, RoundTripKeepsEveryPartOfTheSession)
{
    TSession saved;
    fill(saved);
    const QString file = dir.file(QStringLiteral("session.mcs"));
    // SaveSession writes to disk and LoadSession reads back with pruning on. Groups 4 and 9 hold
    // two and three rows, so nothing is pruned.
    SaveSession(file, saved);

    const TSessionLoad load = LoadSession(file, true);
    ASSERT_TRUE(load.ok) << qPrintable(load.error);
    ASSERT_TRUE(load.session);
    const TSession &s = *load.session;
    // Criteria, inputs and log are compared as wholes.
    EXPECT_EQ(s.searchCriteria, saved.searchCriteria);
    EXPECT_EQ(s.inputs, saved.inputs);
    EXPECT_EQ(s.log, saved.log);
    expectSameRows(s.results, saved.results);
    // Bands are recomputed over the rows, which all show again.
    EXPECT_TRUE(s.results[0].colorBand);
    EXPECT_FALSE(s.results[2].colorBand);

    const TInfo &i = s.searchInfo;
    const TInfo &o = saved.searchInfo;
    EXPECT_EQ(i.DeletedFile, o.DeletedFile);
    EXPECT_EQ(i.DeletedSpace, o.DeletedSpace);
    EXPECT_EQ(i.MovedFile, o.MovedFile);
    EXPECT_EQ(i.MovedSpace, o.MovedSpace);
    // SrcTotalFile and SrcTotalSpace are read through load().
    EXPECT_EQ(i.SrcTotalFile.load(), o.SrcTotalFile.load());
    EXPECT_EQ(i.SrcTotalSpace.load(), o.SrcTotalSpace.load());
    EXPECT_EQ(i.SrcTotalGroup, o.SrcTotalGroup);
    EXPECT_EQ(i.SrcResTotalFile, o.SrcResTotalFile);
    EXPECT_EQ(i.SrcResTotalSpace, o.SrcResTotalSpace);
    EXPECT_EQ(i.SrcResWastedSpace, o.SrcResWastedSpace);
    EXPECT_EQ(i.SrcResBiggestFileSize, o.SrcResBiggestFileSize);
    EXPECT_EQ(i.SrcResSmallesFileSize, o.SrcResSmallesFileSize);
    EXPECT_DOUBLE_EQ(i.SrcStartTime, o.SrcStartTime);
    EXPECT_DOUBLE_EQ(i.SrcFinishTime, o.SrcFinishTime);
}

TEST_F(SessionFileTest, SingleRowGroupsArePrunedOnlyWhenAsked)
{
    TSession saved;
    // Groups 2 and 4 hold one row each, and group 4's row is hidden when saved.
    saved.results = {row("/a1", 1, 0, 1), row("/a2", 1, 0, 1), row("/b1", 2, 0, 2),
                     row("/c1", 3, 0, 3), row("/c2", 3, 0, 3), row("/d1", 4, 0, 4, false, false)};
    const QByteArray bytes = toBytes(saved);

    // With pruning, the single rows go whether they were shown or not.
    const TSessionLoad pruned = fromBytes(bytes, true);
    ASSERT_TRUE(pruned.ok);
    QStringList paths;
    for (const TNodeDataResult &r : pruned.session->results)
        paths << r.path;
    EXPECT_EQ(paths, QStringList({"/a1", "/a2", "/c1", "/c2"}));

    // Without pruning, all six rows load.
    const TSessionLoad kept = fromBytes(bytes, false);
    ASSERT_TRUE(kept.ok);
    EXPECT_EQ(kept.session->results.size(), 6u);
}

TEST_F(SessionFileTest, BinarySectionsFollowTheLayoutByteForByte)
{
    TSession s;
    // The first row is marked. The second is hidden and has an unknown size.
    s.results = {row(QString::fromUtf8("/a/\xC3\xA9"), 5, 0x12345678u, 7, true),
                 row(QString::fromUtf8("/\xF0\x9F\x98\x80"), -1, 0, 7, false, false)};
    s.log = {QStringLiteral("x"), QString()};
    const QByteArray file = toBytes(s);

    ASSERT_TRUE(file.startsWith("mirrorcull2.0search"));
    // The section name is followed by zero bytes up to its 30.
    EXPECT_EQ(file.mid(13, 30), QByteArray("search") + QByteArray(24, '\0'));
    const qint64 xmlLength = qFromLittleEndian<qint64>(file.constData() + 43);
    const QByteArray xml = file.mid(51, xmlLength);
    // The marked row is written with state 2 and the unmarked one with 0. The hidden flag is not
    // stored, so the hidden row's bytes are those of any unmarked row. The size -1 is written as
    // it is.
    const QByteArray rows = rowBytes(QString::fromUtf8("/a/\xC3\xA9"), 5, 0x12345678u, 2, 7) +
                            rowBytes(QString::fromUtf8("/\xF0\x9F\x98\x80"), -1, 0, 0, 7);
    // Only the XML is taken from the file itself; every other byte must equal the hand-built
    // layout.
    EXPECT_EQ(file, assemble(xml, rows, 2, s.log));
    // The non-BMP character is stored as its two UTF-16 code units.
    EXPECT_TRUE(file.contains(QByteArray::fromHex("3dd800de")));
}

TEST_F(SessionFileTest, XmlHoldsTheElementTreeInOrder)
{
    TSession s;
    fill(s);
    const QByteArray file = toBytes(s);
    // The XML section is parsed as a DOM tree, so element names and order can be checked.
    const qint64 xmlLength = qFromLittleEndian<qint64>(file.constData() + 43);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(file.mid(51, xmlLength)));

    auto childNames = [](const QDomElement &e) {
        QStringList names;
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            names << c.tagName();
        return names;
    };
    const QDomElement root = doc.documentElement();
    // The root holds search and then result.
    EXPECT_EQ(root.tagName(), "cp2x_3_file");
    EXPECT_EQ(childNames(root), QStringList({"search", "result"}));
    const QDomElement search = root.firstChildElement("search");
    EXPECT_EQ(childNames(search), QStringList({"parameter", "folder"}));
    const QDomElement param = search.firstChildElement("parameter");
    // The parameter elements must appear in exactly this order, with the case of each name kept as
    // listed.
    EXPECT_EQ(childNames(param),
              QStringList({"isSearchFinish", "minfilesize", "maxfilesize", "minfiledate", "maxfiledate",
                           "issearchhidden", "issearchreadonly", "isSearchSystem", "isExcludeSysFolder",
                           "isSkipZeroFile", "isCompareFilename", "isCompareFileExt", "isCompareFileDate",
                           "isCompareFileContent", "isCompareFileSize", "isSavenShut", "isForceShutdown",
                           "isImmediateSearch", "searchMode"}));
    // 6 GiB is written in full. Dates use the locale's decimal point, and a whole number is
    // written without a fraction. Booleans are 0 or 1, and searchMode is present but empty.
    EXPECT_EQ(param.firstChildElement("maxfilesize").text(), "6442450944");
    EXPECT_EQ(param.firstChildElement("minfiledate").text(), "43845.25");
    EXPECT_EQ(param.firstChildElement("maxfiledate").text(), "45000");
    EXPECT_EQ(param.firstChildElement("issearchreadonly").text(), "0");
    EXPECT_EQ(param.firstChildElement("isSearchFinish").text(), "1");
    EXPECT_TRUE(param.firstChildElement("searchMode").text().isEmpty());

    const QDomElement folders = search.firstChildElement("folder");
    EXPECT_EQ(childNames(folders), QStringList({"item", "item", "item"}));
    const QDomElement item = folders.firstChildElement("item");
    EXPECT_EQ(childNames(item), QStringList({"folder", "filetype", "issearchallfile"}));
    // There is one item per folder. The file types are joined with a semicolon after each, and
    // issearchallfile is 0 because searchAllFile was false.
    EXPECT_EQ(item.firstChildElement("folder").text(), s.inputs.folders[0]);
    EXPECT_EQ(item.firstChildElement("filetype").text(), "*.JPG;*.PNG;");
    EXPECT_EQ(item.firstChildElement("issearchallfile").text(), "0");

    const QDomElement result = root.firstChildElement("result");
    EXPECT_EQ(childNames(result),
              QStringList({"DeletedFile", "DeletedSpace", "MovedFile", "MovedSpace", "SrcTotalFile",
                           "SrcTotalSpace", "SrcTotalGroup", "SrcResTotalFile", "SrcResTotalSpace",
                           "SrcResWastedSpace", "SrcResBiggestFileSize", "SrcResSmallesFileSize",
                           "SrcStartTime", "SrcFinishTime"}));
    // 5 GiB + 7 is written in full, and the times keep all their digits, so the round trip
    // preserves them.
    EXPECT_EQ(result.firstChildElement("DeletedSpace").text(), "5368709127");
    EXPECT_EQ(result.firstChildElement("SrcStartTime").text(), "45356.5890625");
    EXPECT_EQ(result.firstChildElement("SrcFinishTime").text(), "45357.0123456789");
}

TEST_F(SessionFileTest, NoFolderChosenGivesAnEmptyFolderElement)
{
    TSession s;
    const QByteArray file = toBytes(s);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(file.mid(51, qFromLittleEndian<qint64>(file.constData() + 43))));
    const QDomElement folder = doc.documentElement().firstChildElement("search").firstChildElement("folder");
    ASSERT_FALSE(folder.isNull());
    // An empty session still writes the folder element, with no children.
    EXPECT_FALSE(folder.hasChildNodes());
}

TEST_F(SessionFileTest, EveryTruncationIsRefusedAndKeepsTheRowsReadBeforeTheCut)
{
    TSession saved;
    // Four rows in two groups and a two-line log, with isSearchFinish set so a partial load can be
    // seen to have read the XML.
    saved.results = {row("/g1/a", 10, 1, 1, true), row("/g1/b", 10, 2, 1), row("/g2/a", 20, 3, 2),
                     row("/g2/b", 20, 4, 2, true)};
    saved.log = {QStringLiteral("first"), QStringLiteral("second")};
    saved.searchCriteria.isSearchFinish = true;
    const QByteArray full = toBytes(saved);
    const qint64 xmlEnd = 51 + qFromLittleEndian<qint64>(full.constData() + 43);
    // Offsets at which each row and each log line is complete.
    QList<qint64> rowEnds, lineEnds;
    // The first row starts after the result header (38 bytes), the 21-byte tag and the 8-byte
    // count. Each row then takes 4 + 2 × path length + 17 bytes. After the history header (38) and
    // its count (8), each line takes 4 + 2 × its length.
    qint64 at = xmlEnd + 38 + 21 + 8;
    for (const TNodeDataResult &r : saved.results)
        rowEnds << (at += 4 + 2 * r.path.size() + 17);
    at += 38 + 8;
    for (const QString &line : saved.log)
        lineEnds << (at += 4 + 2 * line.size());
    // The computed end must equal the file size, which confirms the offsets above.
    ASSERT_EQ(at, full.size());

    // Every offset in memory; a few through a real file, which is only a different opener.
    const QString path = dir.file(QStringLiteral("cut.mcs"));
    // The file cuts fall at 0, inside the signature, one byte short of the XML end, inside the
    // result tag, inside the third row, one byte short of the end and at the full size.
    const QList<qint64> fileCuts = {0,          12, xmlEnd - 1, xmlEnd + 40, rowEnds[1] + 3, full.size() - 1,
                                    full.size()};
    // Every prefix of the file, from 0 bytes to the whole, is tried as a cut.
    for (qint64 cut = 0; cut <= full.size(); ++cut) {
        SCOPED_TRACE(cut);
        TSessionLoad load;
        if (fileCuts.contains(cut)) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(full.left(cut));
            f.close();
            load = LoadSession(path, false);
        } else {
            load = fromBytes(full.left(cut));
        }
        // Only the whole file loads.
        if (cut == full.size()) {
            ASSERT_TRUE(load.ok);
            expectSameRows(load.session->results, saved.results);
            EXPECT_EQ(load.session->log, saved.log);
            continue;
        }
        // Every shorter prefix is refused with the same message.
        ASSERT_FALSE(load.ok);
        EXPECT_EQ(load.error, "Invalid file format");
        // Before the XML is complete, no session comes back at all.
        if (cut < xmlEnd) {
            EXPECT_FALSE(load.session);
            continue;
        }
        ASSERT_TRUE(load.session);
        // Counts the rows and lines that ended at or before the cut; a half-read one is not kept.
        const auto complete = [cut](const QList<qint64> &ends) {
            return std::size_t(std::count_if(ends.begin(), ends.end(), [cut](qint64 e) { return e <= cut; }));
        };
        EXPECT_EQ(load.session->results.size(), complete(rowEnds));
        EXPECT_EQ(std::size_t(load.session->log.size()), complete(lineEnds));
        // The XML values stay in the partial session.
        EXPECT_TRUE(load.session->searchCriteria.isSearchFinish);
    }
}

TEST_F(SessionFileTest, HostileOrDamagedFilesAreRefusedWithoutHugeAllocations)
{
    TSession s;
    s.results = {row("/a", 1, 0, 1), row("/b", 1, 0, 1)};
    s.log = {QStringLiteral("line")};
    const QByteArray good = toBytes(s);
    const qint64 xmlLength = qFromLittleEndian<qint64>(good.constData() + 43);
    const QByteArray xml = good.mid(51, xmlLength);
    // Both rows are unmarked, in group 1. The assertion checks that the hand-built layout matches
    // before it is patched.
    const QByteArray rows = rowBytes("/a", 1, 0, 0, 1) + rowBytes("/b", 1, 0, 0, 1);
    ASSERT_EQ(good, assemble(xml, rows, 2, s.log));
    // The row count follows the XML, the result header and the 21-byte tag, and the first path's
    // length comes 8 bytes later.
    const qint64 rowCountAt = 51 + xmlLength + 38 + 21;
    const qint64 firstPathAt = rowCountAt + 8;

    // Overwrites bytes at an offset in a copy of the good file, keeping its length.
    auto patched = [&](qint64 offset, const QByteArray &bytes) {
        QByteArray out = good;
        out.replace(offset, bytes.size(), bytes);
        return out;
    };
    // 100,000 nested open tags.
    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    // Each case names the damage, the bytes, whether a session comes back and how many rows it
    // holds.
    struct Case
    {
        const char *what;
        QByteArray file;
        bool reachesRows; // the XML was read, so a fresh session exists
        std::size_t rowsRead;
    };
    // In the cases up to the empty XML section, the XML is never accepted, so no session comes
    // back. From the row count on, the XML was read and the session holds the rows read before the
    // damage. A huge count or one too many reads both real rows before failing, while a negative
    // count reads none.
    const Case cases[] = {
        {"empty file", QByteArray(), false, 0},
        {"other signature", patched(0, "mirrorcull1.0"), false, 0},
        {"signature only", good.left(13), false, 0},
        {"xml length past the end", patched(43, le<qint64>(good.size())), false, 0},
        {"xml length huge", patched(43, le<qint64>(qint64(1) << 62)), false, 0},
        {"xml length negative", patched(43, le<qint64>(-5)), false, 0},
        {"xml not well-formed", assemble("<cp2x_3_file><search>", rows, 2, s.log), false, 0},
        {"xml nested too deep", assemble(deep, rows, 2, s.log), false, 0},
        {"xml section empty", assemble(QByteArray(), rows, 2, s.log), false, 0},
        {"row count huge", patched(rowCountAt, le<qint64>(qint64(1) << 62)), true, 2},
        {"row count negative", patched(rowCountAt, le<qint64>(-1)), true, 0},
        {"row count one too many", patched(rowCountAt, le<qint64>(3)), true, 2},
        {"path length huge", patched(firstPathAt, le<qint32>(0x7FFFFFFF)), true, 0},
        {"path length negative", patched(firstPathAt, le<qint32>(-2)), true, 0},
        {"log count huge", assemble(xml, rows, 2, {}).chopped(8) + le<qint64>(qint64(1) << 60), true, 2},
        {"log line length huge",
         assemble(xml, rows, 2, {}).chopped(8) + le<qint64>(1) + le<qint32>(0x40000000), true, 2},
        {"no history section", assemble(xml, rows, 2, {}).left(rowCountAt + 8 + rows.size()), true, 2},
    };
    // The log cases drop the zero line count of an empty log with chopped(8) and append a huge
    // count, or one line with a length past the data. The last case ends right after the rows.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TSessionLoad load = fromBytes(c.file);
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(load.error, "Invalid file format");
        // A session exists exactly when the XML was read.
        ASSERT_EQ(bool(load.session), c.reachesRows);
        if (load.session) {
            EXPECT_EQ(load.session->results.size(), c.rowsRead);
        }
    }
}

TEST_F(SessionFileTest, NonRegularFilesAreRefused)
{
    // A named pipe, a folder and a missing path must each be refused with no session.
    const QString fifo = dir.file(QStringLiteral("pipe.mcs"));
    ASSERT_EQ(::mkfifo(PathCodec::encode(fifo).constData(), 0600), 0);
    const QString cases[] = {fifo, dir.mkdir(QStringLiteral("folder.mcs")),
                             dir.file(QStringLiteral("missing.mcs"))};
    for (const QString &path : cases) {
        SCOPED_TRACE(path.toStdString());
        const TSessionLoad load = LoadSession(path, true);
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(load.error, "Invalid file format");
        EXPECT_FALSE(load.session);
    }
}

TEST_F(SessionFileTest, AFileNamedWithBytesThatAreNotUtf8Loads)
{
    TSession saved;
    saved.results = {row("/a", 1, 0, 1), row("/b", 1, 0, 1)};
    // The session file's name carries the same bytes that are not UTF-8, and TearDown removes it.
    const QString file = dir.path() + u'/' + nonUtf8Name() + QStringLiteral(".mcs");
    const QByteArray bytes = toBytes(saved);
    {
        // Written with fopen on the encoded bytes, so the name on disk is exactly those bytes.
        FILE *fp = ::fopen(PathCodec::encode(file).constData(), "wb");
        ASSERT_NE(fp, nullptr);
        ASSERT_EQ(::fwrite(bytes.constData(), 1, bytes.size(), fp), std::size_t(bytes.size()));
        ::fclose(fp);
    }
    // LoadSession must reach the file from the decoded name.
    const TSessionLoad load = LoadSession(file, true);
    ASSERT_TRUE(load.ok);
    EXPECT_EQ(load.session->results.size(), 2u);
}

TEST_F(SessionFileTest, AnotherRootKeepsTheDefaultsButLoadsRowsAndLog)
{
    TSession saved;
    fill(saved);
    // The XML has a root of another name, with parameter and result elements inside that must not
    // be taken.
    const QByteArray file = replaceXml(
        toBytes(saved), "<?xml version=\"1.0\"?><other><search><parameter><minfilesize>99</minfilesize>"
                        "</parameter></search><result><DeletedFile>4</DeletedFile></result></other>");
    const TSessionLoad load = fromBytes(file);
    ASSERT_TRUE(load.ok);
    // Criteria, inputs and statistics stay at their defaults, but the rows and log after the XML
    // still load.
    EXPECT_EQ(load.session->searchCriteria, TSearchCriteria());
    EXPECT_EQ(load.session->inputs, TSearchInputs());
    EXPECT_EQ(load.session->searchInfo.DeletedFile, 0);
    EXPECT_EQ(load.session->results.size(), saved.results.size());
    EXPECT_EQ(load.session->log, saved.log);
}

TEST_F(SessionFileTest, ValuesThatDoNotParseAreSkippedOneByOne)
{
    TSession saved;
    saved.results = {row("/a", 1, 0, 1), row("/b", 1, 0, 1)};
    // Written as UTF-8 without a declaration, as other writers of the format do.
    const QByteArray xml = "<cp2x_3_file><search><parameter>"
                           "<minfilesize>abc</minfilesize><maxfilesize>77</maxfilesize>"
                           "<issearchhidden>x</issearchhidden><isCompareFileDate>1</isCompareFileDate>"
                           "<isSkipZeroFile>0</isSkipZeroFile><isCompareFileContent>5</isCompareFileContent>"
                           "<minfiledate>1e999x</minfiledate><maxfiledate>44000.5</maxfiledate>"
                           "<isSearchFinish>99999999999</isSearchFinish>"
                           "</parameter></search><result>"
                           "<DeletedFile>1.5</DeletedFile><MovedFile>3</MovedFile>"
                           "<DeletedSpace>5368709120</DeletedSpace><SrcTotalFile>5368709120</SrcTotalFile>"
                           "<SrcStartTime></SrcStartTime><SrcFinishTime>44000.25</SrcFinishTime>"
                           "</result></cp2x_3_file>";
    // A fresh session supplies the default start time, which an empty value keeps.
    TSession fresh;
    const TSessionLoad load = fromBytes(replaceXml(toBytes(saved), xml));
    ASSERT_TRUE(load.ok);
    const TSearchCriteria &c = load.session->searchCriteria;
    // Each element that does not parse keeps its default, and the next is still read: abc leaves
    // 0, x leaves false, 1e999x leaves -1 and 1.5 is no count. A non-zero integer such as 5 reads
    // as true, and 0 reads as false.
    EXPECT_EQ(c.minFileSize, 0);
    EXPECT_EQ(c.maxFileSize, 77);
    EXPECT_FALSE(c.isSearchHidden);
    EXPECT_TRUE(c.isCompareFileDate);
    EXPECT_FALSE(c.isSkipZeroFile);
    EXPECT_TRUE(c.isCompareFileContent);
    EXPECT_EQ(c.minFileDate, -1.0);
    EXPECT_EQ(c.maxFileDate, 44000.5);
    EXPECT_FALSE(c.isSearchFinish); // out of the 32-bit range
    const TInfo &i = load.session->searchInfo;
    EXPECT_EQ(i.DeletedFile, 0);
    EXPECT_EQ(i.MovedFile, 3);
    // A space figure takes the 64-bit value 5368709120, which the 32-bit SrcTotalFile refuses.
    EXPECT_EQ(i.DeletedSpace, 5368709120LL);
    EXPECT_EQ(i.SrcTotalFile.load(), 0); // a count is 32-bit
    // The empty start time stays within 1.0 of a fresh session's value.
    EXPECT_NEAR(i.SrcStartTime, fresh.searchInfo.SrcStartTime, 1.0);
    EXPECT_EQ(i.SrcFinishTime, 44000.25);
}

TEST_F(SessionFileTest, FoldersAndTypesFollowTheItems)
{
    // Two real folders, and a path that does not exist.
    const QString a = dir.mkdir(QStringLiteral("a"));
    const QString b = dir.mkdir(QStringLiteral("b"));
    const QString gone = dir.file(QStringLiteral("gone"));
    // Builds one item element. The tag can be changed to check that any element name is read as an
    // item.
    auto item = [](const QString &folder, const QString &types, const QString &all,
                   const char *tag = "item") {
        return QStringLiteral(
                   "<%1><folder>%2</folder><filetype>%3</filetype><issearchallfile>%4</issearchallfile></%1>")
            .arg(QLatin1String(tag), folder, types, all);
    };
    struct Case
    {
        const char *what;
        QString folderXml;
        TSearchInputs expected;
    };
    // In the first case " *.JPG ; *.png;*.JPG;;*.GIF;" gives *.JPG and *.png: entries are trimmed,
    // the repeated *.JPG is dropped, and the empty field ends the list before *.GIF. Only the last
    // item's types and flag count, and the missing folder is left out. When the final flag is
    // true, the type list comes back empty, even where the last item names *.Y.
    const Case cases[] = {
        {"missing folder skipped, last item wins, list read up to the first empty field",
         item(a, "*.GIF;", "1") + item(gone, "*.GIF;", "1") + item(b, " *.JPG ; *.png;*.JPG;;*.GIF;", "0"),
         {{a, b}, {"*.JPG", "*.png"}, false}},
        {"all types ticked in the last item", item(a, "*.JPG;", "0") + item(b, "", "1"), {{a, b}, {}, true}},
        {"a following element of another name counts as an item",
         item(a, "", "0") + item(b, "*.X;", "0", "other"),
         {{a, b}, {"*.X"}, false}},
        {"no item unticks all types", QString(), {{}, {}, false}},
        {"unreadable flag keeps the previous item's value",
         item(a, "", "1") + item(b, "*.Y;", "yes"),
         {{a, b}, {}, true}},
    };
    TSession saved;
    saved.results = {row("/a", 1, 0, 1), row("/b", 1, 0, 1)};
    const QByteArray base = toBytes(saved);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case wraps its items in a search element with an empty parameter element.
        const QString xml =
            "<cp2x_3_file><search><parameter/><folder>" + c.folderXml + "</folder></search></cp2x_3_file>";
        const TSessionLoad load = fromBytes(replaceXml(base, xml.toUtf8()));
        ASSERT_TRUE(load.ok);
        EXPECT_EQ(load.session->inputs.folders, c.expected.folders);
        EXPECT_EQ(load.session->inputs.fileTypes, c.expected.fileTypes);
        EXPECT_EQ(load.session->inputs.searchAllFile, c.expected.searchAllFile);
    }
}

TEST_F(SessionFileTest, DatesWrittenWithACommaDoNotParseUnderAPoint)
{
    TSession saved;
    fill(saved);
    QByteArray bytes;
    {
        // Written and read under a German locale, the dates carry a comma.
        LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
        bytes = toBytes(saved);
        // Under the same separator the dates come back.
        const TSessionLoad same = fromBytes(bytes);
        ASSERT_TRUE(same.ok);
        EXPECT_EQ(same.session->searchCriteria.minFileDate, 43845.25);
        EXPECT_EQ(same.session->searchInfo.SrcFinishTime, saved.searchInfo.SrcFinishTime);
    }
    // The comma form appears as UTF-16 code units in the XML bytes.
    const QString comma = QStringLiteral("43845,25");
    EXPECT_TRUE(bytes.contains(QByteArray(reinterpret_cast<const char *>(comma.utf16()), comma.size() * 2)));
    // Read under the fixture's US locale, the comma dates do not parse and keep their defaults.
    // 45000 has no separator and still parses, and integer sizes are unaffected.
    const TSessionLoad load = fromBytes(bytes);
    ASSERT_TRUE(load.ok);
    const TSession &s = *load.session;
    TSession fresh;
    EXPECT_EQ(s.searchCriteria.minFileDate, -1.0);
    EXPECT_EQ(s.searchCriteria.maxFileDate, 45000.0); // a whole day has no separator
    EXPECT_NEAR(s.searchInfo.SrcStartTime, fresh.searchInfo.SrcStartTime, 1.0);
    EXPECT_NEAR(s.searchInfo.SrcFinishTime, fresh.searchInfo.SrcFinishTime, 1.0);
    EXPECT_EQ(s.searchInfo.DeletedSpace, saved.searchInfo.DeletedSpace);
    EXPECT_EQ(s.searchCriteria.maxFileSize, saved.searchCriteria.maxFileSize);
    expectSameRows(s.results, saved.results);
}

TEST_F(SessionFileTest, CheckStatesOtherThanMarkedReadAsUnmarked)
{
    // Six rows of one group carry the state bytes 0, 1, 2, 3, 4 and 200.
    const QByteArray rows = rowBytes("/a", 1, 0, 0, 1) + rowBytes("/b", 1, 0, 1, 1) +
                            rowBytes("/c", 1, 0, 2, 1) + rowBytes("/d", 1, 0, 3, 1) +
                            rowBytes("/e", 1, 0, 4, 1) + rowBytes("/f", 1, 0, 200, 1);
    // A bare root element and no log.
    const QByteArray file = assemble("<cp2x_3_file/>", rows, 6, {});
    const TSessionLoad load = fromBytes(file);
    ASSERT_TRUE(load.ok);
    std::string marks;
    for (const TNodeDataResult &r : load.session->results)
        marks += r.checked ? '1' : '0';
    // Only states 2 and 3 read as marked.
    EXPECT_EQ(marks, "001100");
}

TEST_F(SessionFileTest, ControlCharactersInAFolderNameDoNotMakeTheFileUnreadable)
{
    TSession saved;
    saved.searchCriteria.isSearchFinish = true;
    // The second folder's name holds a control character.
    saved.inputs.folders = {dir.mkdir(QStringLiteral("ok")), dir.mkdir(QStringLiteral("bell\x07name"))};
    saved.results = {row("/a", 1, 0, 1), row("/b", 1, 0, 1)};
    const TSessionLoad load = fromBytes(toBytes(saved));
    ASSERT_TRUE(load.ok);
    // The file still loads with its parameters, but only the plain folder comes back.
    EXPECT_TRUE(load.session->searchCriteria.isSearchFinish);
    EXPECT_EQ(load.session->inputs.folders, QStringList{saved.inputs.folders[0]});
}

TEST_F(SessionFileTest, WriteErrorsAndUncreatableFilesRaise)
{
    TSession s;
    fill(s);
    const QByteArray full = toBytes(s);
    // The capacities run from nothing, through the signature, into the first section, to half the
    // file and to one byte short. Each must raise the same error, including a failure on the very
    // last byte.
    for (const qint64 capacity : {qint64(0), qint64(12), qint64(60), full.size() / 2, full.size() - 1}) {
        SCOPED_TRACE(capacity);
        // WriteSession on a device of this capacity must end in an error, not a silent return.
        FailingDevice device(capacity);
        try {
            WriteSession(device, s);
            FAIL() << "no error";
        } catch (const TKError &e) {
            EXPECT_EQ(e.message(), "Error in writing data");
        }
    }

    // An existing file with other content, and a path that runs through a regular file.
    const QString file = dir.write(QStringLiteral("old.mcs"), "previous");
    const QString blocked = dir.write(QStringLiteral("plain-file"), "x") + QStringLiteral("/s.mcs");
    try {
        SaveSession(blocked, s);
        FAIL() << "no error";
    } catch (const TKError &e) {
        EXPECT_EQ(e.message(), "Cannot create " + blocked);
    }
    // Saving over the old file leaves exactly the new bytes and nothing of the previous content.
    SaveSession(file, s);
    EXPECT_EQ(TestDir::read(file), full);
}

TEST(SessionFileCorpus, FuzzCorpusReplays)
{
    // The corpus folder is set at build time.
    const QDir corpus(QStringLiteral(MIRRORCULL_FUZZ_CORPUS_DIR));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    // At least three inputs, so the replay always covers something.
    ASSERT_GE(names.size(), 3);
    int loaded = 0, refused = 0;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = TestDir::read(corpus.filePath(name));
        // LoadSessionFuzzOne must return true for each input. The same file then goes through
        // LoadSession from disk to count the outcomes.
        EXPECT_TRUE(LoadSessionFuzzOne(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                       std::size_t(bytes.size())));
        const TSessionLoad load = LoadSession(corpus.filePath(name), true);
        (load.ok ? loaded : refused) += 1;
    }
    // The corpus covers both outcomes, so the replay exercises the readers as well as the refusals.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}
