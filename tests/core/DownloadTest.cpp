/*
 * Tests DownloadToFile against TinyHttpServer, a loopback server that records each request and
 * answers with a scripted reply, a reply cut short, or nothing. A success must replace the target
 * file with the body, and an empty target must fetch and discard. Any failure (HTTP error, cut
 * connection, bad target, bad URL, closed or silent server) must return false and leave the target
 * folder as it was. The fixture clears proxy variables around each test so requests go straight to
 * the server.
 */
#include "foundation/Download.h"

#include "TestEnv.h"
#include "platform/PathCodec.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A one-shot HTTP server on loopback: answers every request with a fixed reply, optionally cutting
// the connection after the first `cutAfter` bytes of it, or never answering at all.
class TinyHttpServer : public QObject
{
public:
    // Bytes written back for every complete request.
    QByteArray reply;
    // When zero or more, only the first cutAfter bytes of reply are sent before the connection is
    // closed.
    qsizetype cutAfter = -1;
    // When set, requests are read but never answered.
    bool silent = false;
    // Each complete request, up to its blank line, in order of arrival.
    QList<QByteArray> requests;

    TinyHttpServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Sockets are parented to the server object, so they are freed with it.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                // The lambda's copies share this buffer, so a request split over several reads on
                // one socket is joined.
                auto request = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
                    request->append(socket->readAll());
                    // Reading waits for the blank line that ends the headers; a silent server
                    // keeps reading but never replies.
                    if (!request->contains("\r\n\r\n") || silent)
                        return;
                    requests.append(*request);
                    // Clearing lets a later request on the same connection be gathered from
                    // scratch.
                    request->clear();
                    if (cutAfter >= 0) {
                        socket->write(reply.left(cutAfter));
                        socket->flush();
                        socket->disconnectFromHost();
                    } else {
                        socket->write(reply);
                    }
                });
            }
        });
    }
    // Port 0 takes any free port, which url() reads back.
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QString url(const char *path = "/new.txt") const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QLatin1String(path));
    }
    void close() { m_server.close(); }

private:
    QTcpServer m_server;
};

QByteArray okReply(const QByteArray &body)
{
    // Content-Length is the body size, so a client can tell a cut body from a whole one.
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray headerValue(const QByteArray &request, const QByteArray &name)
{
    // Header names match regardless of case and the value is trimmed; a missing header gives an
    // empty array.
    for (const QByteArray &line : request.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toLower().startsWith(name.toLower() + ":"))
            return trimmed.mid(name.size() + 1).trimmed();
    }
    return {};
}

class DownloadTest : public ::testing::Test
{
protected:
    // The downloader honours the system's proxy settings; a proxy from the environment must not
    // carry these loopback requests anywhere else.
    void SetUp() override
    {
        // Values are saved in the order of ProxyVariables, null when unset, so TearDown can
        // restore them by index.
        for (const char *name : ProxyVariables) {
            m_saved.append(qgetenv(name));
            qunsetenv(name);
        }
        ASSERT_TRUE(m_server.listen());
    }
    void TearDown() override
    {
        for (int i = 0; i < int(std::size(ProxyVariables)); ++i) {
            // Variables that were unset before the test stay unset.
            if (!m_saved.at(i).isNull())
                qputenv(ProxyVariables[i], m_saved.at(i));
        }
    }

    static constexpr const char *ProxyVariables[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                                     "HTTPS_PROXY", "all_proxy",  "ALL_PROXY"};
    QList<QByteArray> m_saved;
    TinyHttpServer m_server;
    TestDir m_dir;
};

} // namespace

TEST_F(DownloadTest, SavesTheBodyFetchedAfresh)
{
    const QByteArray body = "2.9.0\r\nhttp://example.invalid/setup\r\n" + QByteArray(5000, 'v');
    m_server.reply = okReply(body);
    const QString target = m_dir.write(QStringLiteral("new.txt"), "old version file");

    // target already holds older text, which the body must replace.
    ASSERT_TRUE(DownloadToFile(m_server.url(), target));
    EXPECT_EQ(TestDir::read(target), body);

    ASSERT_EQ(m_server.requests.size(), 1);
    const QByteArray request = m_server.requests.first();
    EXPECT_TRUE(request.startsWith("GET /new.txt HTTP/1.1\r\n")) << request.constData();
    // The User-Agent is the test program's file name, and caching is turned off.
    EXPECT_EQ(headerValue(request, "User-Agent"),
              QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8());
    EXPECT_EQ(headerValue(request, "Cache-Control"), QByteArray("no-cache"));
}

TEST_F(DownloadTest, EmptyFileNameFetchesAndDiscards)
{
    m_server.reply = okReply("discarded");
    EXPECT_TRUE(DownloadToFile(m_server.url(), QString()));
    EXPECT_EQ(m_server.requests.size(), 1);
    // Nothing is written to the folder when the target is empty.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
}

TEST_F(DownloadTest, FailuresLeaveTheExistingFileUntouched)
{
    const struct
    {
        const char *what;
        QByteArray reply;
        qsizetype cutAfter;
    } cases[] = {
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", -1},
        {"server error", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops", -1},
        {"closed mid-body", okReply(QByteArray(1000, 'b')), 200},
        {"closed before headers end", okReply("x"), 10},
    };
    const QString target = m_dir.write(QStringLiteral("new.txt"), "previous");
    for (const auto &c : cases) {
        m_server.reply = c.reply;
        m_server.cutAfter = c.cutAfter;
        EXPECT_FALSE(DownloadToFile(m_server.url(), target)) << c.what;
        EXPECT_EQ(TestDir::read(target), QByteArray("previous")) << c.what;
        // The same failures also return false when the body would only be discarded.
        EXPECT_FALSE(DownloadToFile(m_server.url(), QString())) << c.what;
    }
    // No partial or temporary file is left beside the target.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("new.txt")});
}

TEST_F(DownloadTest, UnreachableServerOrBadTargetFails)
{
    const QString target = m_dir.file(QStringLiteral("new.txt"));
    m_server.reply = okReply("fine");
    EXPECT_FALSE(DownloadToFile(m_server.url(), m_dir.file(QStringLiteral("no/such/folder/new.txt"))));
    // The name ends in a byte that is not valid UTF-8, and the download must fail.
    EXPECT_FALSE(
        DownloadToFile(m_server.url(), PathCodec::decode(QFile::encodeName(m_dir.path()) + "/\xe9.txt")));
    EXPECT_FALSE(DownloadToFile(QStringLiteral("not a url"), target));
    const QString url = m_server.url();
    // Closing the listener makes the connection fail.
    m_server.close();
    EXPECT_FALSE(DownloadToFile(url, target));
    // None of these failures leaves a file at the target.
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(DownloadTest, AServerThatNeverAnswersIsAbandoned)
{
    m_server.silent = true;
    const QString target = m_dir.write(QStringLiteral("new.txt"), "previous");
    // The third argument bounds the wait for the silent server.
    EXPECT_FALSE(DownloadToFile(m_server.url(), target, 300));
    EXPECT_EQ(TestDir::read(target), QByteArray("previous"));
}
