/*
 * Checks the option set's defaults and how LoadFromFile reads each INI key or falls back. It also
 * checks the exact text SaveToFile writes and what it keeps from an existing file, which fields
 * Assign copies, when PurgeThumbnailCaches removes cache files, and how option dates turn into
 * text and back. Whole option sets are compared field by field through expectSameOptions.
 * nonDefaultOptions builds a value that differs from the defaults, so a field dropped by a load,
 * save or copy shows up as a failed expectation. Each test works in its own TestDir, so no file
 * leaks from one test into another.
 */
#include "foundation/ApplicationOption.h"
#include "foundation/Error.h"
#include "foundation/IniFile.h"
#include "platform/PathCodec.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counts the days from 1899-12-30 to the date and returns them as a double, the form the
// delkdbdate field holds in these tests. For example, 1899-12-31 gives 1.0, and earlier dates give
// negative numbers.
double dayNumber(const QDate &date)
{
    return double(QDate(1899, 12, 30).daysTo(date));
}

// Every field, so that a test sees any difference between two option sets.
void expectSameOptions(const TKApplicationOption &a, const TKApplicationOption &b)
{
    EXPECT_EQ(a.deleteMethod, b.deleteMethod);
    EXPECT_EQ(a.minFileSizeToSkip, b.minFileSizeToSkip);
    EXPECT_EQ(a.allowSkip, b.allowSkip);
    EXPECT_EQ(a.CthreadCount, b.CthreadCount);
    EXPECT_EQ(a.deleteIfNoPair, b.deleteIfNoPair);
    EXPECT_EQ(a.groupColor1, b.groupColor1);
    EXPECT_EQ(a.groupColor2, b.groupColor2);
    EXPECT_EQ(a.selColor, b.selColor);
    EXPECT_EQ(a.splitterColor, b.splitterColor);
    EXPECT_EQ(a.VTFont, b.VTFont);
    EXPECT_EQ(a.forceShutdown, b.forceShutdown);
    EXPECT_EQ(a.minFileSizeToMultithreading, b.minFileSizeToMultithreading);
    EXPECT_EQ(a.isConfDelFile, b.isConfDelFile);
    EXPECT_EQ(a.isConfDelFileModified, b.isConfDelFileModified);
    EXPECT_EQ(a.isConfDelFileAll, b.isConfDelFileAll);
    EXPECT_EQ(a.isConfRemItem, b.isConfRemItem);
    EXPECT_EQ(a.isConfSaveHistory, b.isConfSaveHistory);
    EXPECT_EQ(a.isConfDelNetwork, b.isConfDelNetwork);
    EXPECT_EQ(a.isShowGrid, b.isShowGrid);
    EXPECT_EQ(a.isSaveSessionWarning, b.isSaveSessionWarning);
    EXPECT_EQ(a.isMinToTray, b.isMinToTray);
    EXPECT_EQ(a.isShowGuide, b.isShowGuide);
    EXPECT_EQ(a.delkdbdate, b.delkdbdate);
    EXPECT_EQ(a.logOnDeleteFile, b.logOnDeleteFile);
    EXPECT_EQ(a.logOnMoveFile, b.logOnMoveFile);
    EXPECT_EQ(a.logOnRemoveItem, b.logOnRemoveItem);
    EXPECT_EQ(a.logWriteDate, b.logWriteDate);
    EXPECT_EQ(a.logWriteTime, b.logWriteTime);
    EXPECT_EQ(a.logLimitNumber, b.logLimitNumber);
    EXPECT_EQ(a.logEnabled, b.logEnabled);
    EXPECT_EQ(a.soundFile, b.soundFile);
    EXPECT_EQ(a.isPlaySoundAfterSearch, b.isPlaySoundAfterSearch);
    EXPECT_EQ(a.viewMode, b.viewMode);
}

// A value different from the default in every field.
TKApplicationOption nonDefaultOptions()
{
    TKApplicationOption o;
    o.deleteMethod = 1;
    // The value is above the 32-bit range, so a save or load that narrowed the size would change
    // it.
    o.minFileSizeToSkip = Q_INT64_C(6000000000);
    o.allowSkip = false;
    o.CthreadCount = 7;
    o.deleteIfNoPair = false;
    o.groupColor1 = 255;
    o.groupColor2 = 65280;
    o.selColor = 1;
    o.splitterColor = -16777211;
    o.VTFont = TFontRecord{QStringLiteral("DejaVu Sans"), 11, 128, true, false, true, false};
    o.forceShutdown = true;
    o.minFileSizeToMultithreading = 1048576;
    o.isConfDelFile = false;
    o.isConfDelFileModified = false;
    o.isConfDelFileAll = false;
    o.isConfRemItem = false;
    o.isConfSaveHistory = false;
    o.isConfDelNetwork = false;
    o.isShowGrid = false;
    o.isSaveSessionWarning = false;
    o.isMinToTray = true;
    o.isShowGuide = false;
    // A fixed day number, so the round trip checks that the purge date survives the text form it
    // is saved in.
    o.delkdbdate = dayNumber(QDate(2023, 2, 28));
    o.logOnDeleteFile = false;
    o.logOnMoveFile = false;
    o.logOnRemoveItem = true;
    o.logWriteDate = false;
    o.logWriteTime = false;
    o.logLimitNumber = 500;
    o.logEnabled = false;
    // A non-ASCII folder name checks that the sound path survives the file's text encoding.
    o.soundFile = QString::fromUtf8("/home/u/Kl\xc3\xa4nge/done.wav");
    o.isPlaySoundAfterSearch = false;
    o.viewMode = 0;
    return o;
}

} // namespace

// A new object must hold these values without any load. Every flag in the loop starts true, while
// isMinToTray and logOnRemoveItem start false.
TEST(ApplicationOption, NewObjectHoldsTheDefaults)
{
    const TKApplicationOption o;
    EXPECT_EQ(o.deleteMethod, 0);
    EXPECT_EQ(o.minFileSizeToSkip, 104857600);
    EXPECT_TRUE(o.allowSkip);
    EXPECT_EQ(o.CthreadCount, 100);
    EXPECT_TRUE(o.deleteIfNoPair);
    EXPECT_EQ(o.groupColor1, 16777215);
    EXPECT_EQ(o.groupColor2, 16446961);
    EXPECT_EQ(o.selColor, 14647357);
    EXPECT_EQ(o.splitterColor, -16777201);
    EXPECT_EQ(o.VTFont.name, "Tahoma");
    EXPECT_EQ(o.VTFont.size, 8);
    // Compares the whole font record with a default-constructed one, so the attributes not checked
    // by name are covered too.
    EXPECT_EQ(o.VTFont, TFontRecord());
    EXPECT_FALSE(o.forceShutdown);
    EXPECT_EQ(o.minFileSizeToMultithreading, 5242880);
    for (bool flag :
         {o.isConfDelFile, o.isConfDelFileModified, o.isConfDelFileAll, o.isConfRemItem, o.isConfSaveHistory,
          o.isConfDelNetwork, o.isShowGrid, o.isSaveSessionWarning, o.isShowGuide, o.logOnDeleteFile,
          o.logOnMoveFile, o.logWriteDate, o.logWriteTime, o.logEnabled, o.isPlaySoundAfterSearch})
        EXPECT_TRUE(flag);
    EXPECT_FALSE(o.isMinToTray);
    EXPECT_FALSE(o.logOnRemoveItem);
    // A day number of zero means the purge date starts at the counting base of dayNumber,
    // 1899-12-30, until a load sets it.
    EXPECT_EQ(o.delkdbdate, 0.0);
    EXPECT_EQ(o.logLimitNumber, 0);
    EXPECT_TRUE(o.soundFile.isEmpty());
    EXPECT_EQ(o.viewMode, 2);
}

// Loading a path with no file keeps the defaults, with two exceptions: forceShutdown becomes true
// and the purge date becomes today. The load creates no file.
TEST(ApplicationOption, FirstStartWithoutFileGivesDefaultsAndNoPurge)
{
    TestDir dir;
    const QString cache = dir.write("thumbs1.kdb", "cache");

    TKApplicationOption loaded;
    // Today is read before and after the load, so a run that crosses midnight still accepts either
    // day.
    const QDate before = QDate::currentDate();
    loaded.LoadFromFile(dir.file("mirrorcull.ini"));
    const QDate after = QDate::currentDate();

    EXPECT_TRUE(loaded.delkdbdate == dayNumber(before) || loaded.delkdbdate == dayNumber(after));
    TKApplicationOption expected;
    expected.forceShutdown = true;
    expected.delkdbdate = loaded.delkdbdate;
    expectSameOptions(loaded, expected);

    // Zero days since the last purge is too soon, so no cache file is removed and the call returns
    // false.
    EXPECT_FALSE(PurgeThumbnailCaches(loaded, dir.path(), after));
    EXPECT_TRUE(QFile::exists(cache));
    // Loading alone must not write the options file.
    EXPECT_FALSE(QFile::exists(dir.file("mirrorcull.ini")));
}

// Each case writes one key into its own file and loads it. Hexadecimal with a 0x or $ prefix is
// accepted, text that is not a number keeps the default, and an empty or unreadable purge date
// becomes today.
TEST(ApplicationOption, ReadsEachValueOrKeepsTheDefault)
{
    using Field = std::function<double(const TKApplicationOption &)>;
    struct Case
    {
        const char *section;
        const char *key;
        const char *text;
        Field field;
        double expected;
    };
    // Each field is read as a double, so one Case type covers integers, 64-bit sizes, flags and
    // the day number.
    const Field skip = [](const TKApplicationOption &o) { return double(o.minFileSizeToSkip); };
    const Field multi = [](const TKApplicationOption &o) { return double(o.minFileSizeToMultithreading); };
    const Field threads = [](const TKApplicationOption &o) { return double(o.CthreadCount); };
    const Field view = [](const TKApplicationOption &o) { return double(o.viewMode); };
    const Field method = [](const TKApplicationOption &o) { return double(o.deleteMethod); };
    const Field color = [](const TKApplicationOption &o) { return double(o.groupColor1); };
    const Field confirm = [](const TKApplicationOption &o) { return double(o.isConfDelFile); };
    const Field tray = [](const TKApplicationOption &o) { return double(o.isMinToTray); };
    const Field limit = [](const TKApplicationOption &o) { return double(o.logLimitNumber); };
    const Field purged = [](const TKApplicationOption &o) { return o.delkdbdate; };
    // The expected purge date for the cases whose text cannot be read as a date.
    const double today = dayNumber(QDate::currentDate());

    // Worked cases: "0x10" and "$10" both give 16, and 8589934592 is kept in full. For viewMode,
    // 3, -1 and 258 keep the default 2. A deleteMethod of 2 keeps 0. "no" leaves the confirmation
    // flag true, while "5" turns isMinToTray on.
    const Case cases[] = {
        {"Check Content", "minFileSizeToSkip", "abc", skip, 104857600},
        {"Check Content", "minFileSizeToSkip", "", skip, 104857600},
        {"Check Content", "minFileSizeToSkip", "0x10", skip, 16},
        {"Check Content", "minFileSizeToSkip", "8589934592", skip, 8589934592.0},
        {"Check Content", "minFileSizeToMultithreading", "abc", multi, 5242880},
        {"Check Content", "minFileSizeToMultithreading", "$10", multi, 16},
        {"Advanced", "CthreadCount", "$10", threads, 16},
        {"Advanced", "CthreadCount", "0x10", threads, 16},
        {"Advanced", "CthreadCount", "0", threads, 0},
        {"Advanced", "CthreadCount", "many", threads, 100},
        {"Preferences", "viewMode", "0", view, 0},
        {"Preferences", "viewMode", "3", view, 2},
        {"Preferences", "viewMode", "-1", view, 2},
        {"Preferences", "viewMode", "258", view, 2},
        {"General", "deleteMethod", "1", method, 1},
        {"General", "deleteMethod", "2", method, 0},
        {"Preferences", "groupColor1", "$FF", color, 255},
        {"Preferences", "groupColor1", "white", color, 16777215},
        {"Confirmation", "isConfDelFile", "0", confirm, 0},
        {"Confirmation", "isConfDelFile", "no", confirm, 1},
        {"Preferences", "isMinToTray", "5", tray, 1},
        {"Log", "logLimitNumber", "250", limit, 250},
        {"General", "delkdbdate", "2024-03-05", purged, dayNumber(QDate(2024, 3, 5))},
        {"General", "delkdbdate", "someday", purged, today},
        {"General", "delkdbdate", "", purged, today},
    };
    for (const Case &c : cases) {
        // A fresh folder for each case, so no value from an earlier case can reach the next load.
        TestDir dir;
        const QString path =
            dir.write("o.ini", QByteArray("[") + c.section + "]\n" + c.key + "=" + c.text + "\n");
        TKApplicationOption o;
        o.LoadFromFile(path);
        // The key and its text are printed on failure, because several cases share one key.
        EXPECT_EQ(c.field(o), c.expected) << c.key << "=" << c.text;
    }
}

// After loading a missing file, a save writes the sections in a fixed order, with the keys in a
// fixed order and two empty lines between sections. The whole text is compared at once.
TEST(ApplicationOption, SaveOnAFreshPathWritesKeysInOrder)
{
    TestDir dir;
    const QString path = dir.file("mirrorcull.ini");
    TKApplicationOption o;
    o.LoadFromFile(path);
    // The purge date is set to a fixed day, so the expected text does not depend on when the test
    // runs.
    const QDate purged(2024, 3, 5);
    o.delkdbdate = dayNumber(purged);
    o.SaveToFile(path);

    // forceShutdown=1 comes from the earlier load of the missing file. The date is written in the
    // system locale through OptionDateToText, the same call the save uses for this key.
    const QString expected = "[General]\n"
                             "deleteMethod=0\n"
                             "forceShutdown=1\n"
                             "isSaveSessionWarning=1\n"
                             "delkdbdate=" +
                             OptionDateToText(purged) +
                             "\n\n\n"
                             "[Check Content]\n"
                             "allowSkip=1\n"
                             "minFileSizeToSkip=104857600\n"
                             "deleteIfNoPair=1\n"
                             "minFileSizeToMultithreading=5242880\n\n\n"
                             "[Advanced]\n"
                             "CthreadCount=100\n\n\n"
                             "[Preferences]\n"
                             "groupColor1=16777215\n"
                             "groupColor2=16446961\n"
                             "isPlaySoundAfterSearch=1\n"
                             "isMinToTray=0\n"
                             "soundFile=\n"
                             "selColor=14647357\n"
                             "splitterColor=-16777201\n"
                             "VTFont=Tahoma,8,-16777208,0,0,0,0\n"
                             "isShowGrid=1\n"
                             "isShowGuide=1\n"
                             "viewMode=2\n\n\n"
                             "[Confirmation]\n"
                             "isConfDelFile=1\n"
                             "isConfDelFileModified=1\n"
                             "isConfDelFileAll=1\n"
                             "isConfRemItem=1\n"
                             "isConfSaveHistory=1\n"
                             "isConfDelNetwork=1\n\n\n"
                             "[Log]\n"
                             "logOnDeleteFile=1\n"
                             "logOnMoveFile=1\n"
                             "logOnRemoveItem=0\n"
                             "logWriteDate=1\n"
                             "logWriteTime=1\n"
                             "logEnabled=1\n"
                             "logLimitNumber=0\n";
    // Compared as std::string, so a failure prints both texts in full.
    EXPECT_EQ(QString::fromUtf8(TestDir::read(path)).toStdString(), expected.toStdString());
}

// Saving the non-default set and loading it back into a fresh object must reproduce every field.
TEST(ApplicationOption, NonDefaultValuesRoundTrip)
{
    TestDir dir;
    const QString path = dir.file("mirrorcull.ini");
    const TKApplicationOption saved = nonDefaultOptions();
    saved.SaveToFile(path);

    TKApplicationOption loaded;
    loaded.LoadFromFile(path);
    expectSameOptions(loaded, saved);

    // A confirmation switched off by "Always answer" is stored as "0".
    const IniFile ini(path);
    // The file is read raw through IniFile, which checks that false flags are written as "0"
    // rather than left out; a missing key would read as the empty default.
    EXPECT_EQ(ini.ReadString("Confirmation", "isConfDelFile", ""), "0");
    EXPECT_EQ(ini.ReadString("General", "isSaveSessionWarning", ""), "0");
}

// Saving over an existing file keeps the keys and sections the options do not own, and keeps their
// order.
TEST(ApplicationOption, SaveKeepsForeignEntriesAndLogLimit)
{
    TestDir dir;
    const QString path = dir.write("mirrorcull.ini", "[Log]\nlogLimitNumber=250\nlogStyle=fancy\n\n"
                                                     "[Window]\nleft=10\n");
    TKApplicationOption o;
    o.LoadFromFile(path);
    // The loaded limit shows that the existing Log section was read before the save.
    EXPECT_EQ(o.logLimitNumber, 250);
    o.SaveToFile(path);

    const IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Log", "logLimitNumber", ""), "250");
    EXPECT_EQ(ini.ReadString("Log", "logStyle", ""), "fancy");
    EXPECT_EQ(ini.ReadString("Window", "left", ""), "10");
    const std::string text = TestDir::read(path).toStdString();
    // Sections already in the file stay where they were; the others follow.
    EXPECT_EQ(text.rfind("[Log]\nlogLimitNumber=250\nlogStyle=fancy\n", 0), 0u) << text;
    // The foreign Window section stays ahead of the General section that the save adds.
    EXPECT_LT(text.find("[Window]"), text.find("[General]"));
}

// Assign copies every field except the view mode, the guide flag, the purge date and the log
// settings; those keep the target's own values.
TEST(ApplicationOption, AssignCopiesOnlyWhatTheDialogEdits)
{
    const TKApplicationOption source = nonDefaultOptions();
    TKApplicationOption target;
    // A purge date different from the source's, so copying it would show.
    target.delkdbdate = dayNumber(QDate(2020, 1, 1));
    // A snapshot of the target taken before Assign supplies the values that must stay.
    const TKApplicationOption before = target;

    target.Assign(source);

    TKApplicationOption expected = source;
    expected.viewMode = before.viewMode;
    expected.isShowGuide = before.isShowGuide;
    expected.delkdbdate = before.delkdbdate;
    expected.logOnDeleteFile = before.logOnDeleteFile;
    expected.logOnMoveFile = before.logOnMoveFile;
    expected.logOnRemoveItem = before.logOnRemoveItem;
    expected.logWriteDate = before.logWriteDate;
    expected.logWriteTime = before.logWriteTime;
    expected.logLimitNumber = before.logLimitNumber;
    expected.logEnabled = before.logEnabled;
    expectSameOptions(target, expected);
}

// The purge runs when the last purge is 30 or more days away from today in either direction, and
// it then sets the date to today. Closer dates change nothing.
TEST(ApplicationOption, PurgeAfterThirtyDaysEitherWay)
{
    struct Case
    {
        int daysFromToday; // of the last purge
        bool purges;
    };
    // -30 and 30 sit on the boundary and purge, while -29 and 29 do not. -400 checks a long gap.
    const Case cases[] = {{-30, true}, {-29, false}, {0, false}, {29, false}, {30, true}, {-400, true}};
    const QDate today(2024, 6, 15);
    for (const Case &c : cases) {
        TestDir dir;
        const QString cacheA = dir.write("run1.kdb", "a");
        const QString cacheB = dir.write("run2.kdb", "b");
        // Only .kdb files lying directly in the folder are removed. The nested file, the .bak copy
        // and the options file must survive.
        const QString nested = dir.write("sub/run3.kdb", "c");
        const QString backup = dir.write("run4.kdb.bak", "d");
        const QString options = dir.write("mirrorcull.ini", "e");

        TKApplicationOption o;
        const double last = dayNumber(today.addDays(c.daysFromToday));
        o.delkdbdate = last;
        // The folder is passed with a trailing separator here and without one in the first-start
        // test, so both forms are exercised.
        EXPECT_EQ(PurgeThumbnailCaches(o, dir.path() + "/", today), c.purges) << c.daysFromToday;
        EXPECT_EQ(o.delkdbdate, c.purges ? dayNumber(today) : last) << c.daysFromToday;
        EXPECT_EQ(QFile::exists(cacheA), !c.purges) << c.daysFromToday;
        EXPECT_EQ(QFile::exists(cacheB), !c.purges) << c.daysFromToday;
        EXPECT_TRUE(QFile::exists(nested));
        EXPECT_TRUE(QFile::exists(backup));
        EXPECT_TRUE(QFile::exists(options));
    }
}

// For each locale the written text carries a four-digit year. Reading accepts that form, the same
// form with a two-digit year, and ISO dates. Empty text, words and out-of-range dates give an
// invalid date.
TEST(ApplicationOption, DateTextAlwaysHasAFourDigitYear)
{
    struct Case
    {
        const char *locale;
        const char *written;          // text written for 2024-03-05
        QList<const char *> readable; // texts that read back as 2024-03-05
    };
    const Case cases[] = {
        {"en_US", "3/5/2024", {"3/5/2024", "3/5/24", "2024-03-05"}},
        {"de_DE", "05.03.2024", {"05.03.2024", "05.03.24", "2024-03-05"}},
        {"ja_JP", "2024/03/05", {"2024/03/05", "2024-03-05"}},
    };
    const QDate date(2024, 3, 5);
    for (const Case &c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(OptionDateToText(date, locale), c.written) << c.locale;
        for (const char *text : c.readable)
            EXPECT_EQ(OptionTextToDate(QString::fromLatin1(text), locale), date) << c.locale << " " << text;
        // These texts either have a month or day out of range or do not follow the locale's
        // pattern at all.
        for (const char *text : {"", "never", "13/45/2024", "2024-13-01"})
            EXPECT_FALSE(OptionTextToDate(QString::fromLatin1(text), locale).isValid())
                << c.locale << " " << text;
    }
    // The system locale's own text reads back as well.
    EXPECT_EQ(OptionTextToDate(OptionDateToText(QDate(1999, 12, 31))), QDate(1999, 12, 31));
}

// The target's folder is really a regular file, so the options file cannot be created there and
// the save must raise TKError with the writing message.
TEST(ApplicationOption, SaveFailureRaisesWritingError)
{
    TestDir dir;
    const QString blocker = dir.write("plain", "data");
    const TKApplicationOption o;
    try {
        o.SaveToFile(blocker + "/mirrorcull.ini");
        // Reached only if SaveToFile returned normally.
        FAIL() << "no error raised";
    } catch (const TKError &e) {
        EXPECT_EQ(e.message(), "Error in writing data");
    }
}

// A save into a folder without write permission must fail and leave the old file intact byte for
// byte.
TEST(ApplicationOption, SaveIntoReadOnlyFolderKeepsThePreviousFile)
{
    // The super-user can write whatever the mode bits say, so the save would not fail for it.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the super-user";
    TestDir dir;
    const QString folder = dir.mkdir("data");
    const QString path = dir.write("data/mirrorcull.ini", "[General]\ndeleteMethod=1\n");
    // Mode 0555 removes write permission on the folder, so no new entry can be created in it.
    ASSERT_EQ(::chmod(PathCodec::encode(folder).constData(), 0555), 0);
    TKApplicationOption o;
    o.LoadFromFile(path);
    // The changed value means the save would write different content if it succeeded.
    o.deleteMethod = 0;
    EXPECT_THROW(o.SaveToFile(path), TKError);
    ::chmod(PathCodec::encode(folder).constData(), 0755);
    // The previous text is still there, so the failed save neither truncated nor replaced the
    // file.
    EXPECT_EQ(TestDir::read(path), "[General]\ndeleteMethod=1\n");
}
