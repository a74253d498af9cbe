#pragma once

#include <QIODevice>
#include <QString>
#include <functional>

// Every file the program writes goes through here: `write` fills a temporary file beside the
// target, and only a complete write replaces the target, so a failed save leaves the previous file
// as it was. Raises TKError("Cannot create " + fileName) when the file cannot be created (also for a
// name the file system layer cannot carry through Qt's file classes), and TKError("Error in writing
// data") when a write or the final replace fails. An exception thrown by `write` discards the
// temporary file and propagates unchanged.
void SaveFileAtomically(const QString &fileName, const std::function<void(QIODevice &)> &write);
