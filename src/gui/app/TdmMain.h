#pragma once

#include "widgets/Dialogs.h"

#include <QIcon>

// The shared images of the program: the application icon and the frames of the tray animation.
class TdmMain
{
public:
    static TdmMain &instance();

    QIcon applicationIcon;
    // Frames of the tray animation; frame 2 is the one the icon rests on after a search.
    TImageList trayImages;

    // A themed icon with a drawn stand-in for desktops without the theme.
    static QIcon themeIcon(const QString &name, int fallbackPixmap);

private:
    TdmMain();
};
