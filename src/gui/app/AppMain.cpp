#include "app/AppMain.h"

#include "app/TdmMain.h"
#include "app/TformName.h"

#include <QApplication>
#include <QIcon>
#include <QSystemSemaphore>

std::unique_ptr<TformName> createApplicationWindows(const QStringList &arguments)
{
    const bool shell = arguments.size() > 1 && arguments.at(1) == QLatin1String("-shell");
    TdmMain::instance();
    auto mainWindow = std::make_unique<TformName>();
    if (!shell)
        mainWindow->show();
    return mainWindow;
}

int runMirrorcull(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orrelwick Mirrorcull"));
    // Desktops without an icon theme of their own still get the toolbar pictures.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    // Made, never taken: other programs can see that one is running; several may run at once.
    QSystemSemaphore marker(QStringLiteral("Orrelwick_Mirrorcull"), 1, QSystemSemaphore::Open);
    QApplication::setWindowIcon(TdmMain::instance().applicationIcon);
    const std::unique_ptr<TformName> mainWindow = createApplicationWindows(QApplication::arguments());
    return app.exec();
}
