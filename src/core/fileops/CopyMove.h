#pragma once

#include "fileops/FileOpRun.h"

#include <QString>

// Operation kind, as the Tag of the action that starts it.
enum class TCopyMoveKind { Copy = 0, Move = 1 };

// What to do when a file of the same name is already in the destination folder (the item index of
// "If file already exist in destination folder").
enum class TCollisionMode { AutoResolve = 0, Overwrite = 1, DontCopy = 2 };

// "Are you sure to remove marked item ?": true when the removal is to go ahead.
bool ConfirmRemoveMarked(TKApplicationOption &option, TAsker &asker);

// Takes the marked shown rows out of the list, logging "Remove " lines when asked to; files on disk
// are not touched. Runs to the end whatever cancelFlag says.
TFileOpResult remFromList_Proc(TFileOpContext &ctx);

// The check of the destination dialog's "Ok": false, after telling the user, when the folder text
// is empty or names no folder.
bool CheckDestinationFolder(const QString &folder, TAsker &asker);

// The first free name for `destination`: name + "(n)" + extension, n = 1, 2, ...; the extension is
// the part of the file name from its last dot. Empty when the folder cannot be read.
QString AutoResolveName(const QString &destination);

// Copies or moves the marked shown rows' files into `folder`. Moved rows and rows of files that
// have vanished leave the list; single-row groups are pruned as `deleteIfNoPair` says. The caller
// clears cancelFlag before it starts the run and shows result.errors afterwards.
TFileOpResult copyMove_Process(TFileOpContext &ctx, TCopyMoveKind kind, const QString &folder,
                               TCollisionMode mode);
