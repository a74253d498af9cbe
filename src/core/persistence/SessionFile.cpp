/*
 * Saves and loads a session file. It holds a signature, then a "search" section with criteria,
 * inputs and counters as a UTF-16 XML document, a "result" section of binary rows and a "history"
 * section of log lines, each behind a 30-byte name and a little-endian 64-bit length. WriteSession
 * computes each length before writing, so it never seeks. LoadSession opens only regular files.
 * ReadSession checks the signature, parses the XML after a depth scan and reads the binary
 * sections through SessionReader, which bounds every count by the bytes left. Faults yield
 * "Invalid file format"; a binary fault still returns the rows read so far.
 */
#include "persistence/SessionFile.h"

#include "foundation/Error.h"
#include "foundation/Helpers.h"
#include "foundation/Writers.h"
#include "persistence/AtomicSave.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "results/ResultOps.h"

#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>
#include <QtEndian>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kSignature[] = "mirrorcull2.0";
// The terminating null is not part of the file, so the signature takes 13 bytes.
constexpr qint64 kSignatureSize = sizeof kSignature - 1;
constexpr char kContentSignature[] = "mirrorcull2.0 Content";
constexpr qint64 kContentSignatureSize = sizeof kContentSignature - 1;
constexpr int kSectionNameSize = 30;
// Each header is the name, zero-padded to 30 bytes, followed by the length: 38 bytes in all.
constexpr qint64 kSectionHeaderSize = kSectionNameSize + 8;
// path count, size, time, check state, group
constexpr qint64 kMinRowSize = 4 + 8 + 4 + 1 + 4;
// The smallest log line on disk is its count alone, for an empty line.
constexpr qint64 kMinLineSize = 4;
// The check states of a row as the file stores them.
constexpr quint8 kUnchecked = 0;
// Only 0 and 2 are written; on reading, 2 and 3 mean marked and any other value unmarked.
constexpr quint8 kChecked = 2;
constexpr quint8 kCheckedPressed = 3;
// Our document is four levels deep; a deeper one is hostile, and the DOM builds deep trees slowly.
constexpr int kMaxXmlDepth = 64;

const QString kInvalid = QStringLiteral("Invalid file format");

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Characters XML 1.0 cannot carry at all would make the whole document unreadable; they become
// U+FFFD, so such a folder is only skipped as missing when the session is opened. Lone surrogates
// (bytes of a name that is not UTF-8) are kept: the document is written as UTF-16, whose code
// units carry them unchanged.
QString xmlSafe(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            c = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

void appendText(QDomDocument &doc, QDomElement &parent, const QString &name, const QString &value)
{
    QDomElement e = doc.createElement(name);
    // An empty value gives an element with no text. Reading it back yields empty text, which no
    // parser accepts, so the field keeps its value.
    if (!value.isEmpty())
        e.appendChild(doc.createTextNode(xmlSafe(value)));
    parent.appendChild(e);
}

// Little-endian appends into a staging buffer, so that a million rows do not cost five device
// calls each.
template <typename T> void put(QByteArray &buf, T value)
{
    // Writes exactly sizeof(T) bytes, low byte first, whatever the host byte order.
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    buf.append(bytes, sizeof(T));
}

void putWide(QByteArray &buf, const QString &text)
{
    // The count is in UTF-16 code units, not bytes, as SessionReader::wide expects: "ab" gives 2
    // and then 4 bytes, 8 in all, which is what wideSize returns.
    put<qint32>(buf, qint32(text.size()));
    const qsizetype at = buf.size();
    buf.resize(at + text.size() * 2);
    qToLittleEndian<quint16>(text.utf16(), text.size(), buf.data() + at);
}

void writeSectionHeader(QIODevice &device, const char *name, qint64 length)
{
    QByteArray header(kSectionHeaderSize, '\0');
    // The rest of the name field stays zero from the constructor.
    std::memcpy(header.data(), name, std::strlen(name));
    qToLittleEndian<qint64>(length, header.data() + kSectionNameSize);
    WriteBuffer(device, header.constData(), header.size());
}

void flushIfFull(QIODevice &device, QByteArray &buf)
{
    // Flushes the staged bytes at 64 KiB so a long list does not grow the buffer without bound.
    if (buf.size() >= (1 << 16)) {
        WriteBuffer(device, buf.constData(), buf.size());
        buf.clear();
    }
}

qint64 wideSize(const QString &text)
{
    // Must match what putWide writes, because WriteSession sums this into the section lengths
    // before writing.
    return 4 + qint64(text.size()) * 2;
}

QByteArray xmlBytes(const QDomDocument &doc)
{
    const QString text = doc.toString(2);
    // A little-endian byte-order mark followed by the text as UTF-16LE, matching the encoding the
    // processing instruction declares.
    QByteArray bytes(2 + text.size() * 2, Qt::Uninitialized);
    bytes[0] = char(0xFF);
    bytes[1] = char(0xFE);
    qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data() + 2);
    return bytes;
}

// Thrown only inside this file and turned into the invalid-format result by ReadSession.
class BadFile
{
};

// Reads the binary sections. Every count and length is checked against the bytes that are left
// before anything is allocated for it; the end is taken once, as a truncated file cannot grow.
// Reads go through a buffer of its own: a million rows are five million small reads.
class SessionReader
{
public:
    explicit SessionReader(QIODevice &device) : m_device(device), m_end(device.size()) {}

    // Bytes still unread: what the device has past its position plus what the buffer holds past
    // m_at.
    qint64 left() const { return m_end - m_device.pos() + (m_buffer.size() - m_at); }

    void read(char *data, qint64 count)
    {
        // The count is checked before copying, so a short file throws without a partial read.
        if (count < 0 || count > left())
            throw BadFile();
        while (count > 0) {
            if (m_at == m_buffer.size())
                refill();
            const qint64 take = qMin<qint64>(count, m_buffer.size() - m_at);
            std::memcpy(data, m_buffer.constData() + m_at, std::size_t(take));
            m_at += take;
            data += take;
            count -= take;
        }
    }
    QByteArray bytes(qint64 count)
    {
        // The length is checked before allocating, so a huge length from a damaged header cannot
        // allocate more than the file holds.
        if (count < 0 || count > left())
            throw BadFile();
        QByteArray out(count, Qt::Uninitialized);
        read(out.data(), count);
        return out;
    }
    template <typename T> T value()
    {
        char bytes[sizeof(T)];
        read(bytes, sizeof(T));
        return qFromLittleEndian<T>(bytes);
    }
    QString wide()
    {
        const qint32 count = value<qint32>();
        // The product is taken in 64 bits so that a count near 2^31 cannot overflow before the
        // comparison.
        if (count < 0 || qint64(count) * 2 > left())
            throw BadFile();
        QString text(count, Qt::Uninitialized);
        read(reinterpret_cast<char *>(text.data()), qint64(count) * 2);
        // Data is read as little-endian code units; on a big-endian host they are swapped in
        // place.
        if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
            qFromLittleEndian<quint16>(text.utf16(), count, text.data());
        return text;
    }
    // Name and length of a section header; neither is checked.
    qint64 sectionHeader()
    {
        char name[kSectionNameSize];
        read(name, sizeof name);
        return value<qint64>();
    }
    // How many records of at least minSize bytes can still follow.
    qint64 capacity(qint64 minSize) const { return left() / minSize; }

private:
    void refill()
    {
        // Reads at most 64 KiB at a time, and never past the end taken at construction.
        m_buffer.resize(qsizetype(qMin<qint64>(1 << 16, m_end - m_device.pos())));
        m_at = 0;
        qint64 done = 0;
        while (done < m_buffer.size()) {
            const qint64 got = m_device.read(m_buffer.data() + done, m_buffer.size() - done);
            // A read that returns nothing or fails throws BadFile. The buffer is emptied first so
            // that left() does not count bytes that were never read.
            if (got <= 0) {
                m_buffer.clear();
                throw BadFile();
            }
            done += got;
        }
    }

    QIODevice &m_device;
    qint64 m_end;
    QByteArray m_buffer;
    qsizetype m_at = 0;
};

// The document, or a null one when the bytes are not a well-formed document of sane depth.
QDomDocument parseXml(const QByteArray &bytes)
{
    QXmlStreamReader scan(bytes);
    int depth = 0;
    // A streaming pass counts the nesting first, so the DOM never builds a document deeper than
    // kMaxXmlDepth or one the stream reader rejects.
    while (!scan.atEnd()) {
        const auto token = scan.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > kMaxXmlDepth)
            return {};
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    if (scan.hasError())
        return {};
    QDomDocument doc;
    // The DOM parse runs only after the scan has passed.
    if (!doc.setContent(bytes))
        return {};
    return doc;
}

bool parseInt32(const QString &text, qint32 &out)
{
    bool ok = false;
    // On failure out is left as it was, so a missing or malformed element keeps the session's
    // current value.
    const int v = text.toInt(&ok);
    if (ok)
        out = v;
    return ok;
}

bool parseInt64(const QString &text, qint64 &out)
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (ok)
        out = v;
    return ok;
}

void readFlag(const QDomElement &parent, const QString &name, bool &flag)
{
    qint32 v = 0;
    // firstChildElement of a missing name is a null element with empty text, so an absent field
    // changes nothing; any nonzero number sets the flag.
    if (parseInt32(parent.firstChildElement(name).text(), v))
        flag = v != 0;
}

void readInt32(const QDomElement &parent, const QString &name, qint32 &value)
{
    parseInt32(parent.firstChildElement(name).text(), value);
}

void readInt64(const QDomElement &parent, const QString &name, qint64 &value)
{
    parseInt64(parent.firstChildElement(name).text(), value);
}

void readDate(const QDomElement &parent, const QString &name, const QLocale &locale, double &value)
{
    // The text must use the current locale's decimal separator, as BuildSearchXml wrote it; on a
    // failed parse the value is kept.
    SessionTextToDate(parent.firstChildElement(name).text(), locale, value);
}

// Reads rows and log lines into `session`; throws BadFile at the first fault.
void readBinarySections(SessionReader &in, TSession &session)
{
    // The section header and the content signature are read only to move past them.
    in.sectionHeader();
    in.bytes(kContentSignatureSize);
    const qint64 rowCount = in.value<qint64>();
    // A negative count marks a damaged file.
    if (rowCount < 0)
        throw BadFile();
    // Reserves no more rows than the remaining bytes could hold at 21 bytes each, whatever count
    // the file claims: with 2100 bytes left, at most 100.
    session.results.reserve(std::size_t(qMin(rowCount, in.capacity(kMinRowSize))));
    for (qint64 i = 0; i < rowCount; ++i) {
        TNodeDataResult row;
        row.path = in.wide();
        row.size = in.value<qint64>();
        row.time = in.value<quint32>();
        const quint8 state = in.value<quint8>();
        row.groupId = in.value<qint32>();
        // The transient "pressed" state of a ticked box still means marked.
        row.checked = state == kChecked || state == kCheckedPressed;
        // A loaded row has no image or thumbnail attached.
        row.imageIndex = -1;
        row.thumbId = -1;
        // Rows are appended one by one, so on a fault the session holds those read so far.
        session.results.push_back(std::move(row));
    }

    in.sectionHeader();
    const qint64 lineCount = in.value<qint64>();
    if (lineCount < 0)
        throw BadFile();
    // The same bound applies to log lines, at 4 bytes each.
    session.log.reserve(qsizetype(qMin(lineCount, in.capacity(kMinLineSize))));
    for (qint64 i = 0; i < lineCount; ++i)
        session.log.append(in.wide());
}

} // namespace

QString SessionDateToText(double days, const QLocale &locale)
{
    QLocale l(locale);
    // No group separator and up to 15 significant digits: 45000.25 is written as "45000.25" in a
    // locale with a decimal point and as "45000,25" in one with a decimal comma.
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(days, 'g', 15);
}

bool SessionTextToDate(const QString &text, const QLocale &locale, double &days)
{
    QLocale l(locale);
    // A group separator is never written, and accepting one would read "1,5" as 15 in a locale
    // whose group separator is the other one's decimal separator.
    l.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    // On failure days is left unchanged.
    const double v = l.toDouble(text, &ok);
    if (ok)
        days = v;
    return ok;
}

QDomDocument BuildSearchXml(const TSession &session)
{
    const TSearchCriteria &c = session.searchCriteria;
    const TInfo &info = session.searchInfo;
    // Dates are written in the current default locale, and ReadSearchXml reads them in the same
    // one.
    const QLocale locale;
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-16\"")));
    QDomElement root = doc.createElement(QStringLiteral("cp2x_3_file"));
    doc.appendChild(root);
    QDomElement search = doc.createElement(QStringLiteral("search"));
    root.appendChild(search);

    QDomElement param = doc.createElement(QStringLiteral("parameter"));
    search.appendChild(param);
    appendText(doc, param, QStringLiteral("isSearchFinish"), flagText(c.isSearchFinish));
    appendText(doc, param, QStringLiteral("minfilesize"), QString::number(c.minFileSize));
    appendText(doc, param, QStringLiteral("maxfilesize"), QString::number(c.maxFileSize));
    appendText(doc, param, QStringLiteral("minfiledate"), SessionDateToText(c.minFileDate, locale));
    appendText(doc, param, QStringLiteral("maxfiledate"), SessionDateToText(c.maxFileDate, locale));
    appendText(doc, param, QStringLiteral("issearchhidden"), flagText(c.isSearchHidden));
    appendText(doc, param, QStringLiteral("issearchreadonly"), flagText(c.isSearchReadOnly));
    appendText(doc, param, QStringLiteral("isSearchSystem"), flagText(c.isSearchSystem));
    appendText(doc, param, QStringLiteral("isExcludeSysFolder"), flagText(c.isExcludeSysFolder));
    appendText(doc, param, QStringLiteral("isSkipZeroFile"), flagText(c.isSkipZeroFile));
    appendText(doc, param, QStringLiteral("isCompareFilename"), flagText(c.isCompareFilename));
    appendText(doc, param, QStringLiteral("isCompareFileExt"), flagText(c.isCompareFileExt));
    appendText(doc, param, QStringLiteral("isCompareFileDate"), flagText(c.isCompareFileDate));
    appendText(doc, param, QStringLiteral("isCompareFileContent"), flagText(c.isCompareFileContent));
    appendText(doc, param, QStringLiteral("isCompareFileSize"), flagText(c.isCompareFileSize));
    appendText(doc, param, QStringLiteral("isSavenShut"), flagText(c.isSavenShut));
    appendText(doc, param, QStringLiteral("isForceShutdown"), flagText(c.isForceShutdown));
    appendText(doc, param, QStringLiteral("isImmediateSearch"), flagText(c.isImmediateSearch));
    // searchMode is always written empty.
    appendText(doc, param, QStringLiteral("searchMode"), QString());

    QDomElement folders = doc.createElement(QStringLiteral("folder"));
    search.appendChild(folders);
    QString fileTypes;
    // Each type is followed by a ';', as in "jpg;png;", and the same string is stored in every
    // folder item. With no folders, neither the types nor searchAllFile are stored.
    for (const QString &type : session.inputs.fileTypes)
        fileTypes += type + u';';
    for (const QString &folder : session.inputs.folders) {
        QDomElement item = doc.createElement(QStringLiteral("item"));
        folders.appendChild(item);
        appendText(doc, item, QStringLiteral("folder"), folder);
        appendText(doc, item, QStringLiteral("filetype"), fileTypes);
        appendText(doc, item, QStringLiteral("issearchallfile"), flagText(session.inputs.searchAllFile));
    }

    QDomElement result = doc.createElement(QStringLiteral("result"));
    root.appendChild(result);
    appendText(doc, result, QStringLiteral("DeletedFile"), QString::number(info.DeletedFile));
    appendText(doc, result, QStringLiteral("DeletedSpace"), QString::number(info.DeletedSpace));
    appendText(doc, result, QStringLiteral("MovedFile"), QString::number(info.MovedFile));
    appendText(doc, result, QStringLiteral("MovedSpace"), QString::number(info.MovedSpace));
    appendText(doc, result, QStringLiteral("SrcTotalFile"), QString::number(info.SrcTotalFile.load()));
    appendText(doc, result, QStringLiteral("SrcTotalSpace"), QString::number(info.SrcTotalSpace.load()));
    appendText(doc, result, QStringLiteral("SrcTotalGroup"), QString::number(info.SrcTotalGroup));
    appendText(doc, result, QStringLiteral("SrcResTotalFile"), QString::number(info.SrcResTotalFile));
    appendText(doc, result, QStringLiteral("SrcResTotalSpace"), QString::number(info.SrcResTotalSpace));
    appendText(doc, result, QStringLiteral("SrcResWastedSpace"), QString::number(info.SrcResWastedSpace));
    appendText(doc, result, QStringLiteral("SrcResBiggestFileSize"),
               QString::number(info.SrcResBiggestFileSize));
    appendText(doc, result, QStringLiteral("SrcResSmallesFileSize"),
               QString::number(info.SrcResSmallesFileSize));
    appendText(doc, result, QStringLiteral("SrcStartTime"), SessionDateToText(info.SrcStartTime, locale));
    appendText(doc, result, QStringLiteral("SrcFinishTime"), SessionDateToText(info.SrcFinishTime, locale));
    return doc;
}

void ReadSearchXml(const QDomDocument &doc, TSession &session)
{
    const QDomElement root = doc.documentElement();
    // A document with another root changes nothing in the session.
    if (root.tagName() != QLatin1String("cp2x_3_file"))
        return;
    const QLocale locale;
    // A missing element is a null one, and every field read under it keeps its value.
    const QDomElement search = root.firstChildElement(QStringLiteral("search"));

    TSearchCriteria &c = session.searchCriteria;
    const QDomElement param = search.firstChildElement(QStringLiteral("parameter"));
    readFlag(param, QStringLiteral("isSearchFinish"), c.isSearchFinish);
    readInt64(param, QStringLiteral("minfilesize"), c.minFileSize);
    readInt64(param, QStringLiteral("maxfilesize"), c.maxFileSize);
    readDate(param, QStringLiteral("minfiledate"), locale, c.minFileDate);
    readDate(param, QStringLiteral("maxfiledate"), locale, c.maxFileDate);
    readFlag(param, QStringLiteral("issearchhidden"), c.isSearchHidden);
    readFlag(param, QStringLiteral("issearchreadonly"), c.isSearchReadOnly);
    readFlag(param, QStringLiteral("isSearchSystem"), c.isSearchSystem);
    readFlag(param, QStringLiteral("isExcludeSysFolder"), c.isExcludeSysFolder);
    readFlag(param, QStringLiteral("isSkipZeroFile"), c.isSkipZeroFile);
    readFlag(param, QStringLiteral("isCompareFilename"), c.isCompareFilename);
    readFlag(param, QStringLiteral("isCompareFileExt"), c.isCompareFileExt);
    readFlag(param, QStringLiteral("isCompareFileDate"), c.isCompareFileDate);
    readFlag(param, QStringLiteral("isCompareFileContent"), c.isCompareFileContent);
    readFlag(param, QStringLiteral("isCompareFileSize"), c.isCompareFileSize);
    readFlag(param, QStringLiteral("isSavenShut"), c.isSavenShut);
    readFlag(param, QStringLiteral("isForceShutdown"), c.isForceShutdown);
    readFlag(param, QStringLiteral("isImmediateSearch"), c.isImmediateSearch);

    TSearchInputs &inputs = session.inputs;
    qint32 searchAllFile = 0;
    QString fileTypes;
    const QDomElement firstItem =
        search.firstChildElement(QStringLiteral("folder")).firstChildElement(QStringLiteral("item"));
    // From the first item on, every following element counts as an item, whatever its name.
    for (QDomElement item = firstItem; !item.isNull(); item = item.nextSiblingElement()) {
        const QString folder = item.firstChildElement(QStringLiteral("folder")).text();
        // A folder is taken only when it is not empty, is a directory now and is not listed yet;
        // any other folder is dropped without notice.
        if (!folder.isEmpty() && Platform::statPath(folder).isDir && !inputs.folders.contains(folder))
            inputs.folders.append(folder);
        // searchAllFile and the types come from the last item only.
        parseInt32(item.firstChildElement(QStringLiteral("issearchallfile")).text(), searchAllFile);
        fileTypes = item.firstChildElement(QStringLiteral("filetype")).text();
    }
    // Without any item, the flag stays 0 and the type list stays empty.
    inputs.searchAllFile = searchAllFile != 0;
    if (!inputs.searchAllFile) {
        // Fields are taken from 1 on until one is empty after trimming, so "jpg;png;" gives jpg
        // and png; types already listed are skipped.
        for (int n = 1;; ++n) {
            const QString type = GetField(fileTypes, n, u';').trimmed();
            if (type.isEmpty())
                break;
            if (!inputs.fileTypes.contains(type))
                inputs.fileTypes.append(type);
        }
    }

    TInfo &info = session.searchInfo;
    const QDomElement result = root.firstChildElement(QStringLiteral("result"));
    readInt32(result, QStringLiteral("DeletedFile"), info.DeletedFile);
    readInt64(result, QStringLiteral("DeletedSpace"), info.DeletedSpace);
    readInt32(result, QStringLiteral("MovedFile"), info.MovedFile);
    readInt64(result, QStringLiteral("MovedSpace"), info.MovedSpace);
    // Read through a local so that a missing or malformed element keeps the current value, then
    // stored back.
    qint32 totalFile = info.SrcTotalFile;
    readInt32(result, QStringLiteral("SrcTotalFile"), totalFile);
    info.SrcTotalFile = totalFile;
    qint64 totalSpace = info.SrcTotalSpace;
    readInt64(result, QStringLiteral("SrcTotalSpace"), totalSpace);
    info.SrcTotalSpace = totalSpace;
    readInt32(result, QStringLiteral("SrcTotalGroup"), info.SrcTotalGroup);
    readInt32(result, QStringLiteral("SrcResTotalFile"), info.SrcResTotalFile);
    readInt64(result, QStringLiteral("SrcResTotalSpace"), info.SrcResTotalSpace);
    readInt64(result, QStringLiteral("SrcResWastedSpace"), info.SrcResWastedSpace);
    readInt64(result, QStringLiteral("SrcResBiggestFileSize"), info.SrcResBiggestFileSize);
    readInt64(result, QStringLiteral("SrcResSmallesFileSize"), info.SrcResSmallesFileSize);
    readDate(result, QStringLiteral("SrcStartTime"), locale, info.SrcStartTime);
    readDate(result, QStringLiteral("SrcFinishTime"), locale, info.SrcFinishTime);
}

void WriteSession(QIODevice &device, const TSession &session)
{
    // The XML is built first because its byte length goes into the section header.
    const QByteArray xml = xmlBytes(BuildSearchXml(session));
    WriteBuffer(device, kSignature, kSignatureSize);
    writeSectionHeader(device, "search", xml.size());
    WriteBuffer(device, xml.constData(), xml.size());

    // The lengths are computed up front, so that the device never has to seek back.
    qint64 resultLength = kContentSignatureSize + 8;
    // Each row costs its path as wideSize plus 17 fixed bytes: size 8, time 4, check state 1 and
    // group 4. A path "ab" gives 8 + 17 = 25 bytes.
    for (const TNodeDataResult &row : session.results)
        resultLength += wideSize(row.path) + kMinRowSize - 4;
    writeSectionHeader(device, "result", resultLength);
    QByteArray buf;
    buf.append(kContentSignature, kContentSignatureSize);
    // The row count is 64 bits, as readBinarySections expects.
    put<qint64>(buf, qint64(session.results.size()));
    for (const TNodeDataResult &row : session.results) {
        putWide(buf, row.path);
        put<qint64>(buf, row.size);
        put<quint32>(buf, row.time);
        // Marked rows are stored as 2, others as 0.
        put<quint8>(buf, row.checked ? kChecked : kUnchecked);
        put<qint32>(buf, row.groupId);
        // Rows are staged and flushed every 64 KiB; the field order must stay as
        // readBinarySections reads it.
        flushIfFull(device, buf);
    }
    WriteBuffer(device, buf.constData(), buf.size());
    buf.clear();

    // Eight bytes of line count plus each line's wideSize.
    qint64 historyLength = 8;
    for (const QString &line : session.log)
        historyLength += wideSize(line);
    writeSectionHeader(device, "history", historyLength);
    put<qint64>(buf, qint64(session.log.size()));
    for (const QString &line : session.log) {
        putWide(buf, line);
        flushIfFull(device, buf);
    }
    // Writes whatever is left after the last flush.
    WriteBuffer(device, buf.constData(), buf.size());
}

void SaveSession(const QString &fileName, const TSession &session)
{
    SaveFileAtomically(fileName, [&](QIODevice &device) { WriteSession(device, session); });
}

TSessionLoad ReadSession(QIODevice &device, bool deleteIfNoPair)
{
    TSessionLoad load;
    // The error is set up front and cleared only after every section has been read.
    load.error = kInvalid;
    // SessionReader relies on size() and pos(), which a sequential device cannot give.
    if (device.isSequential())
        return load;
    SessionReader in(device);
    QDomDocument doc;
    try {
        // The signature is checked before anything else is read.
        if (in.bytes(kSignatureSize) != QByteArray(kSignature, kSignatureSize))
            return load;
        // The search section's length comes straight from its header; bytes() refuses one larger
        // than what is left.
        doc = parseXml(in.bytes(in.sectionHeader()));
    } catch (const BadFile &) {
        return load;
    }
    // parseXml returns a null document for a malformed or overly deep one.
    if (doc.isNull())
        return load;

    load.session = std::make_unique<TSession>();
    TSession &session = *load.session;
    // The XML is applied before the binary sections, so a later fault leaves the criteria and
    // inputs loaded.
    ReadSearchXml(doc, session);
    try {
        readBinarySections(in, session);
        load.ok = true;
        load.error.clear();
    } catch (const BadFile &) {
    } catch (const std::bad_alloc &) {
        // A count that fits the file but not the memory is a fault of the file as well.
    }
    // Pruning runs after a partial load as well, over whatever rows were read.
    PruneSingleFileGroups(session.results, deleteIfNoPair);
    return load;
}

TSessionLoad LoadSession(const QString &fileName, bool deleteIfNoPair)
{
    // The file is opened by its native bytes, so that any name the file system holds works, and
    // only when it is a regular file: a FIFO would block and a device could react to the read.
    const QByteArray native = PathCodec::encode(fileName);
    // An empty native name is not opened at all; O_NONBLOCK keeps a FIFO from blocking the open
    // itself.
    const int fd = native.isEmpty() ? -1 : ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    // Only a regular file passes, and the descriptor is closed on every other path.
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        TSessionLoad load;
        load.error = kInvalid;
        return load;
    }
    QFile file;
    // With AutoCloseHandle the QFile owns the descriptor and closes it when it goes out of scope;
    // if open fails, the descriptor is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        TSessionLoad load;
        load.error = kInvalid;
        return load;
    }
    return ReadSession(file, deleteIfNoPair);
}
