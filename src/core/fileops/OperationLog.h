#pragma once

#include <QDateTime>
#include <QIODevice>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

class TKApplicationOption;

// The session log: one stamped line per file operation, oldest first. Never displayed itself; the
// session file, the HTML export and "Session log..." read it.
class TformLog
{
public:
    // The log settings are read from `option` at every Add; without one the defaults apply.
    explicit TformLog(const TKApplicationOption *option = nullptr);

    void setOption(const TKApplicationOption *option) { m_option = option; }
    // The stamp's clock and the locale whose short date and long time formats it uses.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    void setLocale(const QLocale &locale) { m_locale = locale; }

    // Appends "[date time] " + text, dropping the oldest line when the limit is reached. Does
    // nothing while the log is disabled.
    void Add(const QString &text);
    // A line exactly as stored in a session file: no stamp, no limit, not even when disabled.
    void AddRaw(const QString &line) { m_lines.append(line); }
    void Clear() { m_lines.clear(); }

    const QStringList &lines() const { return m_lines; }
    qsizetype count() const { return m_lines.size(); }

    // Writes the log as UTF-16 little-endian text with a byte-order mark, CR LF after each line,
    // replacing the file atomically. False when the file cannot be created; raises
    // TKError("Error in writing data") when writing fails, leaving any previous file intact.
    bool ExportToTxt(const QString &fileName) const;
    // The bytes ExportToTxt writes; raises TKError("Error in writing data") on a short write.
    void WriteTo(QIODevice &device) const;

    // The stamp Add would put in front of a line at `when`: "[date time] ", "[date] ", "[time] "
    // or empty.
    QString Stamp(const QDateTime &when) const;

private:
    const TKApplicationOption &options() const;

    const TKApplicationOption *m_option;
    std::function<QDateTime()> m_clock;
    QLocale m_locale;
    QStringList m_lines;
};
