#pragma once

#include "foundation/Records.h"

#include <QDomDocument>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>

// The search inputs of the main window that a session keeps besides the criteria.
struct TSearchInputs
{
    QStringList folders;       // the folders ticked in the folder tree, in the tree's list order
    QStringList fileTypes;     // entries of the type list (extListBox), e.g. "*.JPG"
    bool searchAllFile = true; // "All supported types" (searchAllfileCK)

    bool operator==(const TSearchInputs &) const = default;
};

// One session: what a search produced and what was done with it since. The log holds the session
// log's lines, oldest first, as the log window keeps them.
struct TSession
{
    TSearchCriteria searchCriteria;
    TSearchInputs inputs;
    TInfo searchInfo;
    TResultList results;
    QStringList log;
};

// Outcome of reading a session file. The caller adopts `session` only when `ok`; on failure the
// current session stays as it is, and `session` holds what was read before the fault (the rows
// up to a cut, for instance) or is null when the file was refused before anything was read.
struct TSessionLoad
{
    bool ok = false;
    QString error; // "Invalid file format" when not ok
    std::unique_ptr<TSession> session;
};

// Writes the session file; raises TKError ("Cannot create " + name, "Error in writing data") and
// leaves an existing file untouched on failure.
void SaveSession(const QString &fileName, const TSession &session);
// The same bytes into an open device.
void WriteSession(QIODevice &device, const TSession &session);

// Reads a session file into a fresh session. Never raises. Single-row groups are pruned when
// deleteIfNoPair is set, whether the read succeeded or not.
TSessionLoad LoadSession(const QString &fileName, bool deleteIfNoPair);
// The same from a random-access device positioned at the file's first byte.
TSessionLoad ReadSession(QIODevice &device, bool deleteIfNoPair);

// The XML document of the "search" section.
QDomDocument BuildSearchXml(const TSession &session);
// Applies the XML document to the criteria, inputs and statistics of `session`, which holds a
// fresh session's values: a document whose root is not "cp2x_3_file" changes nothing, a missing
// or unreadable value keeps what the session holds, a folder that does not exist (any more) is
// left out.
void ReadSearchXml(const QDomDocument &doc, TSession &session);

// Day numbers as the session XML writes them: up to 15 significant digits, the locale's decimal
// separator, no group separators.
QString SessionDateToText(double days, const QLocale &locale);
bool SessionTextToDate(const QString &text, const QLocale &locale, double &days);
