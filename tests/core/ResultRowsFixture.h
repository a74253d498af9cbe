#pragma once

#include "foundation/Records.h"

#include <QString>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Compact construction of result lists for the results-list tests.
struct RowSpec
{
    RowSpec(qint32 group_, QString path_ = {}, qint64 size_ = 100, quint32 time_ = 0, bool checked_ = false,
            bool shown_ = true)
        : group(group_), path(std::move(path_)), size(size_), time(time_), checked(checked_), shown(shown_)
    {}
    qint32 group;
    QString path;
    qint64 size;
    quint32 time;
    bool checked;
    bool shown;
};

inline TResultList makeList(std::initializer_list<RowSpec> specs)
{
    TResultList list;
    for (const RowSpec &s : specs) {
        TNodeDataResult row;
        row.groupId = s.group;
        row.path = s.path.isEmpty() ? QStringLiteral("/data/row%1").arg(list.size()) : s.path;
        row.size = s.size;
        row.time = s.time;
        row.checked = s.checked;
        row.shown = s.shown;
        list.push_back(row);
    }
    return list;
}

// Marks as a string, one character per row: '1' marked, '0' unmarked.
inline std::string marks(const TResultList &list)
{
    std::string out;
    for (const TNodeDataResult &row : list)
        out += row.checked ? '1' : '0';
    return out;
}

inline void setMarks(TResultList &list, const std::string &m)
{
    for (std::size_t i = 0; i < list.size() && i < m.size(); ++i)
        list[i].checked = m[i] == '1';
}

inline std::string bands(const TResultList &list)
{
    std::string out;
    for (const TNodeDataResult &row : list)
        out += row.colorBand ? '1' : '0';
    return out;
}

// Packed DOS date-time built by hand, so that the tests do not lean on the code they check.
constexpr quint32 dosTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return (quint32(year - 1980) << 25) | (quint32(month) << 21) | (quint32(day) << 16) |
           (quint32(hour) << 11) | (quint32(minute) << 5) | quint32(second / 2);
}
