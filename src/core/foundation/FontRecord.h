#pragma once

#include <QString>

// A font as the options and the session store it; the GUI turns it into a QFont.
struct TFontRecord
{
    QString name = QStringLiteral("Tahoma");
    int size = 8;              // points
    qint32 color = -16777208;  // colour value; the default names the system window-text colour
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const TFontRecord &) const = default;
};
