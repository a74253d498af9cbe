/*
 * Test helpers for the result window tests: builders for result lists, readers that turn a list's
 * marks and paths into comparable values, a packer for DOS times, and a TRowCommands double that
 * logs each command instead of acting on it.
 */
#pragma once

#include "foundation/Records.h"
#include "results/RowCommands.h"

#include <QStringList>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>

// Lets googletest print QString values in failure messages as quoted text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// One row of a test list: group, path, size, packed time, mark, shown.
struct TestRow
{
    qint32 group;
    QString path;
    qint64 size = 100;
    quint32 time = 0;
    bool checked = false;
    bool shown = true;
};

// Copies each TestRow into a TNodeDataResult in the given order. Fields not given keep the TestRow
// defaults, so {1, "/a"} is a shown, unmarked row of size 100 and time 0.
inline TResultList makeRows(std::initializer_list<TestRow> rows)
{
    TResultList list;
    for (const TestRow &r : rows) {
        TNodeDataResult row;
        row.groupId = r.group;
        row.path = r.path;
        row.size = r.size;
        row.time = r.time;
        row.checked = r.checked;
        row.shown = r.shown;
        list.push_back(row);
    }
    return list;
}

// Marks as a string, one character per row: '1' marked, '0' unmarked.
inline std::string markString(const TResultList &list)
{
    std::string out;
    for (const TNodeDataResult &row : list)
        out += row.checked ? '1' : '0';
    return out;
}

inline QStringList pathsOf(const TResultList &list)
{
    QStringList out;
    for (const TNodeDataResult &row : list)
        out << row.path;
    return out;
}

// Packed DOS date-time of a wall-clock time.
inline quint32 dosTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    // Date in the high half: years since 1980 from bit 9, month from bit 5, day in the low five
    // bits.
    const quint32 date = quint32((year - 1980) << 9 | month << 5 | day);
    // Time in the low half: hour from bit 11, minute from bit 5, seconds halved, so 31 seconds is
    // stored as 15 and reads back as 30.
    const quint32 time = quint32(hour << 11 | minute << 5 | second / 2);
    return date << 16 | time;
}

// Records what the row commands would have done, as "verb:argument".
class RecordingRowCommands : public TRowCommands
{
public:
    // The test keeps its own pointer to the same log and reads the entries from it.
    explicit RecordingRowCommands(std::shared_ptr<QStringList> log) : m_log(std::move(log)) {}
    void openFile(const QString &path) override { m_log->append(QStringLiteral("open:") + path); }
    void showInFolder(const QString &path) override { m_log->append(QStringLiteral("folder:") + path); }
    void copyText(const QString &text) override { m_log->append(QStringLiteral("copy:") + text); }
    // The parent widget is ignored.
    void showProperties(const QString &path, QWidget *) override
    {
        m_log->append(QStringLiteral("properties:") + path);
    }

private:
    std::shared_ptr<QStringList> m_log;
};
