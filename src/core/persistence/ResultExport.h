#pragma once

#include "foundation/Records.h"
#include "persistence/HtmlExport.h"

#include <QIODevice>
#include <QLocale>
#include <QString>

// Exports of the whole results list for the results window's export menu. Every row is written,
// hidden ones included, in list order, with its group number and its mark; each file is replaced
// atomically and failures raise TKError ("Cannot create " + name, "Error in writing data").

// An HTML document (UTF-16 little-endian with byte-order mark) holding one table: the visible
// columns of the style, the column "Group ID" always, and "Marked"; rows in their group colours.
void WriteResultHtml(QIODevice &file, const TResultList &list, const THtmlExportStyle &style);
void ExportResultAsHtml(const QString &fileName, const TResultList &list, const THtmlExportStyle &style = {});

// Tab-separated UTF-16 little-endian text with byte-order mark and "\r\n" line ends: a header line
// and the cells as the list shows them, plus "Marked" ("Yes" / "No"). Tabs and line breaks inside
// a name become blanks, so that every row stays one line of the same columns.
void WriteResultText(QIODevice &file, const TResultList &list, const QLocale &locale = QLocale());
void ExportResultAsText(const QString &fileName, const TResultList &list, const QLocale &locale = QLocale());

// CSV as RFC 4180 has it ("\r\n" line ends, fields with a comma, quote or line break quoted),
// UTF-8 with byte-order mark: Name, Folder, Size in bytes, Date Modified as "yyyy-MM-dd hh:mm:ss",
// Group ID, Marked as 1 or 0. Names that are not UTF-8 are written as the bytes they are.
void WriteResultCsv(QIODevice &file, const TResultList &list);
void ExportResultAsCsv(const QString &fileName, const TResultList &list);
