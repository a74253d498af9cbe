#pragma once

#include <QString>
#include <functional>

class TAsker;
class TformLog;

// Opens a file in the desktop's program for its type. Tests put a recorder in its place; the
// desktop's opener refuses while the standard paths are in test mode, so a test that forgot its
// recorder never starts a viewer.
using TDocumentOpener = std::function<bool(const QString &path)>;
// An empty opener brings back the desktop's.
void setDocumentOpener(TDocumentOpener opener);
bool openDocument(const QString &path);

// The file "Session log..." writes: "KMCLog.txt" in the application-data folder.
QString SessionLogFileName(const QString &appDataFolder);

// "Session log...": writes the log to SessionLogFileName and opens it. A file that cannot be
// created gives "Cannot create temporary file", a failed write the error it raised. True when the
// file was written.
bool Log1Click(const TformLog &log, const QString &appDataFolder, TAsker &asker);
