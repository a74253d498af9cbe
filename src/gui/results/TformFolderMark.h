#pragma once

#include "results/Marking.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class TAsker;

// "Mark / unmark same folder": the folders to match, one a line, whether sub folders count, what
// to do with matched and other rows, and which mark button closed it. The controls keep their
// state from one use to the next; the caller refills the folder lines each time.
class TformFolderMark : public QDialog
{
    Q_OBJECT
public:
    explicit TformFolderMark(TAsker &asker, QWidget *parent = nullptr);

    void setFolderLines(const QStringList &lines);
    // What the run needs: the folder list made from the lines, the sub-folder choice, the action
    // and whether "Mark except one " closed the dialog.
    TFolderMarkOptions options() const;
    bool markExceptOne() const { return m_tag == 1; }

    QPlainTextEdit *fldEdit;
    QCheckBox *subfolderCK;
    QButtonGroup *fldActionGrp;
    QPushButton *markExceptOneBtn;
    QPushButton *markBtn;
    QPushButton *cancelBtn;

private:
    // Both mark buttons: store the tag, then close only when there is a folder to match.
    void markClick(int tag);

    TAsker &m_asker;
    int m_tag = 0;
};
