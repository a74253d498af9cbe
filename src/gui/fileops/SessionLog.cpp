/*
 * Routes every document opening through one replaceable function, and writes the session log to a
 * text file in the application-data folder before opening it. The opener lives in a function-local
 * static, so setDocumentOpener and openDocument share one value for the whole run. Log1Click
 * reports a refused or raising export through the asker and then skips the opening step.
 */
#include "fileops/SessionLog.h"

#include "fileops/OperationLog.h"
#include "foundation/Asker.h"
#include "foundation/Error.h"
#include "results/RowCommands.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

namespace {

bool desktopOpen(const QString &path)
{
    if (QStandardPaths::isTestModeEnabled())
        return false;
    return QDesktopServices::openUrl(QUrl::fromEncoded(FileUri(path), QUrl::StrictMode));
}

TDocumentOpener &opener()
{
    // Built on first use with the desktop opener, so openDocument works before anyone has called
    // setDocumentOpener.
    static TDocumentOpener current = desktopOpen;
    return current;
}

} // namespace

void setDocumentOpener(TDocumentOpener newOpener)
{
    opener() = newOpener ? std::move(newOpener) : TDocumentOpener(desktopOpen);
}

bool openDocument(const QString &path)
{
    return opener()(path);
}

QString SessionLogFileName(const QString &appDataFolder)
{
    // The folder text is joined as it is, so it must end with a separator: "C:/data/" gives
    // "C:/data/KMCLog.txt".
    return appDataFolder + QStringLiteral("KMCLog.txt");
}

bool Log1Click(const TformLog &log, const QString &appDataFolder, TAsker &asker)
{
    const QString fileName = SessionLogFileName(appDataFolder);
    try {
        if (!log.ExportToTxt(fileName)) {
            asker.ShowError(QStringLiteral("Cannot create temporary file"));
            return false;
        }
    } catch (const TKError &e) {
        asker.ShowError(e.message());
        return false;
    }
    // The opener's answer is ignored: true means only that the file was written, whether or not a
    // viewer came up.
    openDocument(fileName);
    return true;
}
