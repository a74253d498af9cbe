#pragma once

#include "foundation/FontRecord.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QtGlobal>

// Byte count as shown to users: "n Byte", whole "KB" rounded up, "MB" / "GB" in the default
// locale's separators with two decimals only when the value has a fraction.
QString SizeToText(qint64 bytes);

// Field n (from 1) of text split at separator, counted from the left / from the right; empty
// fields count; empty text when there are fewer than n fields.
QString GetField(const QString &text, int n, QChar separator);
QString GetFieldFromRight(const QString &text, int n, QChar separator);
// Position (from 1) of the n-th ch counted from the end of text; 0 when there are fewer.
int PosFromRight(const QString &text, QChar ch, int n);

// "name,size,colour,bold,italic,underline,strikeout" with "1"/"0" styles.
QString FontToText(const TFontRecord &font);
// Applies the fields of text that parse; empty text leaves the font alone.
void TextToFont(const QString &text, TFontRecord &font);

// Compares the file-name parts of two paths ignoring case; without withExtension the names lose
// everything from their last dot. Negative, zero or positive.
int CompareFileNames(const QString &a, const QString &b, bool withExtension);

// Appends the path separator to a non-empty path that does not end with one.
QString AddTrailingBackslash(const QString &path);
// True for a path on a network file system and for a path that starts with two separators.
bool IsNetworkPath(const QString &path);
// 1 when path lies strictly inside folder (exact, case-sensitive text), otherwise -1.
int IsInFolder(const QString &path, const QString &folder);
// A path cut to about maxLen characters for a progress label: "../" and a tail of whole folders.
QString ShortenPath(const QString &path, int maxLen);

// True when an entry of that name exists and is not a folder (links are not followed).
bool IsExistingFile(const QString &path);
// Size of a regular file measured by seeking to its end; -1 when it cannot be opened.
qint64 GetFileSize64(const QString &path);
// Moves one file to the trash; false when it cannot. Never deletes permanently.
bool DeleteToRecycleBin(const QString &path);
// Deletes every non-folder entry directly in folder whose name matches mask; failures are ignored.
void DeleteFilesByMask(const QString &folder, const QString &mask);

// The text up to its first NUL.
QString CutAtNull(const QString &text);
QByteArray CutAtNull(const QByteArray &text);
