#pragma once

#include "foundation/Asker.h"

#include <QIcon>
#include <QList>
#include <QString>

class QAbstractButton;
class QWidget;

// The shared button images and the like: an image list is a plain list of icons.
using TImageList = QList<QIcon>;

// Every modal dialog of the helpers below asks this script first, so that whole windows can be
// driven offscreen. The script is engaged while it is active or while any of its queues holds an
// entry; then no real dialog is ever shown: each helper takes the next entry of its queue (or the
// fallback when that queue is empty) and records what it would have shown.
class DialogScript
{
public:
    struct Shown
    {
        // "ask", "message", "beep", "show", "info", "error", "open", "save" or "folder"
        QString kind;
        QString message; // the text, or the title of a folder browser
        QString caption;
        QString checkCaption;
        TButtons buttons;
        TDialogType dialogType = TDialogType::Information;
        TBeepType beepType = TBeepType::Default;
        QString filter;  // file choosers: the filter in Qt's form
        QString initial; // folder browser: the folder to start from
    };

    // Answers to questions, front first; `alwaysTicked` is the state of the "Always answer" box.
    // With an empty queue a question gets its default button (OK, else Yes, else its first one)
    // and an unticked box.
    static void pushAnswer(TAnswer answer, bool alwaysTicked = false);
    // Names the open and save choosers return, front first; an empty name cancels. With an empty
    // queue a chooser is cancelled.
    static void pushOpenFile(const QString &fileName);
    static void pushSaveFile(const QString &fileName);
    // Folders the folder browser returns, front first; an empty one cancels.
    static void pushFolder(const QString &folder);

    static void setActive(bool active);
    static bool isActive();
    static bool isEngaged();

    static const QList<Shown> &shown();
    static QStringList shownMessages();
    // Empties every queue and the record; leaves the active state alone.
    static void clear();

    // Active for its lifetime, with empty queues at both ends.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
    };
};

// The standard message dialog: icon by type, the given buttons, default OK when present, else Yes.
// An empty caption gives the caption of the type ("Warning", "Error", "Information",
// "Confirmation", or the application's name).
TAnswer MessageDlg(const QString &message, TDialogType dialogType, const TButtons &buttons,
                   const QString &caption = QString());

TAnswer AskWithAlwaysAnswer(const QString &message, const QString &caption, const QString &checkCaption,
                            TAnswer defaultAnswer, bool *flag, const TButtons &buttons,
                            TDialogType dialogType);
TAnswer BeepMessage(const QString &message, TDialogType dialogType, const TButtons &buttons,
                    TBeepType beepType);
void BeepShowMessage(const QString &message, TBeepType beepType);
void ShowInformation(const QString &message);
void ShowError(const QString &message);

// A folder chosen by the user, trimmed of blanks; empty on cancel.
QString BrowseForFolder(QWidget *owner, const QString &title, const QString &initialFolder);

// `filter` is in the "description|pattern|description|pattern" form. Raise TKError
// ("<name> not found") when the chosen file does not exist.
bool ChooseOpenFile(QWidget *parent, const QString &filter, QString &fileName);
// A name without an extension gets `defaultExt` ("mcs" or ".mcs"); an existing file is replaced
// only when the user agrees.
bool ChooseSaveFile(QWidget *parent, const QString &filter, const QString &defaultExt, QString &fileName);

// "Session (*.mcs)|*.mcs|All files (*.*)|*.*" in Qt's form ("Session (*.mcs);;All files (*)"):
// patterns separated by blanks inside the description's parentheses, "*.*" meaning every file.
QString ConvertFilter(const QString &filter);

// Gives the target image `index` of the list when the list has it; otherwise leaves it alone.
void CopyGlyph(QAbstractButton *button, const TImageList &imageList, int index);
void CopyGlyph(QIcon &icon, const TImageList &imageList, int index);
