/*
 * Writes the whole results list as an HTML table, as tab-separated UTF-16 text or as CSV, each
 * into an open device or, through SaveFileAtomically, into a replaced file. The HTML and text
 * forms take their cells from TResultTableSource with its mark column. The CSV form builds its
 * fields from each row directly. Output is staged in a buffer, written in chunks, and followed by
 * a last write for whatever remains.
 */
#include "persistence/ResultExport.h"

#include "foundation/DateTime.h"
#include "foundation/Writers.h"
#include "persistence/AtomicSave.h"
#include "platform/PathCodec.h"
#include "results/ResultText.h"

namespace {

// Tabs and line breaks become blanks so a cell cannot split its row or shift the columns: "a\tb"
// is written as "a b".
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

// Quotes a field only when it holds a comma, quote, CR or LF, and doubles each inner quote: a"b,c
// becomes "a""b,c". Other fields pass through unchanged.
QByteArray csvField(const QByteArray &field)
{
    if (!field.contains(',') && !field.contains('"') && !field.contains('\r') && !field.contains('\n'))
        return field;
    QByteArray quoted = field;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

void flushIfFull(QIODevice &device, QByteArray &buf)
{
    // Writes the staged bytes once they reach 64 KiB, so memory stays bounded however long the
    // list is.
    if (buf.size() >= (1 << 16)) {
        WriteBuffer(device, buf.constData(), buf.size());
        buf.clear();
    }
}

} // namespace

void WriteResultHtml(QIODevice &file, const TResultList &list, const THtmlExportStyle &style)
{
    QList<TResultColumn> columns = style.resultColumns;
    // The group number is always part of this export; when the visible columns lack it, it is
    // appended.
    if (!columns.contains(TResultColumn::GroupId))
        columns.append(TResultColumn::GroupId);
    WriteWideText(
        file,
        QString(QChar(QChar::ByteOrderMark)) +
            QStringLiteral("<html><body><center><h2><u>Orrelwick Mirrorcull Result</u></h2></center>\r"));
    // Group colours on, and every row written, hidden ones too, in list order.
    WriteTreeAsHtmlTable(file, TResultTableSource(list, columns, style.locale, true), true, htmlAllRows,
                         style);
    WriteWideText(file, QStringLiteral("</body></html>"));
}

void ExportResultAsHtml(const QString &fileName, const TResultList &list, const THtmlExportStyle &style)
{
    SaveFileAtomically(fileName, [&](QIODevice &device) { WriteResultHtml(device, list, style); });
}

void WriteResultText(QIODevice &file, const TResultList &list, const QLocale &locale)
{
    const TResultTableSource table(list, AllResultColumns(), locale, true);
    const QStringList captions = table.captions();
    QString text = QString(QChar(QChar::ByteOrderMark)) + captions.join(u'\t') + QStringLiteral("\r\n");
    for (qsizetype r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < captions.size(); ++c) {
            if (c > 0)
                text += u'\t';
            text += oneLine(table.cellText(r, c));
        }
        text += QStringLiteral("\r\n");
        // 32768 UTF-16 units, 64 KiB, per write; the write after the loop sends the rest, possibly
        // nothing.
        if (text.size() >= (1 << 15)) {
            WriteWideText(file, text);
            text.clear();
        }
    }
    WriteWideText(file, text);
}

void ExportResultAsText(const QString &fileName, const TResultList &list, const QLocale &locale)
{
    SaveFileAtomically(fileName, [&](QIODevice &device) { WriteResultText(device, list, locale); });
}

void WriteResultCsv(QIODevice &file, const TResultList &list)
{
    QByteArray buf = "\xEF\xBB\xBFName,Folder,Size,Date Modified,Group ID,Marked\r\n";
    for (const TNodeDataResult &row : list) {
        const QDateTime modified = DosDateTimeToQt(row.time);
        // Name and folder go through PathCodec::encode, so they are written as their native bytes.
        // A date that DosDateTimeToQt cannot make valid leaves its field empty, and the mark is 1
        // or 0.
        buf +=
            csvField(PathCodec::encode(FileNamePart(row.path).toString())) + ',' +
            csvField(PathCodec::encode(FolderPart(row.path).toString())) + ',' +
            QByteArray::number(row.size) + ',' +
            (modified.isValid() ? modified.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1() : "") +
            ',' + QByteArray::number(row.groupId) + ',' + (row.checked ? '1' : '0') + "\r\n";
        flushIfFull(file, buf);
    }
    // The remaining bytes, the header alone for an empty list.
    WriteBuffer(file, buf.constData(), buf.size());
}

void ExportResultAsCsv(const QString &fileName, const TResultList &list)
{
    SaveFileAtomically(fileName, [&](QIODevice &device) { WriteResultCsv(device, list); });
}
