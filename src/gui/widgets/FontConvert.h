#pragma once

#include "foundation/FontRecord.h"

#include <QColor>
#include <QFont>
#include <QPalette>

// Colour values as the options and the session store them: 0x00BBGGRR for a plain colour; a
// negative value names a system colour by the index in its low byte (0xFF00000F is the button
// face), which follows the desktop's palette here.
QColor ColorFromValue(qint32 value);
QColor ColorFromValue(qint32 value, const QPalette &palette);
// Plain colours only: the alpha channel is dropped.
qint32 ColorToValue(const QColor &color);

// The palette colour a system colour index stands for.
QColor SystemColor(int index, const QPalette &palette);

// System colour values of the indices the program uses.
inline constexpr qint32 clSystemColor = qint32(0xFF000000);
inline constexpr qint32 clWindow = clSystemColor | 5;
inline constexpr qint32 clWindowText = clSystemColor | 8;
inline constexpr qint32 clHighlight = clSystemColor | 13;
inline constexpr qint32 clHighlightText = clSystemColor | 14;
inline constexpr qint32 clBtnFace = clSystemColor | 15;

QFont FontFromRecord(const TFontRecord &record);
TFontRecord FontRecordFrom(const QFont &font, qint32 color);
