/*
 * Checks the text helpers that render result rows. FileNamePart and FolderPart split a path at its
 * last slash, and DosDateTimeToText and TDosDateFormatter turn a packed DOS date-time into locale
 * text. ResultCellText picks the text of one cell by column. Dates are built with the fixture's
 * own dosTime packer.
 */
#include "results/ResultText.h"

#include "ResultRowsFixture.h"

#include <gtest/gtest.h>

TEST(ResultText, NameAndFolderParts)
{
    struct Case
    {
        QString path, name, folder;
    };
    // The name is everything after the last slash and the folder everything up to and including
    // it. With no slash the folder is empty, and a trailing slash gives an empty name.
    const Case cases[] = {
        {"/home/u/pics/a.jpg", "a.jpg", "/home/u/pics/"},
        {"/a.txt", "a.txt", "/"},
        {"/home/u/pics/", "", "/home/u/pics/"},
        {"relative.txt", "relative.txt", ""},
        // A colon is an ordinary character of a file name here.
        {"/d/x:y.txt", "x:y.txt", "/d/"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        // Both helpers return values converted with toString, so the comparison is on the text.
        EXPECT_EQ(FileNamePart(c.path).toString(), c.name) << c.path.toStdString();
        EXPECT_EQ(FolderPart(c.path).toString(), c.folder) << c.path.toStdString();
    }
}

TEST(ResultText, DateTextUsesTheLocaleFormatsAndDropsMidnight)
{
    struct Case
    {
        const char *locale;
        quint32 packed;
        const char *text;
    };
    // The text is the locale's short date plus its long time with seconds. A time part of exactly
    // midnight shows the date alone, while two seconds past midnight still shows a time. 2107 is
    // the last year the seven year bits hold, and 58 seconds is reachable because seconds are
    // stored in steps of two.
    const Case cases[] = {
        {"de_DE", dosTime(2024, 3, 15, 13, 45, 30), "15.03.24 13:45:30"},
        {"de_DE", dosTime(2024, 3, 15), "15.03.24"},
        {"en_US", dosTime(2024, 3, 15, 13, 45, 30), "3/15/24 1:45:30 PM"},
        {"en_US", dosTime(1999, 12, 31, 0, 0, 2), "12/31/99 12:00:02 AM"},
        {"C", dosTime(2107, 12, 31, 23, 59, 58), "31 Dec 2107 23:59:58"},
        {"C", dosTime(1980, 1, 1), "1 Jan 1980"},
    };
    for (const Case &c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(DosDateTimeToText(c.packed, 10, locale), QString::fromUtf8(c.text)) << c.locale;
        // The free function and the formatter must agree in every case. The size argument 10 only
        // needs to be a known size.
        EXPECT_EQ(TDosDateFormatter(locale).text(c.packed), QString::fromUtf8(c.text)) << c.locale;
    }
}

TEST(ResultText, LongTimeFormatCarriesNoTimeZone)
{
    // Each locale's long time format must keep the seconds and carry no time-zone letter.
    for (const char *name : {"en_US", "de_DE", "ja_JP", "C"}) {
        const TDosDateFormatter f{QLocale(QString::fromLatin1(name))};
        EXPECT_FALSE(f.timeFormat().contains(u't')) << name;
        EXPECT_TRUE(f.timeFormat().contains(QStringLiteral("ss"))) << name;
    }
}

TEST(ResultText, DateTextIsEmptyForUnknownSizeOrUnconvertibleValue)
{
    const QLocale c(QLocale::C);
    // Size -1 blanks the date even for a valid value, while size 0 is a known size and shows it.
    EXPECT_EQ(DosDateTimeToText(dosTime(2024, 3, 15, 10), -1, c), QString());
    EXPECT_FALSE(DosDateTimeToText(dosTime(2024, 3, 15, 10), 0, c).isEmpty());
    const quint32 invalid[] = {
        0,                          // month 0, day 0
        dosTime(2023, 2, 29),       // no leap day
        dosTime(2024, 13, 1),       // month 13
        dosTime(2024, 4, 31),       // April has 30 days
        dosTime(2024, 1, 1, 24, 0), // hour 24
        dosTime(2024, 1, 1, 1, 60), // minute 60
        dosTime(2024, 1, 1) | 30u,  // second 60
    };
    // Each invalid field gives an empty text, and the packed value is printed in hex on failure.
    for (const quint32 packed : invalid)
        EXPECT_EQ(DosDateTimeToText(packed, 10, c), QString()) << std::hex << packed;
}

TEST(ResultText, CellTexts)
{
    const TDosDateFormatter dates{QLocale(QLocale::C)};
    // Row 1 has an unknown size. Row 2 is past 4 GiB, and its time falls on midnight.
    TResultList list = makeList({{42, "/x/y/file.bin", 1536, dosTime(2020, 6, 1, 8, 0, 0)},
                                 {42, "/x/y/lost.bin", -1, dosTime(2020, 6, 1, 8, 0, 0)},
                                 {43, "/x/big.iso", 5LL << 30, dosTime(2020, 6, 1)}});
    EXPECT_EQ(ResultCellText(list[0], TResultColumn::Name, dates), "file.bin");
    EXPECT_EQ(ResultCellText(list[0], TResultColumn::Folder, dates), "/x/y/");
    // 1536 bytes show as 2 KB, and 5 GiB below shows as 5 GB.
    EXPECT_EQ(ResultCellText(list[0], TResultColumn::Size, dates), "2 KB");
    EXPECT_EQ(ResultCellText(list[0], TResultColumn::DateModified, dates), "1 Jun 2020 08:00:00");
    EXPECT_EQ(ResultCellText(list[0], TResultColumn::GroupId, dates), "42");
    // An unknown size blanks the size and date cells but not the name.
    EXPECT_EQ(ResultCellText(list[1], TResultColumn::Size, dates), QString());
    EXPECT_EQ(ResultCellText(list[1], TResultColumn::DateModified, dates), QString());
    EXPECT_EQ(ResultCellText(list[1], TResultColumn::Name, dates), "lost.bin");
    EXPECT_EQ(ResultCellText(list[2], TResultColumn::Size, dates), "5 GB");
    EXPECT_EQ(ResultCellText(list[2], TResultColumn::DateModified, dates), "1 Jun 2020");
}
