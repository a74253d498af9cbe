#include "app/AppMain.h"

#include "app/TformName.h"

#include <QApplication>

int runMirrorcull(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orrelwick Mirrorcull"));
    const bool shell = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("-shell");
    TformName mainWindow;
    if (!shell)
        mainWindow.show();
    return app.exec();
}
