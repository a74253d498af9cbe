#pragma once

#include "foundation/Records.h"

#include <QIODevice>
#include <QStringList>

struct TSearchContext;

// `mirrorcull-cli search [options] FOLDER...`: runs the engine headless and prints the groups.
class SearchCommand
{
public:
    SearchCommand(QIODevice &out, QIODevice &err) : m_out(out), m_err(err) {}
    int run(const QStringList &args);

    enum class Format { Text, Csv, Json };
    // Prints a result list in one of the output formats (shared with the session command).
    static void printGroups(const TResultList &rows, Format format, QIODevice &out);
    // Parses "text", "csv" or "json".
    static bool parseFormat(const QString &text, Format &format);

private:
    QIODevice &m_out;
    QIODevice &m_err;
};
