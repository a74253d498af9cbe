#pragma once

#include "foundation/Records.h"

#include <QLocale>
#include <QString>
#include <QStringView>

// Column roles of the results list. A role stays with its column when the user reorders the header.
enum class TResultColumn : int { Name = 0, Folder = 1, Size = 2, DateModified = 3, GroupId = 4 };

constexpr int ResultColumnCount = 5;

// A size of -1 marks a row whose size is not known: its Size and Date cells stay empty.
inline bool IsKnownSize(qint64 size)
{
    return size > -1;
}

// Index just past the last path separator of `path` (0 when there is none).
qsizetype FileNameStart(QStringView path);
// The file-name part of a path: everything after the last separator.
inline QStringView FileNamePart(QStringView path)
{
    return path.mid(FileNameStart(path));
}
// The folder part of a path, up to and including the last separator.
inline QStringView FolderPart(QStringView path)
{
    return path.left(FileNameStart(path));
}

// Turns packed DOS date-times into the Date cell text: the locale's short date, a blank and its long
// time, the time left out at exactly midnight. The two formats are looked up once, so that the view
// can format cells on demand.
class TDosDateFormatter
{
public:
    explicit TDosDateFormatter(const QLocale &locale = QLocale());

    // Empty when the packed value holds no valid date or time.
    QString text(quint32 packed) const;
    const QString &dateFormat() const { return m_dateFormat; }
    const QString &timeFormat() const { return m_timeFormat; }

private:
    QLocale m_locale;
    QString m_dateFormat;
    QString m_timeFormat;
};

// The Date cell: empty for a row of unknown size or a packed value that does not convert.
QString DosDateTimeToText(quint32 packed, qint64 size, const QLocale &locale = QLocale());

// Text of one cell of the results list. `dates` is the formatter the view keeps for its locale;
// the Size cell uses SizeToText.
QString ResultCellText(const TNodeDataResult &row, TResultColumn column, const TDosDateFormatter &dates);

// Caption of a results-list column ("Name", "Folder", "Size", "Date Modified", "Group ID").
QString ResultColumnCaption(TResultColumn column);
