#include "results/ResultText.h"

#include "foundation/Helpers.h"

#include <QDate>
#include <QTime>

qsizetype FileNameStart(QStringView path)
{
    return path.lastIndexOf(u'/') + 1;
}

namespace {

// The long time formats of the locale data end in the time-zone name, which a file's local time
// does not carry; quoted literals are kept as they are.
QString withoutTimeZone(const QString &format)
{
    QString out;
    out.reserve(format.size());
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out.append(c);
    }
    return out.trimmed();
}

} // namespace

TDosDateFormatter::TDosDateFormatter(const QLocale &locale)
    : m_locale(locale), m_dateFormat(locale.dateFormat(QLocale::ShortFormat)),
      m_timeFormat(withoutTimeZone(locale.timeFormat(QLocale::LongFormat)))
{}

QString TDosDateFormatter::text(quint32 packed) const
{
    const quint32 dateWord = packed >> 16;
    const quint32 timeWord = packed & 0xFFFFu;
    const int year = int(dateWord >> 9) + 1980;
    const int month = int((dateWord >> 5) & 0xF);
    const int day = int(dateWord & 0x1F);
    const int hour = int(timeWord >> 11);
    const int minute = int((timeWord >> 5) & 0x3F);
    const int second = int(timeWord & 0x1F) * 2;
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second))
        return {};
    // The wall-clock fields are formatted as stored, without a QDateTime: a local time that falls
    // into a daylight-saving gap must not be shifted by the time-zone rules.
    QString out = m_locale.toString(QDate(year, month, day), m_dateFormat);
    const QTime time(hour, minute, second);
    if (time != QTime(0, 0)) {
        out += u' ';
        out += m_locale.toString(time, m_timeFormat);
    }
    return out;
}

QString DosDateTimeToText(quint32 packed, qint64 size, const QLocale &locale)
{
    if (!IsKnownSize(size))
        return {};
    return TDosDateFormatter(locale).text(packed);
}

QString ResultCellText(const TNodeDataResult &row, TResultColumn column, const TDosDateFormatter &dates)
{
    switch (column) {
    case TResultColumn::Name:
        return FileNamePart(row.path).toString();
    case TResultColumn::Folder:
        return FolderPart(row.path).toString();
    case TResultColumn::Size:
        return IsKnownSize(row.size) ? SizeToText(row.size) : QString();
    case TResultColumn::DateModified:
        return IsKnownSize(row.size) ? dates.text(row.time) : QString();
    case TResultColumn::GroupId:
        return QString::number(row.groupId);
    }
    return {};
}

QString ResultColumnCaption(TResultColumn column)
{
    switch (column) {
    case TResultColumn::Name:
        return QStringLiteral("Name");
    case TResultColumn::Folder:
        return QStringLiteral("Folder");
    case TResultColumn::Size:
        return QStringLiteral("Size");
    case TResultColumn::DateModified:
        return QStringLiteral("Date Modified");
    case TResultColumn::GroupId:
        return QStringLiteral("Group ID");
    }
    return {};
}
