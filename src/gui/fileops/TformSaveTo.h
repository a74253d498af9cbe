#pragma once

#include "fileops/CopyMove.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TAsker;

// The destination of a copy or move: a folder and what to do about a name already there. One
// instance serves the whole program, so the folder and the choice stay as the user left them.
class TformSaveTo : public QDialog
{
    Q_OBJECT
public:
    explicit TformSaveTo(TAsker &asker, QWidget *parent = nullptr);

    // What "Ok" kept; valid after the dialog was accepted.
    QString folder() const { return m_folder; }
    TCollisionMode collisionMode() const { return m_mode; }

    // The item of "If file already exist in destination folder" that is chosen.
    int collisionIndex() const;
    void setCollisionIndex(int index);

    // ".." : a folder browser starting at the last folder browsed in this run.
    void browseBtnClick();
    // "Ok": refuses an empty folder text and a folder that does not exist.
    void okBtnClick();

    // The folder last chosen in a folder browser during this run of the program.
    static QString lastBrowsedFolder();
    static void setLastBrowsedFolder(const QString &folder);

    QLineEdit *folderEdit;
    QToolButton *browseBtn;
    QGroupBox *RadioGroup1;
    QButtonGroup *radioButtons;
    QPushButton *okBtn;
    QPushButton *cancelBtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TAsker &m_asker;
    QString m_folder;
    TCollisionMode m_mode = TCollisionMode::AutoResolve;
};
