#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

namespace TestEnv {
// Points HOME and the XDG folders at a private temp folder so that no test can reach the
// user's real data folder or trash. Call before the application object exists.
void isolate();
QString fakeHome();
}

// A fresh temp folder per test, with helpers that create files of given bytes and times.
class TestDir
{
public:
    TestDir();
    QString path() const { return m_dir.path(); }
    // Path inside the folder for a relative name ("a/b.txt").
    QString file(const QString &rel) const;
    // Creates parent folders as needed; returns the full path.
    QString write(const QString &rel, const QByteArray &bytes);
    QString write(const QString &rel, const QByteArray &bytes, const QDateTime &mtime);
    QString mkdir(const QString &rel);
    static void setMTime(const QString &path, const QDateTime &mtime);
    static QByteArray read(const QString &path);

private:
    QTemporaryDir m_dir;
};
