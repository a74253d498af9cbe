#pragma once

#include "persistence/SessionFile.h"

#include <QString>

class TformName;

// The session file and the HTML export of the main window's current session: what the main
// window holds (criteria, search inputs, statistics, result rows, log) goes into a file and comes
// back from one. Made once with the main window, never shown.
class TformSaveLoadDoc
{
public:
    explicit TformSaveLoadDoc(TformName &owner);

    // Writes the current session; raises TKError ("Cannot create " + name, "Error in writing
    // data") and leaves an existing file as it was on failure.
    void SaveSession(const QString &fileName);

    // Replaces the current session by the file's content and shows it: a finished search comes
    // back locked with its list shown. A file that cannot be read whole shows "Invalid file
    // format" and changes nothing of the current session. The caller adopts the file name.
    bool LoadSession(const QString &fileName);

    // The HTML document of the chosen parts of the current session; raises TKError.
    void ExportSessionToHtml(const QString &fileName, bool withSearch, bool withResult, bool withLog);

private:
    // The session as the file and the export see it. The result rows are lent to it, not copied,
    // and `use` runs before they go back, also when it raises.
    template <typename Use> void withSession(Use use);
    void adopt(TSession &session);

    TformName &m_owner;
};

// The statistics a session file keeps, from one statistics object into another.
void CopySessionStatistics(const TInfo &from, TInfo &to);
