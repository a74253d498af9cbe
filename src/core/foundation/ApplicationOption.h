#pragma once

#include "foundation/FontRecord.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QtGlobal>

// Every user preference that outlives a session; each field is named after its key in
// "mirrorcull.ini". A new object holds the defaults, except that forceShutdown is false and
// delkdbdate is 0 until the object is loaded.
class TKApplicationOption
{
public:
    quint8 deleteMethod = 0; // 0 to the trash, 1 permanently
    qint64 minFileSizeToSkip = 104857600;
    bool allowSkip = true;
    qint32 CthreadCount = 100;
    bool deleteIfNoPair = true;
    qint32 groupColor1 = 16777215;
    qint32 groupColor2 = 16446961;
    qint32 selColor = 14647357;
    qint32 splitterColor = -16777201;
    TFontRecord VTFont;
    bool forceShutdown = false;
    qint64 minFileSizeToMultithreading = 5242880;
    bool isConfDelFile = true;
    bool isConfDelFileModified = true;
    bool isConfDelFileAll = true;
    bool isConfRemItem = true;
    bool isConfSaveHistory = true;
    bool isConfDelNetwork = true;
    bool isShowGrid = true;
    bool isSaveSessionWarning = true;
    bool isMinToTray = false;
    bool isShowGuide = true;
    double delkdbdate = 0; // day number of the last thumbnail-cache purge
    bool logOnDeleteFile = true;
    bool logOnMoveFile = true;
    bool logOnRemoveItem = false;
    bool logWriteDate = true;
    bool logWriteTime = true;
    qint32 logLimitNumber = 0;
    bool logEnabled = true;
    QString soundFile;
    bool isPlaySoundAfterSearch = true;
    quint8 viewMode = 2; // 0 text only, 1 icons, 2 thumbnails

    // Meant for a freshly made object: a value that cannot be read keeps what the object holds.
    void LoadFromFile(const QString &iniPath);
    // Raises TKError("Error in writing data") when the file cannot be written.
    void SaveToFile(const QString &iniPath) const;
    // Copies what the options dialog edits; viewMode, isShowGuide, delkdbdate and the log
    // settings of this object stay as they are.
    void Assign(const TKApplicationOption &source);
};

// Date text of the options file: the locale's short date format, but always with a four-digit year,
// since a two-digit one would read back a century off.
QString OptionDateToText(const QDate &date, const QLocale &locale = QLocale::system());
// Accepts the text written above, the locale's plain short format (a two-digit year lies within
// 50 years of today) and yyyy-MM-dd; an invalid date when none of them fits.
QDate OptionTextToDate(const QString &text, const QLocale &locale = QLocale::system());

// Deletes the thumbnail caches ("*.kdb" directly in appDataFolder) when the last purge in
// opt.delkdbdate lies 30 or more whole days from today, in either direction, and then records today.
// True when it purged.
bool PurgeThumbnailCaches(TKApplicationOption &opt, const QString &appDataFolder, const QDate &today);
