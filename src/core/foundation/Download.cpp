/*
 * Performs one blocking GET with a private QNetworkAccessManager, streaming the body into a
 * QSaveFile as it arrives. The file is committed only when the transfer, the status code and every
 * write have succeeded. A local event loop waits for the reply's finished signal, while a
 * single-shot timer aborts the reply at the deadline.
 */
#include "foundation/Download.h"

#include "platform/PathCodec.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {

// The system's own proxy settings for this download only, without changing the application's.
class SystemProxyFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        return systemProxyForQuery(query);
    }
};

QString agentName()
{
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QString name = QFileInfo(exe).fileName();
    return name.isEmpty() ? QStringLiteral("mirrorcull") : name;
}

} // namespace

bool DownloadToFile(const QString &url, const QString &fileName, int timeoutMs)
{
    const QUrl target(url, QUrl::StrictMode);
    // Strict parsing and the relative check reject any text that is not a full absolute URL before
    // any file or network work starts.
    if (!target.isValid() || target.isRelative())
        return false;

    std::unique_ptr<QSaveFile> file;
    if (!fileName.isEmpty()) {
        // QSaveFile cannot name a file whose name is not plain text; refuse rather than write
        // to a different name.
        if (PathCodec::hasEscapedBytes(fileName))
            return false;
        file = std::make_unique<QSaveFile>(fileName);
        // The target is opened before the request, so a place that cannot be written fails without
        // network traffic. A QSaveFile that is never committed is discarded when destroyed, which
        // keeps an existing file intact on every later false return.
        if (!file->open(QIODevice::WriteOnly))
            return false;
    }

    QNetworkAccessManager manager;
    // The manager takes ownership of the factory.
    manager.setProxyFactory(new SystemProxyFactory);
    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setHeader(QNetworkRequest::UserAgentHeader, agentName());
    // The transfer timeout fires only after that long without data, so the deadline timer below
    // bounds the whole download.
    request.setTransferTimeout(timeoutMs);

    bool writeFailed = false;
    // reply is declared after manager, so it is destroyed first.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        const QByteArray chunk = reply->readAll();
        // After a short write the reply is aborted and any later chunks are dropped; writeFailed
        // then makes the result false.
        if (file && !writeFailed && file->write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
        }
    });

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    // A reply that has already finished would never emit finished again, so the loop is skipped.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    if (writeFailed || reply->error() != QNetworkReply::NoError)
        return false;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Schemes without an HTTP status give no attribute and skip this check.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() >= 300))
        return false;
    // Data still buffered when the reply finished is written before the commit.
    const QByteArray rest = reply->readAll();
    if (file) {
        if (file->write(rest) != rest.size())
            return false;
        return file->commit();
    }
    return true;
}
