/*
 * Loads, saves and copies TKApplicationOption through IniFile, section by section, and runs the
 * thumbnail-cache purge that the stored purge date drives. In memory the purge date is a day
 * number counted from 1899-12-30; in the file it is locale short-date text with a four-digit year,
 * so OptionDateToText and OptionTextToDate convert it on save and load. PurgeThumbnailCaches both
 * reads and updates delkdbdate, so its new value persists only if SaveToFile runs afterwards.
 */
#include "foundation/ApplicationOption.h"

#include "foundation/Helpers.h"
#include "foundation/IniFile.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString General = QStringLiteral("General");
const QString CheckContent = QStringLiteral("Check Content");
const QString Advanced = QStringLiteral("Advanced");
const QString Preferences = QStringLiteral("Preferences");
const QString Confirmation = QStringLiteral("Confirmation");
const QString Log = QStringLiteral("Log");

// Day 0 of the stored day numbers: 1900-01-01 is day 2, and earlier dates are negative.
const QDate DayZero(1899, 12, 30);

double dayNumber(const QDate &date)
{
    return double(DayZero.daysTo(date));
}

QDate dateOfDayNumber(double days)
{
    // trunc drops any time-of-day fraction and rounds toward zero, so -1.5 becomes day -1.
    return DayZero.addDays(qint64(std::trunc(days)));
}

// Runs of 'y' outside quoted literals, as (start, length).
QList<std::pair<qsizetype, qsizetype>> yearFields(const QString &format)
{
    QList<std::pair<qsizetype, qsizetype>> fields;
    bool quoted = false;
    // Each apostrophe toggles quoting, so a doubled '' (a literal quote in Qt formats) leaves the
    // state unchanged, and letters inside quotes are never taken as a year.
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            ++i;
            continue;
        }
        if (!quoted && c == QLatin1Char('y')) {
            qsizetype end = i;
            while (end < format.size() && format.at(end) == QLatin1Char('y'))
                ++end;
            fields.append({i, end - i});
            i = end;
            continue;
        }
        ++i;
    }
    return fields;
}

QString withFourDigitYear(const QString &format)
{
    QString out = format;
    const auto fields = yearFields(format);
    // Replaces from the last field back, so a replacement that changes the length cannot shift the
    // start of a field still to be replaced. "d/M/yy" becomes "d/M/yyyy", and a run of any length
    // other than 4, such as a lone "y", also becomes "yyyy".
    for (auto it = fields.crbegin(); it != fields.crend(); ++it) {
        if (it->second != 4)
            out.replace(it->first, it->second, QStringLiteral("yyyy"));
    }
    return out;
}

bool hasTwoDigitYear(const QString &format)
{
    const auto fields = yearFields(format);
    // Only a run of exactly two counts, so a one-letter "y" field is not windowed.
    return std::any_of(fields.cbegin(), fields.cend(), [](const auto &f) { return f.second == 2; });
}

// Two-digit years count from 1900 when parsed; move them into the 100 years around today.
QDate intoCenturyWindow(const QDate &parsed)
{
    const int thisYear = QDate::currentDate().year();
    // Keeps the parsed year's last two digits in the current century, then shifts by a century to
    // land in thisYear-50..thisYear+49. With thisYear 2030, a parsed 1985 first gives 2085, which
    // is beyond 2079, so it becomes 1985; a parsed 1940 gives 2040 and stays.
    int year = thisYear - thisYear % 100 + parsed.year() % 100;
    if (year > thisYear + 49)
        year -= 100;
    else if (year < thisYear - 50)
        year += 100;
    return QDate(year, parsed.month(), parsed.day());
}

// A missing key gives the default; a text that is not a number leaves the field as it is.
void readByteCount(const IniFile &ini, const QString &section, const QString &key, qint64 defaultValue,
                   qint64 &field)
{
    qint64 value;
    // A missing key hands back the default's own text, which then parses, so only a present but
    // non-numeric value leaves field untouched.
    if (IniFile::parseInt64(ini.ReadString(section, key, QString::number(defaultValue)), value))
        field = value;
}

} // namespace

QString OptionDateToText(const QDate &date, const QLocale &locale)
{
    // The date keeps the locale's short layout with the year widened, so it reads back through the
    // first format OptionTextToDate tries.
    return locale.toString(date, withFourDigitYear(locale.dateFormat(QLocale::ShortFormat)));
}

QDate OptionTextToDate(const QString &text, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    // Empty or blank text gives an invalid date, which LoadFromFile turns into today.
    if (trimmed.isEmpty())
        return {};
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    const QString longYear = withFourDigitYear(shortFormat);
    // Formats are tried from strictest to loosest: first the four-digit form written by
    // OptionDateToText, then the locale's own short form, then ISO as a last resort.
    QDate date = locale.toDate(trimmed, longYear);
    if (date.isValid())
        return date;
    // When the short format already has a four-digit year, both strings are equal and a second
    // parse would only repeat the first.
    if (shortFormat != longYear) {
        date = locale.toDate(trimmed, shortFormat);
        if (date.isValid())
            return hasTwoDigitYear(shortFormat) ? intoCenturyWindow(date) : date;
    }
    return QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
}

void TKApplicationOption::LoadFromFile(const QString &iniPath)
{
    const IniFile ini(iniPath);

    const int method = ini.ReadInteger(General, QStringLiteral("deleteMethod"), 0);
    // An out-of-range number keeps the value the object already holds, not the key's default;
    // viewMode below is handled the same way.
    if (method >= 0 && method <= 1)
        deleteMethod = quint8(method);
    // A missing key loads as true, unlike the member initializer's false.
    forceShutdown = ini.ReadBool(General, QStringLiteral("forceShutdown"), true);
    isSaveSessionWarning = ini.ReadBool(General, QStringLiteral("isSaveSessionWarning"), true);
    allowSkip = ini.ReadBool(CheckContent, QStringLiteral("allowSkip"), true);
    readByteCount(ini, CheckContent, QStringLiteral("minFileSizeToSkip"), 104857600, minFileSizeToSkip);
    deleteIfNoPair = ini.ReadBool(CheckContent, QStringLiteral("deleteIfNoPair"), true);
    CthreadCount = ini.ReadInteger(Advanced, QStringLiteral("CthreadCount"), 100);
    groupColor1 = ini.ReadInteger(Preferences, QStringLiteral("groupColor1"), 16777215);
    groupColor2 = ini.ReadInteger(Preferences, QStringLiteral("groupColor2"), 16446961);
    isPlaySoundAfterSearch = ini.ReadBool(Preferences, QStringLiteral("isPlaySoundAfterSearch"), true);
    isMinToTray = ini.ReadBool(Preferences, QStringLiteral("isMinToTray"), false);
    soundFile = ini.ReadString(Preferences, QStringLiteral("soundFile"), QString());
    selColor = ini.ReadInteger(Preferences, QStringLiteral("selColor"), 14647357);
    splitterColor = ini.ReadInteger(Preferences, QStringLiteral("splitterColor"), -16777201);
    TextToFont(ini.ReadString(Preferences, QStringLiteral("VTFont"), QString()), VTFont);
    isShowGrid = ini.ReadBool(Preferences, QStringLiteral("isShowGrid"), true);
    isShowGuide = ini.ReadBool(Preferences, QStringLiteral("isShowGuide"), true);
    const int mode = ini.ReadInteger(Preferences, QStringLiteral("viewMode"), 2);
    if (mode >= 0 && mode <= 2)
        viewMode = quint8(mode);

    const QDate purged = OptionTextToDate(ini.ReadString(General, QStringLiteral("delkdbdate"), QString()));
    // A missing or unreadable purge date records today, so the next purge waits 30 days instead of
    // running at once.
    delkdbdate = dayNumber(purged.isValid() ? purged : QDate::currentDate());
    readByteCount(ini, CheckContent, QStringLiteral("minFileSizeToMultithreading"), 5242880,
                  minFileSizeToMultithreading);

    isConfDelFile = ini.ReadBool(Confirmation, QStringLiteral("isConfDelFile"), true);
    isConfDelFileModified = ini.ReadBool(Confirmation, QStringLiteral("isConfDelFileModified"), true);
    isConfDelFileAll = ini.ReadBool(Confirmation, QStringLiteral("isConfDelFileAll"), true);
    isConfRemItem = ini.ReadBool(Confirmation, QStringLiteral("isConfRemItem"), true);
    isConfSaveHistory = ini.ReadBool(Confirmation, QStringLiteral("isConfSaveHistory"), true);
    isConfDelNetwork = ini.ReadBool(Confirmation, QStringLiteral("isConfDelNetwork"), true);

    logOnDeleteFile = ini.ReadBool(Log, QStringLiteral("logOnDeleteFile"), true);
    logOnMoveFile = ini.ReadBool(Log, QStringLiteral("logOnMoveFile"), true);
    logOnRemoveItem = ini.ReadBool(Log, QStringLiteral("logOnRemoveItem"), false);
    logWriteDate = ini.ReadBool(Log, QStringLiteral("logWriteDate"), true);
    logWriteTime = ini.ReadBool(Log, QStringLiteral("logWriteTime"), true);
    logLimitNumber = ini.ReadInteger(Log, QStringLiteral("logLimitNumber"), 0);
    logEnabled = ini.ReadBool(Log, QStringLiteral("logEnabled"), true);
}

void TKApplicationOption::SaveToFile(const QString &iniPath) const
{
    IniFile ini(iniPath);

    // Every key that LoadFromFile reads is written here under the same section and name.
    ini.WriteInteger(General, QStringLiteral("deleteMethod"), deleteMethod);
    ini.WriteBool(General, QStringLiteral("forceShutdown"), forceShutdown);
    ini.WriteBool(General, QStringLiteral("isSaveSessionWarning"), isSaveSessionWarning);
    ini.WriteBool(CheckContent, QStringLiteral("allowSkip"), allowSkip);
    ini.WriteInt64(CheckContent, QStringLiteral("minFileSizeToSkip"), minFileSizeToSkip);
    ini.WriteBool(CheckContent, QStringLiteral("deleteIfNoPair"), deleteIfNoPair);
    ini.WriteInteger(Advanced, QStringLiteral("CthreadCount"), CthreadCount);
    ini.WriteInteger(Preferences, QStringLiteral("groupColor1"), groupColor1);
    ini.WriteInteger(Preferences, QStringLiteral("groupColor2"), groupColor2);
    ini.WriteBool(Preferences, QStringLiteral("isPlaySoundAfterSearch"), isPlaySoundAfterSearch);
    ini.WriteBool(Preferences, QStringLiteral("isMinToTray"), isMinToTray);
    ini.WriteString(Preferences, QStringLiteral("soundFile"), soundFile);
    ini.WriteInteger(Preferences, QStringLiteral("selColor"), selColor);
    ini.WriteInteger(Preferences, QStringLiteral("splitterColor"), splitterColor);
    ini.WriteString(Preferences, QStringLiteral("VTFont"), FontToText(VTFont));
    ini.WriteBool(Preferences, QStringLiteral("isShowGrid"), isShowGrid);
    ini.WriteBool(Preferences, QStringLiteral("isShowGuide"), isShowGuide);
    ini.WriteInteger(Preferences, QStringLiteral("viewMode"), viewMode);
    ini.WriteInt64(CheckContent, QStringLiteral("minFileSizeToMultithreading"), minFileSizeToMultithreading);
    ini.WriteBool(Confirmation, QStringLiteral("isConfDelFile"), isConfDelFile);
    ini.WriteBool(Confirmation, QStringLiteral("isConfDelFileModified"), isConfDelFileModified);
    ini.WriteBool(Confirmation, QStringLiteral("isConfDelFileAll"), isConfDelFileAll);
    ini.WriteBool(Confirmation, QStringLiteral("isConfRemItem"), isConfRemItem);
    ini.WriteBool(Confirmation, QStringLiteral("isConfSaveHistory"), isConfSaveHistory);
    ini.WriteBool(Confirmation, QStringLiteral("isConfDelNetwork"), isConfDelNetwork);
    // dateOfDayNumber drops the time of day, so only the date of the last purge is kept, written
    // in the system locale.
    ini.WriteString(General, QStringLiteral("delkdbdate"), OptionDateToText(dateOfDayNumber(delkdbdate)));
    ini.WriteBool(Log, QStringLiteral("logOnDeleteFile"), logOnDeleteFile);
    ini.WriteBool(Log, QStringLiteral("logOnMoveFile"), logOnMoveFile);
    ini.WriteBool(Log, QStringLiteral("logOnRemoveItem"), logOnRemoveItem);
    ini.WriteBool(Log, QStringLiteral("logWriteDate"), logWriteDate);
    ini.WriteBool(Log, QStringLiteral("logWriteTime"), logWriteTime);
    ini.WriteBool(Log, QStringLiteral("logEnabled"), logEnabled);
    ini.WriteInteger(Log, QStringLiteral("logLimitNumber"), logLimitNumber);

    ini.UpdateFile();
}

void TKApplicationOption::Assign(const TKApplicationOption &source)
{
    // This is a field-by-field copy, not a whole-object assignment, so a field left out of this
    // list keeps this object's value when the dialog's settings are applied.
    deleteMethod = source.deleteMethod;
    minFileSizeToSkip = source.minFileSizeToSkip;
    CthreadCount = source.CthreadCount;
    allowSkip = source.allowSkip;
    deleteIfNoPair = source.deleteIfNoPair;
    groupColor1 = source.groupColor1;
    groupColor2 = source.groupColor2;
    selColor = source.selColor;
    VTFont = source.VTFont;
    isShowGrid = source.isShowGrid;
    forceShutdown = source.forceShutdown;
    minFileSizeToMultithreading = source.minFileSizeToMultithreading;
    isConfDelFile = source.isConfDelFile;
    isConfDelFileModified = source.isConfDelFileModified;
    isConfDelFileAll = source.isConfDelFileAll;
    isConfRemItem = source.isConfRemItem;
    isConfSaveHistory = source.isConfSaveHistory;
    isConfDelNetwork = source.isConfDelNetwork;
    splitterColor = source.splitterColor;
    isPlaySoundAfterSearch = source.isPlaySoundAfterSearch;
    soundFile = source.soundFile;
    isSaveSessionWarning = source.isSaveSessionWarning;
    isMinToTray = source.isMinToTray;
}

bool PurgeThumbnailCaches(TKApplicationOption &opt, const QString &appDataFolder, const QDate &today)
{
    const double todayNumber = dayNumber(today);
    // The gap is taken as an absolute value and truncated, so a gap of 29.9 days does not purge
    // while 30.0 does, and a stored date 30 days in the future purges as well. An object that was
    // never loaded holds 0, which lies far from today, so it purges.
    if (std::trunc(std::fabs(todayNumber - opt.delkdbdate)) < 30)
        return false;
    DeleteFilesByMask(appDataFolder, QStringLiteral("*.kdb"));
    // Today is recorded only in memory and only after the deletion call.
    opt.delkdbdate = todayNumber;
    return true;
}
