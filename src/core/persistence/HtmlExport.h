#pragma once

#include "persistence/SessionFile.h"
#include "results/ResultText.h"

#include <QIODevice>
#include <QList>
#include <QLocale>
#include <QString>
#include <functional>

// Current RGB value (0x00BBGGRR) of a system colour index; the desktop supplies it from its palette.
using TSystemColorResolver = std::function<qint32(int index)>;

// "#rrggbb" in lower-case hex for a colour value as the options store it (0x00BBGGRR). A system
// colour (negative value) is resolved through `systemColor`; without one it is written as white,
// the page's own background.
QString ColorToHtml(qint32 color, const TSystemColorResolver &systemColor = {});

// The text with "&", "<", ">" and the double quote written as character references.
QString HtmlEscape(const QString &text);

// Every column of the results list in index order.
QList<TResultColumn> AllResultColumns();

// A list as the HTML table writer sees it: column captions, and per row its cells, whether the
// group filter shows it and its colour band.
class THtmlTableSource
{
public:
    virtual ~THtmlTableSource() = default;
    virtual QStringList captions() const = 0;
    virtual qsizetype rowCount() const = 0;
    virtual QString cellText(qsizetype row, int column) const = 0;
    virtual bool rowShown(qsizetype) const { return true; }
    virtual bool rowColorBand(qsizetype) const { return false; }
};

// The results list with its visible columns, always written in column index order; optionally a
// last column "Marked" ("Yes" / "No").
class TResultTableSource : public THtmlTableSource
{
public:
    TResultTableSource(const TResultList &list, const QList<TResultColumn> &visibleColumns,
                       const QLocale &locale = QLocale(), bool withMarkColumn = false);
    QStringList captions() const override;
    qsizetype rowCount() const override { return qsizetype(m_list.size()); }
    QString cellText(qsizetype row, int column) const override;
    bool rowShown(qsizetype row) const override { return m_list[std::size_t(row)].shown; }
    bool rowColorBand(qsizetype row) const override { return m_list[std::size_t(row)].colorBand; }

private:
    const TResultList &m_list;
    QList<TResultColumn> m_columns;
    TDosDateFormatter m_dates;
    bool m_withMarkColumn;
};

// The session log: one column "Record", one row per line.
class TLogTableSource : public THtmlTableSource
{
public:
    explicit TLogTableSource(const QStringList &lines) : m_lines(lines) {}
    QStringList captions() const override { return {QStringLiteral("Record")}; }
    qsizetype rowCount() const override { return m_lines.size(); }
    QString cellText(qsizetype row, int) const override { return m_lines.at(row); }

private:
    const QStringList &m_lines;
};

// What the export takes from the options and the results window besides the session.
struct THtmlExportStyle
{
    qint32 groupColor1 = 16777215;
    qint32 groupColor2 = 16446961;
    TSystemColorResolver systemColor;
    QList<TResultColumn> resultColumns = AllResultColumns(); // the visible ones
    QLocale locale;
};

// Which rows WriteTreeAsHtmlTable writes: all rows in list order, or the shown ones. Any other
// value writes the header row alone.
enum THtmlRows : int { htmlAllRows = 0, htmlShownRows = 1 };

// One list as an HTML table. With group colours, band-1 rows get groupColor1 and band-0 rows
// groupColor2; without, every cell is "white". Raises TKError("Error in writing data").
void WriteTreeAsHtmlTable(QIODevice &file, const THtmlTableSource &tree, bool withGroupColours, int rows,
                          const THtmlExportStyle &style);

// The session document (UTF-16 little-endian with byte-order mark) into an open device.
void WriteSessionHtml(QIODevice &file, const TSession &session, bool withSearch, bool withResult,
                      bool withLog, const THtmlExportStyle &style);
// The same into a file, replaced atomically: "Cannot create " + fileName or "Error in writing data".
void ExportSessionToHtml(const QString &fileName, const TSession &session, bool withSearch, bool withResult,
                         bool withLog, const THtmlExportStyle &style = {});
