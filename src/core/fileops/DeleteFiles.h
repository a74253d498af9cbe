#pragma once

#include "fileops/FileOpRun.h"

#include <QString>

// "Are you sure to delete marked item ?": true when the deletion is to go ahead.
bool ConfirmDeleteMarked(TKApplicationOption &option, TAsker &asker);

// Deletes one file: method 0 to the trash, 1 for good. Whatever the call reports, success is
// judged afterwards: true when no file of that name is left. A folder at the path is never
// touched, a path that cannot be read is never counted as gone, and a file that cannot be
// trashed is never deleted for good instead.
bool DeleteFileWithMethod(const QString &path, int method, const TFileSystemHooks &fs = {});

// The deletion run over the marked shown rows, with the group, network and changed-file questions.
// Deleted rows leave the list, single-row groups are pruned as `deleteIfNoPair` says, and every
// deletion is counted in ctx.info and logged. The caller clears cancelFlag before it starts the
// run, shows result.errors and refreshes the actions and counters afterwards.
TFileOpResult DeleteFileFromCheckLB(TFileOpContext &ctx);
