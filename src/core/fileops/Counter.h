#pragma once

#include <QString>

// Running totals over the program's whole life for this user, kept in "mirrorcull.cnt".
class TKCounter
{
public:
    qint64 AllSessionDeleted = 0;
    qint64 AllSessionMoved = 0;
    qint64 AllSessionDeletedFz = 0;
    qint64 AllSessionMovedFz = 0;

    // A missing file or a value that is not a number leaves that counter as it is.
    void LoadFromFile(const QString &fileName);
    // Raises TKError("Error in writing data") when the file cannot be written.
    void SaveToFile(const QString &fileName) const;
};
