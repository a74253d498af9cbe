/*
 * Tests two conversions: between 32-bit colour values and QColor, and between a font record and
 * QFont. For plain values, red sits in the lowest byte, green in the next and blue in the third,
 * as 0x123456 turning into (0x56, 0x34, 0x12) shows. Negative system-colour values are resolved
 * through a supplied palette. Font records round-trip their family, point size and four style
 * flags.
 */
#include "widgets/FontConvert.h"

#include <gtest/gtest.h>

TEST(FontConvert, PlainColourValuesRoundTrip)
{
    const struct
    {
        qint32 value;
        QColor color;
    } cases[] = {
        {16446961, QColor(241, 245, 250)},
        {0, QColor(0, 0, 0)},
        {255, QColor(255, 0, 0)},
        {0x00FF00, QColor(0, 255, 0)},
        {0xFF0000, QColor(0, 0, 255)},
        {0xFFFFFF, QColor(255, 255, 255)},
        {0x123456, QColor(0x56, 0x34, 0x12)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ColorFromValue(c.value), c.color) << c.value;
        EXPECT_EQ(ColorToValue(c.color), c.value) << c.value;
    }
    // Alpha is ignored, so a translucent colour gives the same value as the opaque one.
    EXPECT_EQ(ColorToValue(QColor(241, 245, 250, 10)), 16446961);
    // A colour built in HSV converts the same as RGB red, so the conversion is not tied to how the
    // colour was specified.
    EXPECT_EQ(ColorToValue(QColor::fromHsv(0, 255, 255)), 255);
}

TEST(FontConvert, SystemColoursFollowThePalette)
{
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(1, 1, 1));
    palette.setColor(QPalette::Base, QColor(2, 2, 2));
    palette.setColor(QPalette::Text, QColor(3, 3, 3));
    palette.setColor(QPalette::Highlight, QColor(4, 4, 4));
    palette.setColor(QPalette::HighlightedText, QColor(5, 5, 5));
    palette.setColor(QPalette::ButtonText, QColor(6, 6, 6));
    palette.setColor(QPalette::Window, QColor(7, 7, 7));
    const struct
    {
        qint32 value;
        QColor color;
    } cases[] = {
        {clBtnFace, QColor(1, 1, 1)},         {-16777201, QColor(1, 1, 1)},
        {clWindow, QColor(2, 2, 2)},          {clWindowText, QColor(3, 3, 3)},
        {-16777208, QColor(3, 3, 3)},         {clHighlight, QColor(4, 4, 4)},
        {clHighlightText, QColor(5, 5, 5)},   {clSystemColor | 18, QColor(6, 6, 6)},
        {clSystemColor | 1, QColor(7, 7, 7)},
    };
    // Each system value must take its colour from the given palette, and raw numbers resolve like
    // the named constants; for example -16777201 equals clBtnFace and yields the Button colour.
    for (const auto &c : cases)
        EXPECT_EQ(ColorFromValue(c.value, palette), c.color) << c.value;
    EXPECT_EQ(clBtnFace, -16777201);
    // A default record starts with clWindowText as its colour.
    EXPECT_EQ(clWindowText, TFontRecord().color);
}

TEST(FontConvert, FontRecordRoundTrip)
{
    const struct
    {
        bool bold, italic, underline, strikeOut;
    } styles[] = {
        {false, false, false, false}, {true, false, false, false}, {false, true, false, false},
        {false, false, true, false},  {false, false, false, true}, {true, true, true, true},
    };
    for (const auto &s : styles) {
        TFontRecord record;
        record.name = "DejaVu Sans";
        record.size = 11;
        record.color = 16446961;
        record.bold = s.bold;
        record.italic = s.italic;
        record.underline = s.underline;
        record.strikeOut = s.strikeOut;
        const QFont font = FontFromRecord(record);
        EXPECT_EQ(font.family(), "DejaVu Sans");
        EXPECT_EQ(font.pointSize(), 11);
        EXPECT_EQ(font.bold(), s.bold);
        EXPECT_EQ(font.italic(), s.italic);
        EXPECT_EQ(font.underline(), s.underline);
        EXPECT_EQ(font.strikeOut(), s.strikeOut);
        // Converting back with the original colour must give an equal record, so the family, size
        // and every style flag survive the round trip.
        EXPECT_EQ(FontRecordFrom(font, record.color), record);
    }
}

TEST(FontConvert, UnusableSizeKeepsTheDefault)
{
    TFontRecord record;
    // A zero size and an empty name leave QFont's default size and family in place.
    record.size = 0;
    record.name.clear();
    const QFont font = FontFromRecord(record);
    EXPECT_EQ(font.pointSize(), QFont().pointSize());
    EXPECT_EQ(font.family(), QFont().family());

    QFont pixels;
    // A font set only in pixels still gives a point size in the record; 16 pixels is expected to
    // give 12.
    pixels.setPixelSize(16);
    EXPECT_EQ(FontRecordFrom(pixels, 0).size, 12);
}
