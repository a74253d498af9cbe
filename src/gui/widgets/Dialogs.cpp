/*
 * Wraps the application's message boxes and its file and folder choosers so that each one runs
 * either as a real Qt dialog or against a test script. A single static ScriptState holds the
 * queued answers, the queued file and folder names, and a record of every box that would have been
 * shown; DialogScript's functions fill and clear it, and Scope engages it for the length of a
 * block. The public functions go through question or notice for message boxes, and through
 * pickFileName or BrowseForFolder for choosers. Each of these first checks isEngaged, and when the
 * script is engaged it records the request and takes the next queued value instead of showing
 * anything. The folder of the last chosen file becomes the start folder of the next file chooser.
 */
#include "widgets/Dialogs.h"

#include "foundation/Error.h"
#include "platform/Platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

// One queued reply: the answer to return, and whether the "always" check box is reported as
// ticked.
struct ScriptedAnswer
{
    TAnswer answer;
    bool alwaysTicked;
};

// active engages the script even while every queue is empty; shown keeps growing with every
// recorded box until clear().
struct ScriptState
{
    bool active = false;
    QList<ScriptedAnswer> answers;
    QStringList openFiles;
    QStringList saveFiles;
    QStringList folders;
    QList<DialogScript::Shown> shown;
};

ScriptState &script()
{
    // A function-local static created on first call, so every caller in the process shares the
    // same queues and record.
    static ScriptState state;
    return state;
}

// File choosers start where the user last chose something, as the system dialogs do.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

void rememberFolderOf(const QString &path)
{
    const qsizetype cut = path.lastIndexOf(Platform::Separator);
    // A name with no separator, or with one only at the very start, leaves the remembered folder
    // unchanged.
    if (cut > 0)
        lastFolder() = path.left(cut);
}

QString startFolder()
{
    return lastFolder().isEmpty() ? QDir::homePath() : lastFolder();
}

TButtons effectiveButtons(const TButtons &buttons)
{
    // Drops None and repeated answers and keeps the first-seen order, e.g. {Yes, None, Yes, No}
    // gives {Yes, No}; an empty or all-None list becomes {Ok}, so every box has a button.
    TButtons out;
    for (TAnswer b : buttons)
        if (b != TAnswer::None && !out.contains(b))
            out.append(b);
    if (out.isEmpty())
        out.append(TAnswer::Ok);
    return out;
}

TAnswer defaultButton(const TButtons &buttons)
{
    // Ok wins over Yes; a list with neither, such as {Abort, Retry}, has no default and gives
    // None.
    if (buttons.contains(TAnswer::Ok))
        return TAnswer::Ok;
    if (buttons.contains(TAnswer::Yes))
        return TAnswer::Yes;
    return TAnswer::None;
}

QString typeCaption(TDialogType type)
{
    switch (type) {
    case TDialogType::Warning:
        return QStringLiteral("Warning");
    case TDialogType::Error:
        return QStringLiteral("Error");
    case TDialogType::Information:
        return QStringLiteral("Information");
    case TDialogType::Confirmation:
        return QStringLiteral("Confirmation");
    case TDialogType::Custom:
        break;
    }
    // Custom falls through to the application's display name as the title.
    return QGuiApplication::applicationDisplayName();
}

QMessageBox::Icon typeIcon(TDialogType type)
{
    switch (type) {
    case TDialogType::Warning:
        return QMessageBox::Warning;
    case TDialogType::Error:
        return QMessageBox::Critical;
    case TDialogType::Information:
        return QMessageBox::Information;
    case TDialogType::Confirmation:
        return QMessageBox::Question;
    case TDialogType::Custom:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton standardButton(TAnswer answer)
{
    switch (answer) {
    case TAnswer::Ok:
        return QMessageBox::Ok;
    case TAnswer::Cancel:
        return QMessageBox::Cancel;
    case TAnswer::Abort:
        return QMessageBox::Abort;
    case TAnswer::Retry:
        return QMessageBox::Retry;
    case TAnswer::Ignore:
        return QMessageBox::Ignore;
    case TAnswer::Yes:
        return QMessageBox::Yes;
    case TAnswer::No:
        return QMessageBox::No;
    case TAnswer::NoToAll:
        return QMessageBox::NoToAll;
    case TAnswer::YesToAll:
        return QMessageBox::YesToAll;
    case TAnswer::Help:
        return QMessageBox::Help;
    case TAnswer::Close:
        return QMessageBox::Close;
    case TAnswer::All:
    // All and None map to NoButton; runMessageBox never asks for All here, because it builds a
    // text button of its own for it.
    case TAnswer::None:
        break;
    }
    return QMessageBox::NoButton;
}

QWidget *dialogParent(QWidget *preferred = nullptr)
{
    // Without an explicit owner, the box is parented to the active window, which may be none.
    return preferred ? preferred : QApplication::activeWindow();
}

void beep(TBeepType)
{
    // The desktop offers one bell; the kinds of system sound have no counterpart here.
    QApplication::beep();
}

// The real message box. `ticked` non-null adds the check box and receives its final state.
TAnswer runMessageBox(const QString &message, TDialogType type, const TButtons &buttons,
                      const QString &caption, const QString &checkCaption, bool *ticked)
{
    QMessageBox box(dialogParent());
    box.setIcon(typeIcon(type));
    box.setWindowTitle(caption);
    // File names are not markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(message);

    // Maps each added button back to its answer, so the button clicked during exec can be turned
    // into a TAnswer afterwards.
    QHash<QAbstractButton *, TAnswer> answerOf;
    for (TAnswer b : buttons) {
        QAbstractButton *button = nullptr;
        if (b == TAnswer::All)
            button = box.addButton(QStringLiteral("&All"), QMessageBox::AcceptRole);
        else
            button = box.addButton(standardButton(b));
        // Only buttons that were actually created go into the map.
        if (button)
            answerOf.insert(button, b);
    }
    const TAnswer def = defaultButton(buttons);
    // The default is looked up as a standard button, so it can only be Ok or Yes, never the custom
    // All button.
    if (def != TAnswer::None)
        box.setDefaultButton(qobject_cast<QPushButton *>(box.button(standardButton(def))));

    QCheckBox *check = nullptr;
    if (ticked) {
        // setCheckBox hands the check box to the message box, which owns it; it is read below
        // while the box is still alive.
        check = new QCheckBox(checkCaption);
        box.setCheckBox(check);
    }
    box.exec();
    if (ticked)
        *ticked = check->isChecked();
    // Closed without a button (window closed, no escape button): taken as Cancel.
    return answerOf.value(box.clickedButton(), TAnswer::Cancel);
}

DialogScript::Shown &record(const QString &kind, const QString &message, const QString &caption = QString())
{
    // Appends a copy to the record and returns a reference to the stored element so that callers
    // can fill the extra fields; the reference stays good only until the next append.
    DialogScript::Shown shown;
    shown.kind = kind;
    shown.message = message;
    shown.caption = caption;
    script().shown.append(shown);
    return script().shown.last();
}

// A question: the scripted answer when the script is engaged, else the real box.
TAnswer question(const QString &kind, const QString &message, TDialogType type, const TButtons &buttons,
                 const QString &caption, const QString &checkCaption, bool *ticked, TBeepType beepType)
{
    // The buttons are cleaned first, so the recorded list, the scripted fallback and the real box
    // all see the same set.
    const TButtons effective = effectiveButtons(buttons);
    if (DialogScript::isEngaged()) {
        DialogScript::Shown &shown = record(kind, message, caption);
        shown.checkCaption = checkCaption;
        shown.buttons = effective;
        shown.dialogType = type;
        shown.beepType = beepType;
        // With an empty answer queue the reply is the default button, or else the first button,
        // e.g. {No, Cancel} answers No, and the tick is reported as false.
        ScriptedAnswer next{TAnswer::None, false};
        if (!script().answers.isEmpty()) {
            next = script().answers.takeFirst();
        } else {
            next.answer = defaultButton(effective);
            if (next.answer == TAnswer::None)
                next.answer = effective.first();
        }
        if (ticked)
            *ticked = next.alwaysTicked;
        return next.answer;
    }
    return runMessageBox(message, type, effective, caption, checkCaption, ticked);
}

// A box that only informs: never takes a scripted answer.
void notice(const QString &kind, const QString &message, TDialogType type, const QString &caption,
            TBeepType beepType)
{
    // Informing boxes are recorded with an Ok button but take nothing from the answer queue, so
    // queued answers are left for the next question.
    if (DialogScript::isEngaged()) {
        DialogScript::Shown &shown = record(kind, message, caption);
        shown.buttons = {TAnswer::Ok};
        shown.dialogType = type;
        shown.beepType = beepType;
        return;
    }
    runMessageBox(message, type, {TAnswer::Ok}, caption, QString(), nullptr);
}

QString takeName(QStringList &queue)
{
    return queue.isEmpty() ? QString() : queue.takeFirst();
}

// The chosen local path of an accepted file dialog; empty when cancelled or not a local file.
QString runFileDialog(QFileDialog &dialog)
{
    // A cancel, and an accepted choice that is not a local file, both give an empty string.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QList<QUrl> urls = dialog.selectedUrls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return QString();
    return urls.first().toLocalFile();
}

bool isExistingFile(const QString &path)
{
    // A folder does not count as a file, so choosing a directory in the open dialog fails the
    // check in ChooseOpenFile.
    const Platform::FileInfo info = Platform::statPath(path);
    return info.exists && !info.isDir;
}

bool hasExtension(const QString &path)
{
    // Only a dot in the last name part counts, so a dot in a folder name is ignored; a name that
    // starts with a dot counts as having an extension.
    const qsizetype nameStart = path.lastIndexOf(Platform::Separator) + 1;
    return path.indexOf(QLatin1Char('.'), nameStart) >= 0;
}

} // namespace

void DialogScript::pushAnswer(TAnswer answer, bool alwaysTicked)
{
    script().answers.append({answer, alwaysTicked});
}

void DialogScript::pushOpenFile(const QString &fileName)
{
    script().openFiles.append(fileName);
}

void DialogScript::pushSaveFile(const QString &fileName)
{
    script().saveFiles.append(fileName);
}

void DialogScript::pushFolder(const QString &folder)
{
    script().folders.append(folder);
}

void DialogScript::setActive(bool active)
{
    script().active = active;
}

bool DialogScript::isActive()
{
    return script().active;
}

bool DialogScript::isEngaged()
{
    const ScriptState &s = script();
    // Queued items engage the script even when it is not active, so pushing one name or answer
    // diverts the next dialog; once the queues run out and active is false, real dialogs return.
    return s.active || !s.answers.isEmpty() || !s.openFiles.isEmpty() || !s.saveFiles.isEmpty() ||
           !s.folders.isEmpty();
}

const QList<DialogScript::Shown> &DialogScript::shown()
{
    return script().shown;
}

QStringList DialogScript::shownMessages()
{
    QStringList out;
    for (const Shown &s : script().shown)
        out << s.message;
    return out;
}

void DialogScript::clear()
{
    // Empties the queues and the record but leaves the active flag as it is.
    ScriptState &s = script();
    s.answers.clear();
    s.openFiles.clear();
    s.saveFiles.clear();
    s.folders.clear();
    s.shown.clear();
}

DialogScript::Scope::Scope()
{
    // Clears leftovers before engaging, so a scope starts with empty queues and record; the
    // destructor clears again and disengages, dropping any unused queued items.
    DialogScript::clear();
    DialogScript::setActive(true);
}

DialogScript::Scope::~Scope()
{
    DialogScript::clear();
    DialogScript::setActive(false);
}

TAnswer MessageDlg(const QString &message, TDialogType dialogType, const TButtons &buttons,
                   const QString &caption)
{
    return question(QStringLiteral("message"), message, dialogType, buttons,
                    caption.isEmpty() ? typeCaption(dialogType) : caption, QString(), nullptr,
                    TBeepType::Default);
}

TAnswer AskWithAlwaysAnswer(const QString &message, const QString &caption, const QString &checkCaption,
                            TAnswer defaultAnswer, bool *flag, const TButtons &buttons,
                            TDialogType dialogType)
{
    // A flag that is already false means "always" was ticked earlier, so no box is shown and
    // defaultAnswer is returned; a null flag always asks.
    if (flag && !*flag)
        return defaultAnswer;
    bool ticked = false;
    const TAnswer answer = question(QStringLiteral("ask"), message, dialogType, buttons, caption,
                                    checkCaption, &ticked, TBeepType::Default);
    // Ticking the box sets the flag to false, so later calls with the same flag return
    // defaultAnswer without a box.
    if (flag)
        *flag = !ticked;
    return answer;
}

TAnswer BeepMessage(const QString &message, TDialogType dialogType, const TButtons &buttons,
                    TBeepType beepType)
{
    // No bell sounds while the script is engaged, but the beep kind is still recorded through
    // question.
    if (!DialogScript::isEngaged())
        beep(beepType);
    return question(QStringLiteral("beep"), message, dialogType, buttons, typeCaption(dialogType), QString(),
                    nullptr, beepType);
}

void BeepShowMessage(const QString &message, TBeepType beepType)
{
    if (!DialogScript::isEngaged())
        beep(beepType);
    notice(QStringLiteral("show"), message, TDialogType::Custom, QGuiApplication::applicationDisplayName(),
           beepType);
}

void ShowInformation(const QString &message)
{
    notice(QStringLiteral("info"), message, TDialogType::Information, typeCaption(TDialogType::Information),
           TBeepType::Default);
}

void ShowError(const QString &message)
{
    notice(QStringLiteral("error"), message, TDialogType::Error, QGuiApplication::applicationDisplayName(),
           TBeepType::Default);
}

QString BrowseForFolder(QWidget *owner, const QString &title, const QString &initialFolder)
{
    QString chosen;
    if (DialogScript::isEngaged()) {
        DialogScript::Shown &shown = record(QStringLiteral("folder"), title);
        shown.initial = initialFolder;
        chosen = takeName(script().folders);
    } else {
        QFileDialog dialog(dialogParent(owner), title);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setDirectory(initialFolder.isEmpty() ? startFolder() : initialFolder);
        chosen = runFileDialog(dialog);
    }
    // Surrounding spaces are dropped from both real and scripted choices; a cancel stays empty.
    chosen = chosen.trimmed();
    // The dialog cannot hand back names that are not valid text; a folder it mangled is no
    // folder of the file system, and must not become a new one elsewhere.
    if (chosen.contains(QChar::ReplacementCharacter) && !Platform::statPath(chosen).exists)
        return QString();
    return chosen;
}

// The name chosen in the open or save dialog (or taken from the test script); empty on cancel.
static QString pickFileName(QWidget *parent, const QString &filter, bool save)
{
    // Converted once, then used both for the recorded entry and for the real dialog.
    const QString qtFilter = ConvertFilter(filter);
    QString chosen;
    if (DialogScript::isEngaged()) {
        // The entry is recorded with an empty message; only its kind and the converted filter
        // describe the request.
        record(save ? QStringLiteral("save") : QStringLiteral("open"), QString()).filter = qtFilter;
        chosen = takeName(save ? script().saveFiles : script().openFiles);
    } else {
        QFileDialog dialog(dialogParent(parent));
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Open: a typed name of a missing file reaches the " not found" message.
        dialog.setFileMode(QFileDialog::AnyFile);
        // Save: the replace question comes after the default extension is added.
        if (save)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilter(qtFilter);
        dialog.setDirectory(startFolder());
        chosen = runFileDialog(dialog);
    }
    // Only a non-empty choice moves the start folder, so a cancel keeps the previous one.
    if (!chosen.isEmpty())
        rememberFolderOf(chosen);
    return chosen;
}

bool ChooseOpenFile(QWidget *parent, const QString &filter, QString &fileName)
{
    fileName.clear();
    const QString chosen = pickFileName(parent, filter, false);
    if (chosen.isEmpty())
        return false;
    // A chosen name that is missing, or that is a folder, throws TKError instead of returning
    // false, so callers must be ready for the exception.
    if (!isExistingFile(chosen))
        throw TKError(chosen + QStringLiteral(" not found"));
    fileName = chosen;
    return true;
}

bool ChooseSaveFile(QWidget *parent, const QString &filter, const QString &defaultExt, QString &fileName)
{
    fileName.clear();
    QString chosen = pickFileName(parent, filter, true);
    if (chosen.isEmpty())
        return false;
    // e.g. "report" with defaultExt "csv" or ".csv" becomes "report.csv", while "report.txt" is
    // kept as it is.
    if (!defaultExt.isEmpty() && !hasExtension(chosen))
        chosen += defaultExt.startsWith(QLatin1Char('.')) ? defaultExt : QLatin1Char('.') + defaultExt;
    // The replace question is asked here so that it names the final file with any added extension;
    // any answer but Yes gives up and leaves fileName empty.
    if (Platform::statPath(chosen).exists) {
        const TAnswer answer = MessageDlg(chosen + QStringLiteral(" already exists.") + QLatin1Char('\n') +
                                              QStringLiteral("Do you want to replace it ?"),
                                          TDialogType::Confirmation, {TAnswer::Yes, TAnswer::No});
        if (answer != TAnswer::Yes)
            return false;
    }
    fileName = chosen;
    return true;
}

QString ConvertFilter(const QString &filter)
{
    if (filter.isEmpty())
        return QString();
    // The filter is read as description|patterns pairs, e.g. "Text files|*.txt;*.log|All|*.*"
    // becomes "Text files (*.txt *.log);;All (*)".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        QStringList patterns;
        // A trailing description with no patterns after it matches everything, "*".
        const QString patternText = i + 1 < parts.size() ? parts.at(i + 1) : QString();
        for (QString p : patternText.split(QLatin1Char(';'))) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
            if (!p.isEmpty() && !patterns.contains(p))
                patterns << p;
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        const QString group = QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        // Qt reads the patterns from the trailing parentheses, so a description that already shows
        // them gets the real ones in their place rather than a second pair.
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        // e.g. "Text (*.txt)" with patterns "*.txt;*.csv" becomes "Text (*.txt *.csv)" rather than
        // carrying two pairs of parentheses.
        if (description.endsWith(QLatin1Char(')')) && open >= 0)
            description = description.left(open) + group;
        else if (description.isEmpty())
            description = group;
        else
            description += QLatin1Char(' ') + group;
        filters << description;
    }
    return filters.join(QStringLiteral(";;"));
}

void CopyGlyph(QAbstractButton *button, const TImageList &imageList, int index)
{
    // A null button or an index outside the image list leaves the icon as it was.
    if (button && index >= 0 && index < imageList.size())
        button->setIcon(imageList.at(index));
}

void CopyGlyph(QIcon &icon, const TImageList &imageList, int index)
{
    // The same range check, applied to a bare icon.
    if (index >= 0 && index < imageList.size())
        icon = imageList.at(index);
}
