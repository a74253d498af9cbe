/*
 * Carries out the row commands of the results list on the desktop: opening a file, showing it in
 * its folder, showing its properties, and copying text. Folder and properties requests go
 * asynchronously to the freedesktop FileManager1 D-Bus interface. If that call cannot be made or
 * fails, a fallback runs instead: it opens the folder, or shows TformFileProperties, a read-only
 * dialog built from a stat of the path. Paths are turned into file URLs by FileUri.
 */
#include "results/RowCommands.h"

#include "foundation/Helpers.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "results/ResultText.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

namespace {

const QString FileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString FileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");

QUrl urlOf(const QString &path)
{
    // StrictMode rejects a malformed encoding instead of guessing what it means.
    return QUrl::fromEncoded(FileUri(path), QUrl::StrictMode);
}

// Asks the file manager over D-Bus; `fallback` runs when there is no session bus or the call
// fails (no file manager offers the interface).
void callFileManager(const QString &method, const QString &path, std::function<void()> fallback)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Without a session bus the fallback runs at once, synchronously.
        fallback();
        return;
    }
    QDBusMessage message =
        QDBusMessage::createMethodCall(FileManagerService, FileManagerPath, FileManagerService, method);
    // ShowItems and ShowItemProperties take a list of URIs and a startup id, which is left empty
    // here.
    message << QStringList{QString::fromLatin1(FileUri(path))} << QString();
    // The call times out after 10 seconds, and a timeout counts as an error, which runs the
    // fallback. The watcher has no parent and deletes itself when the call finishes.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, 10000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [fallback = std::move(fallback)](QDBusPendingCallWatcher *w) {
                         if (w->isError())
                             fallback();
                         w->deleteLater();
                     });
}

} // namespace

QByteArray FileUri(const QString &path)
{
    return QByteArrayLiteral("file://") + PathCodec::encode(path).toPercentEncoding("/");
}

void TDesktopRowCommands::openFile(const QString &path)
{
    QDesktopServices::openUrl(urlOf(path));
}

void TDesktopRowCommands::showInFolder(const QString &path)
{
    // The fallback opens the containing folder without selecting the file.
    const QString folder = FolderPart(path).toString();
    callFileManager(QStringLiteral("ShowItems"), path,
                    [folder] { QDesktopServices::openUrl(urlOf(folder)); });
}

void TDesktopRowCommands::copyText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

void TDesktopRowCommands::showProperties(const QString &path, QWidget *parent)
{
    // If the parent is destroyed before the call fails, the QPointer becomes null and the dialog
    // opens without an owner.
    QPointer<QWidget> owner(parent);
    callFileManager(QStringLiteral("ShowItemProperties"), path, [path, owner] {
        auto *dialog = new TformFileProperties(path, owner);
        // The dialog deletes itself on close, so nothing else has to own it.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    });
}

TformFileProperties::TformFileProperties(const QString &path, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Properties"));
    const Platform::FileInfo info = Platform::statPath(path);
    const QLocale locale;
    m_lines.append({QStringLiteral("Name"), FileNamePart(path).toString()});
    m_lines.append({QStringLiteral("Folder"), FolderPart(path).toString()});
    // A missing file still shows its name and folder.
    if (!info.exists) {
        m_lines.append({QStringLiteral("Status"), QStringLiteral("could not be found")});
    } else {
        static const QMimeDatabase db;
        // The type is chosen from the name alone; the file is not read.
        const QMimeType type = db.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
        m_lines.append({QStringLiteral("Type"), type.comment()});
        m_lines.append({QStringLiteral("Size"), SizeToText(info.size) + QStringLiteral(" (") +
                                                    locale.toString(info.size) + QStringLiteral(" bytes)")});
        m_lines.append({QStringLiteral("Modified"),
                        locale.toString(QDateTime::fromSecsSinceEpoch(info.mtime), QLocale::LongFormat)});
        m_lines.append({QStringLiteral("Read-only"),
                        (info.attr & Platform::faReadOnly) ? QStringLiteral("Yes") : QStringLiteral("No")});
    }

    auto *form = new QFormLayout;
    for (const auto &[caption, value] : std::as_const(m_lines)) {
        auto *label = new QLabel(value, this);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Plain text stops a file name containing "<" from being read as markup.
        label->setTextFormat(Qt::PlainText);
        form->addRow(caption + u':', label);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button emits rejected, which closes the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}
