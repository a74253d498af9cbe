/*
 * Keeps the in-memory operation log, stamping and capping its lines as the options say. options()
 * falls back to default options when none were given. ExportToTxt writes the lines through
 * QSaveFile with CRLF line ends, so the target is replaced only when the commit succeeds.
 */
#include "fileops/OperationLog.h"

#include "foundation/ApplicationOption.h"
#include "foundation/Error.h"
#include "foundation/Writers.h"
#include "platform/PathCodec.h"
#include "results/ResultText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TformLog::TformLog(const TKApplicationOption *option)
    : m_option(option), m_clock([] { return QDateTime::currentDateTime(); })
{}

const TKApplicationOption &TformLog::options() const
{
    // This function-local static is built once, on the first use without options.
    static const TKApplicationOption defaults;
    return m_option ? *m_option : defaults;
}

QString TformLog::Stamp(const QDateTime &when) const
{
    const TKApplicationOption &opt = options();
    if (!opt.logWriteDate && !opt.logWriteTime)
        return {};
    // The same short date and zone-free long time as the Date column.
    const TDosDateFormatter formats(m_locale);
    QString inner;
    if (opt.logWriteDate)
        inner += m_locale.toString(when.date(), formats.dateFormat()) + QLatin1Char(' ');
    if (opt.logWriteTime)
        inner += m_locale.toString(when.time(), formats.timeFormat());
    // trimmed drops the space left after the date when no time is written, giving "[date] " rather
    // than "[date ] ".
    return QLatin1Char('[') + inner.trimmed() + QStringLiteral("] ");
}

void TformLog::Add(const QString &text)
{
    const TKApplicationOption &opt = options();
    if (!opt.logEnabled)
        return;
    // Unsigned on purpose: a negative limit is no limit.
    const quint32 limit = quint32(opt.logLimitNumber);
    // With a limit of 3 and 3 lines already held, the oldest line is dropped before adding, so 3
    // remain; a limit of 0 keeps every line.
    if (limit != 0 && quint64(m_lines.size()) >= limit)
        m_lines.removeFirst();
    m_lines.append(Stamp(m_clock()) + text);
}

void TformLog::WriteTo(QIODevice &device) const
{
    static const char bom[2] = {char(0xFF), char(0xFE)};
    WriteBuffer(device, bom, 2);
    const QString lineEnd = QStringLiteral("\r\n");
    for (const QString &line : m_lines) {
        WriteWideText(device, line);
        WriteWideText(device, lineEnd);
    }
}

bool TformLog::ExportToTxt(const QString &fileName) const
{
    // QSaveFile names the file through Qt's own encoding; a name it cannot carry would reach a
    // different file.
    if (fileName.isEmpty() || PathCodec::hasEscapedBytes(fileName) ||
        QFile::decodeName(QFile::encodeName(fileName)) != fileName || QFileInfo(fileName).isDir())
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    WriteTo(file);
    // A failed commit leaves the old file as it was and raises an error, while a failed open only
    // returns false.
    if (!file.commit())
        throw TKError(QStringLiteral("Error in writing data"));
    return true;
}
