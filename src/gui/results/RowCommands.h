#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

class QWidget;

// What the commands on a result row ask of the desktop. Tests put a recorder in its place, so no
// test ever starts a program, opens a file manager or writes to the clipboard.
class TRowCommands
{
public:
    virtual ~TRowCommands() = default;
    // Opens the file with its associated program.
    virtual void openFile(const QString &path) = 0;
    // Shows the file selected in the file manager.
    virtual void showInFolder(const QString &path) = 0;
    virtual void copyText(const QString &text) = 0;
    virtual void showProperties(const QString &path, QWidget *parent) = 0;
};

// The desktop's way: the URL opener, the file manager's D-Bus interface (falling back to opening
// the folder, or to a properties window of our own), the clipboard.
class TDesktopRowCommands : public TRowCommands
{
public:
    void openFile(const QString &path) override;
    void showInFolder(const QString &path) override;
    void copyText(const QString &text) override;
    void showProperties(const QString &path, QWidget *parent) override;
};

// "file://" and the path's native bytes percent-encoded (separators kept), so that a name that is
// not valid UTF-8 still names exactly that file.
QByteArray FileUri(const QString &path);

// The small properties window used when the file manager offers none: name, folder, type, size,
// date and whether the file can be written.
class TformFileProperties : public QDialog
{
    Q_OBJECT
public:
    explicit TformFileProperties(const QString &path, QWidget *parent = nullptr);

    // The shown lines, caption and value, for tests.
    QList<QPair<QString, QString>> lines() const { return m_lines; }

private:
    QList<QPair<QString, QString>> m_lines;
};
