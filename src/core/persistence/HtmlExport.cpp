/*
 * Writes the session as an HTML document in UTF-16 little-endian. HtmlWriter gathers the text and
 * passes it on in pieces through WriteWideText. writeTable renders any THtmlTableSource (the
 * result list through TResultTableSource, the log through TLogTableSource), and writeSearchPart
 * renders the criteria and figures. WriteSessionHtml writes the byte-order mark, then the parts
 * its flags choose, and ends with a flush. ExportSessionToHtml runs it inside SaveFileAtomically,
 * so a failed export leaves the previous file as it was.
 */
#include "persistence/HtmlExport.h"

#include "foundation/DateTime.h"
#include "foundation/Helpers.h"
#include "foundation/Writers.h"
#include "persistence/AtomicSave.h"
#include "persistence/SearchInfo.h"

namespace {

const QString kTableStart =
    QStringLiteral("<table cellspacing=\"1\" style=\"border:1px solid black;\" width=\"100%\">");

// Collects the document in memory and hands it to the device in large pieces.
class HtmlWriter
{
public:
    explicit HtmlWriter(QIODevice &device) : m_device(device) {}
    // The destructor does not flush, so text still held is lost unless flush() is called; both
    // writing functions call it at their end.
    ~HtmlWriter() = default;

    HtmlWriter &operator<<(const QString &text)
    {
        m_text += text;
        // 1 << 15 is 32768 UTF-16 units, about 64 KiB per device write.
        if (m_text.size() >= (1 << 15))
            flush();
        return *this;
    }
    // Literals are read as UTF-8.
    HtmlWriter &operator<<(const char *text) { return *this << QString::fromUtf8(text); }
    void flush()
    {
        // A short write raises TKError from WriteBuffer; the buffer is cleared only after the
        // write succeeds.
        WriteWideText(m_device, m_text);
        m_text.clear();
    }

private:
    QIODevice &m_device;
    QString m_text;
};

QString figureRow(const QString &title, const QString &value)
{
    return QStringLiteral("<tr bgcolor=\"#FFEEAA\"><td align=\"center\"><b>") + title +
           QStringLiteral("</b></td><td>") + value + QStringLiteral("</td></tr>");
}

QString countAndSize(qint64 count, qint64 bytes)
{
    // For example "3 (12 KB)".
    return QString::number(count) + QStringLiteral(" (") + SizeToText(bytes) + u')';
}

void writeTable(HtmlWriter &out, const THtmlTableSource &tree, bool withGroupColours, int rows,
                const THtmlExportStyle &style)
{
    // Rows end with "\r" alone throughout the document.
    out << kTableStart << "\r<tr>\r";
    const QStringList captions = tree.captions();
    for (const QString &caption : captions)
        out << "<td bgcolor=\"#FFD800\"><b>" << caption << "</b></td>\r";
    out << "</tr>\r";
    // Any other rows value writes the header row only.
    if (rows == htmlAllRows || rows == htmlShownRows) {
        const QString band1 = ColorToHtml(style.groupColor1, style.systemColor);
        const QString band0 = ColorToHtml(style.groupColor2, style.systemColor);
        const QString white = QStringLiteral("white");
        for (qsizetype r = 0; r < tree.rowCount(); ++r) {
            if (rows == htmlShownRows && !tree.rowShown(r))
                continue;
            out << "<tr>\r";
            // Without group colours every row is white; with them the colour follows the row's
            // band, with groupColor1 for a set band.
            const QString &color = withGroupColours ? (tree.rowColorBand(r) ? band1 : band0) : white;
            // The column count comes from the captions, so every header cell has a body cell.
            for (int c = 0; c < captions.size(); ++c) {
                // Cell text is escaped, so a file name containing "<" or "&" cannot break the
                // markup.
                out << "<td bgcolor=\"" << color << "\">" << HtmlEscape(tree.cellText(r, c)) << "</td>\r";
            }
            out << "</tr>\r";
        }
    }
    out << "</table>";
}

void writeSearchPart(HtmlWriter &out, const TSession &session, const THtmlExportStyle &style)
{
    const TSearchCriteria &c = session.searchCriteria;
    const TInfo &info = session.searchInfo;
    const QLocale &locale = style.locale;

    out << kTableStart
        << "\r<tr>\r"
           "<td bgcolor=\"#FFD800\"><b>Folder</b></td>\r"
           "<td bgcolor=\"#FFD800\"><b>File Type</b></td>\r"
           "</tr>\r";
    out << "<tr>\r<td width=\"50%\" valign=\"top\">\r";
    for (const QString &folder : session.inputs.folders)
        out << HtmlEscape(folder) << "<br>";
    out << "</td>\r<td valign=\"top\">";
    // Choosing all file types shows "*.*" and ignores the type list.
    if (session.inputs.searchAllFile) {
        out << "*.*";
    } else {
        // The list as one ";"-separated text, read up to its first empty field.
        for (const QString &type : session.inputs.fileTypes) {
            if (type.isEmpty())
                break;
            out << HtmlEscape(type) << "; ";
        }
    }
    out << "</td></tr></table><br><br>\r";

    out << kTableStart
        << "<tr bgcolor=\"#FFEEAA\"><td width=\"30%\" align=\"center\"><b>Search For</b></td>"
           "<td>True duplicate file</td></tr>\r";
    out << "<tr bgcolor=\"#FFEEAA\"><td align=\"center\"><b>Parameter</b></td>"
           "<td width=\"70%\">Scope =><br><UL>";
    if (c.isSearchReadOnly)
        out << "<li>Search read-only file";
    if (c.isSearchHidden)
        out << "<li>Search hidden file";
    if (c.isSearchSystem)
        out << "<li>Search system file";
    if (c.isExcludeSysFolder)
        out << "<li>Exclude Windows and program folder";
    if (c.isSkipZeroFile)
        out << "<li>Skip zero file";
    // A bound of 0 means none and shows as "~", so minimum 0 and maximum 1048576 read "~ - 1 MB".
    auto sizeBound = [](qint64 size) { return size == 0 ? QStringLiteral("~") : SizeToText(size); };
    if (c.minFileSize != 0 || c.maxFileSize != 0)
        out << "<li>File size : " << sizeBound(c.minFileSize) << " - " << sizeBound(c.maxFileSize);
    else
        out << "<li>File size : All";
    auto dateBound = [&](double day) {
        // -1.0 marks an open date bound; other bounds are shown in the style locale's short date
        // format.
        return day == -1.0
                   ? QStringLiteral("~")
                   : locale.toString(QtFromDateTime(day).date(), locale.dateFormat(QLocale::ShortFormat));
    };
    if (c.minFileDate != -1.0 || c.maxFileDate != -1.0)
        out << "<li>File date : " << dateBound(c.minFileDate) << " - " << dateBound(c.maxFileDate);
    else
        out << "<li>File date : All";
    out << "</UL>\r";

    out << "Criteria =><br><UL>";
    if (c.isCompareFileDate)
        out << "<li>Same file date";
    if (c.isCompareFilename) {
        out << "<li>Same file name";
        // Same file type is listed only together with same file name.
        if (c.isCompareFileExt)
            out << "<li>Same file type";
    }
    if (c.isCompareFileContent)
        out << "<li>Same file content";
    if (c.isCompareFileSize)
        out << "<li>Same file size";
    out << "</UL>\r";

    out << "Misc =><br><UL>";
    if (c.isSavenShut) {
        out << "<li>Save and shutdown";
        // Force shutdown appears only under save and shutdown.
        if (c.isForceShutdown)
            out << "<li>Force shutdown";
    }
    out << "</UL></td></tr></table><br>\r";

    out << kTableStart
        << "<tr bgcolor=\"#FFEEAA\"><td width=\"30%\" align=\"center\"><b>Start Scan</b></td>"
           "<td width=\"70%\">"
        << SessionDateTimeText(info.SrcStartTime, locale) << "</td></tr>";
    out << figureRow(QStringLiteral("Finish Scan"), SessionDateTimeText(info.SrcFinishTime, locale));
    out << figureRow(QStringLiteral("Elapsed Time"), ElapsedTimeText(info.SrcStartTime, info.SrcFinishTime));
    out << figureRow(QStringLiteral("Scanned File"), countAndSize(info.SrcTotalFile, info.SrcTotalSpace));
    out << figureRow(QStringLiteral("Duplicate File"),
                     countAndSize(info.SrcResTotalFile, info.SrcResTotalSpace) + QStringLiteral(" in ") +
                         QString::number(info.SrcTotalGroup) + QStringLiteral(" groups"));
    out << figureRow(QStringLiteral("Smallest Duplicate File"), SizeToText(info.SrcResSmallesFileSize));
    out << figureRow(QStringLiteral("Biggest Duplicate File"), SizeToText(info.SrcResBiggestFileSize));
    out << figureRow(QStringLiteral("Deleted File"), countAndSize(info.DeletedFile, info.DeletedSpace));
    out << figureRow(QStringLiteral("Moved File"), countAndSize(info.MovedFile, info.MovedSpace));
    out << "</table><br>";
}

} // namespace

QString ColorToHtml(qint32 color, const TSystemColorResolver &systemColor)
{
    quint32 value = quint32(color);
    // A negative colour names a system colour by its low byte, which the resolver turns into a
    // value; without a resolver the cell becomes white.
    if (color < 0)
        value = systemColor ? quint32(systemColor(int(value & 0xFF))) : 0xFFFFFFu;
    const quint32 red = value & 0xFF;
    const quint32 green = (value >> 8) & 0xFF;
    const quint32 blue = (value >> 16) & 0xFF;
    // Red is the low byte: 0x00FF8000 gives "#0080ff".
    return QString::asprintf("#%.2x%.2x%.2x", red, green, blue);
}

QString HtmlEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Each character is replaced once, so existing entities are escaped again: "&lt;" becomes
    // "&amp;lt;".
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QList<TResultColumn> AllResultColumns()
{
    QList<TResultColumn> columns;
    // Every column in enum order, from 0 up to ResultColumnCount - 1.
    for (int i = 0; i < ResultColumnCount; ++i)
        columns.append(TResultColumn(i));
    return columns;
}

TResultTableSource::TResultTableSource(const TResultList &list, const QList<TResultColumn> &visibleColumns,
                                       const QLocale &locale, bool withMarkColumn)
    : m_list(list), m_dates(locale), m_withMarkColumn(withMarkColumn)
{
    // Walking the full list keeps the columns in their fixed order, whatever the order of
    // visibleColumns, and a column listed twice is kept once.
    for (const TResultColumn column : AllResultColumns()) {
        if (visibleColumns.contains(column))
            m_columns.append(column);
    }
}

QStringList TResultTableSource::captions() const
{
    QStringList out;
    for (const TResultColumn column : m_columns)
        out.append(ResultColumnCaption(column));
    if (m_withMarkColumn)
        out.append(QStringLiteral("Marked"));
    return out;
}

QString TResultTableSource::cellText(qsizetype row, int column) const
{
    // row must be a valid index of the list.
    const TNodeDataResult &r = m_list[std::size_t(row)];
    if (column < m_columns.size())
        return ResultCellText(r, m_columns.at(column), m_dates);
    // An index past the data columns is the Marked column.
    return r.checked ? QStringLiteral("Yes") : QStringLiteral("No");
}

void WriteTreeAsHtmlTable(QIODevice &file, const THtmlTableSource &tree, bool withGroupColours, int rows,
                          const THtmlExportStyle &style)
{
    HtmlWriter out(file);
    writeTable(out, tree, withGroupColours, rows, style);
    out.flush();
}

void WriteSessionHtml(QIODevice &file, const TSession &session, bool withSearch, bool withResult,
                      bool withLog, const THtmlExportStyle &style)
{
    HtmlWriter out(file);
    // U+FEFF written little-endian gives the bytes FF FE that open the file.
    out << QString(QChar(QChar::ByteOrderMark));
    out << "<html><body><center><h2><u>Orrelwick Mirrorcull Session</u></h2></center>\r";
    if (withSearch) {
        out << "<br><h2>Search</h2>\r";
        // The heading is written even when the search has not finished; only its details wait for
        // that.
        if (session.searchCriteria.isSearchFinish)
            writeSearchPart(out, session, style);
    }
    if (withResult) {
        out << "<br><br><h2>Result</h2>";
        // Results use group colours and every row, hidden ones included; an empty list writes no
        // table.
        if (!session.results.empty())
            writeTable(out, TResultTableSource(session.results, style.resultColumns, style.locale), true,
                       htmlAllRows, style);
    }
    if (withLog) {
        out << "<br><br><h2>Logs</h2>";
        // The log table has no group colours.
        if (!session.log.isEmpty())
            writeTable(out, TLogTableSource(session.log), false, htmlAllRows, style);
    }
    out << "</body></html>";
    out.flush();
}

void ExportSessionToHtml(const QString &fileName, const TSession &session, bool withSearch, bool withResult,
                         bool withLog, const THtmlExportStyle &style)
{
    // The lambda captures by reference and runs before SaveFileAtomically returns.
    SaveFileAtomically(fileName, [&](QIODevice &device) {
        WriteSessionHtml(device, session, withSearch, withResult, withLog, style);
    });
}
