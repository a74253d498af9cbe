#pragma once

#include <QString>

// Longest a whole download may take before it is abandoned.
inline constexpr int DownloadTimeoutMs = 60000;

// Fetches url afresh (never from a cache) and saves it atomically as fileName; an empty fileName
// fetches and discards. False on any failure (including an HTTP error status or the timeout), in
// which case an existing fileName is left untouched. Runs a local event loop until done.
bool DownloadToFile(const QString &url, const QString &fileName, int timeoutMs = DownloadTimeoutMs);
