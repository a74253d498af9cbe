#include "app/SystemSeams.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QProcess>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QUrl>

TEffectSoundPlayer::TEffectSoundPlayer() = default;

TEffectSoundPlayer::~TEffectSoundPlayer() = default;

void TEffectSoundPlayer::play(const QString &fileName)
{
    // A new effect per sound: changing the source of one that is still playing cuts it off.
    m_effect = std::make_unique<QSoundEffect>();
    m_effect->setSource(QUrl::fromLocalFile(fileName));
    m_effect->play();
}

bool TSystemShutdown::PowerOff(bool force)
{
    if (QStandardPaths::isTestModeEnabled())
        return false;
    if (!force) {
        QDBusInterface manager(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
        if (manager.isValid()) {
            const QDBusMessage reply = manager.call(QStringLiteral("PowerOff"), false);
            if (reply.type() == QDBusMessage::ReplyMessage)
                return true;
        }
    }
    QStringList args{QStringLiteral("poweroff")};
    // Forced: inhibitor locks held by running programs do not hold the shutdown back.
    if (force)
        args << QStringLiteral("--ignore-inhibitors");
    return QProcess::startDetached(QStringLiteral("systemctl"), args);
}
