#include "widgets/FontConvert.h"

#include <QGuiApplication>

QColor SystemColor(int index, const QPalette &palette)
{
    using P = QPalette;
    switch (index) {
    case 0: // scroll bar
        return palette.color(P::Button);
    case 1:  // desktop
    case 4:  // menu
    case 30: // menu bar
        return palette.color(P::Window);
    case 2:  // active caption
    case 13: // highlight
    case 27: // active caption gradient
    case 29: // menu highlight
        return palette.color(P::Highlight);
    case 3:  // inactive caption
    case 28: // inactive caption gradient
        return palette.color(P::Inactive, P::Mid);
    case 5: // window
        return palette.color(P::Base);
    case 6:  // window frame
    case 21: // 3D dark shadow
        return palette.color(P::Shadow);
    case 7:  // menu text
    case 19: // inactive caption text
        return palette.color(P::WindowText);
    case 8: // window text
        return palette.color(P::Text);
    case 9:  // caption text
    case 14: // highlight text
        return palette.color(P::HighlightedText);
    case 10: // active border
    case 11: // inactive border
    case 15: // button face
        return palette.color(P::Button);
    case 12: // application workspace
    case 16: // button shadow
        return palette.color(P::Dark);
    case 17: // grey text
        return palette.color(P::Disabled, P::Text);
    case 18: // button text
        return palette.color(P::ButtonText);
    case 20: // button highlight
        return palette.color(P::Light);
    case 22: // 3D light
        return palette.color(P::Midlight);
    case 23: // tool-tip text
        return palette.color(P::ToolTipText);
    case 24: // tool-tip background
        return palette.color(P::ToolTipBase);
    case 26: // hot-tracked item
        return palette.color(P::Link);
    default:
        break;
    }
    return palette.color(P::Text);
}

QColor ColorFromValue(qint32 value, const QPalette &palette)
{
    if (value < 0)
        return SystemColor(value & 0xFF, palette);
    const quint32 v = quint32(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QColor ColorFromValue(qint32 value)
{
    return ColorFromValue(value, QGuiApplication::palette());
}

qint32 ColorToValue(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return qint32(quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16));
}

QFont FontFromRecord(const TFontRecord &record)
{
    QFont font;
    if (!record.name.isEmpty())
        font.setFamily(record.name);
    if (record.size > 0)
        font.setPointSize(record.size);
    font.setBold(record.bold);
    font.setItalic(record.italic);
    font.setUnderline(record.underline);
    font.setStrikeOut(record.strikeOut);
    return font;
}

TFontRecord FontRecordFrom(const QFont &font, qint32 color)
{
    TFontRecord record;
    record.name = font.family();
    if (font.pointSizeF() > 0)
        record.size = qRound(font.pointSizeF());
    else if (font.pixelSize() > 0)
        record.size = qRound(font.pixelSize() * 72.0 / 96.0);
    record.color = color;
    record.bold = font.bold();
    record.italic = font.italic();
    record.underline = font.underline();
    record.strikeOut = font.strikeOut();
    return record;
}
