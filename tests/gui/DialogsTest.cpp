/*
 * Tests the dialog helpers in two ways. Most tests queue answers, files and folders in
 * DialogScript and then read back what each helper recorded as shown, so no window opens. A few
 * tests clear the script so that real QMessageBox and QFileDialog windows come up. ModalDriver
 * then drives those windows from inside their own event loops with one handler per dialog. The
 * tests pin down the rules for the always-answer flag, default buttons, save-name extensions,
 * replace questions, filter conversion and glyph copying.
 */
#include "widgets/Dialogs.h"
#include "widgets/MessageBoxAsker.h"

#include "TestEnv.h"
#include "foundation/Error.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Acts on real modal dialogs from inside their event loops, one handler per dialog in the order
// they appear. A watchdog rejects whatever is left so that a fault fails the test instead of
// hanging it.
class ModalDriver
{
public:
    using Handler = std::function<void(QWidget *)>;

    // The 10 ms timer starts at once, so the driver must be built before the call that opens the
    // first dialog.
    explicit ModalDriver(QList<Handler> handlers) : m_handlers(std::move(handlers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(10);
    }
    ~ModalDriver() { m_timer.stop(); }
    // True once every handler has been taken for a dialog; a handler that was taken has been
    // scheduled, not necessarily finished.
    bool allHandled() const { return m_handlers.isEmpty(); }

private:
    // Each tick hands the current modal widget to the next handler, but only once per widget and
    // only while it is visible. After more than 1000 idle ticks, about ten seconds at 10 ms, a
    // modal that is still open is reported and rejected if it is a QDialog.
    void tick()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && !m_handled.contains(modal) && modal->isVisible() && !m_handlers.isEmpty()) {
            m_handled << modal;
            // Run outside this timer's slot: a handler may open the next dialog, whose own loop
            // needs this timer to tick again.
            QTimer::singleShot(0, modal, [handler = m_handlers.takeFirst(), modal] { handler(modal); });
            m_idleTicks = 0;
            return;
        }
        // The idle count is not reset after the reject, so the test still ends up failed even if
        // another dialog appears later.
        if (++m_idleTicks > 1000 && modal) {
            ADD_FAILURE() << "a dialog was left open: " << modal->metaObject()->className();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        }
    }

    QTimer m_timer;
    QList<Handler> m_handlers;
    // QPointer entries turn null when their widget dies, so a destroyed dialog never matches a
    // later widget.
    QList<QPointer<QWidget>> m_handled;
    int m_idleTicks = 0;
};

// The caption of the "always answer" check box, checked against what each helper recorded or
// showed.
const QString kCheckCaption = QStringLiteral("Always answer Yes");

} // namespace

TEST(Dialogs, FalseFlagReturnsTheDefaultWithoutAsking)
{
    DialogScript::Scope scope;
    DialogScript::pushAnswer(TAnswer::Yes, true);
    // A false flag means "don't ask again": the default comes back for both Yes and No, and
    // nothing is recorded as shown.
    for (TAnswer def : {TAnswer::Yes, TAnswer::No}) {
        bool flag = false;
        EXPECT_EQ(AskWithAlwaysAnswer("Delete ?", "Confirmation", kCheckCaption, def, &flag,
                                      {TAnswer::Yes, TAnswer::No}, TDialogType::Confirmation),
                  def);
        EXPECT_FALSE(flag);
    }
    EXPECT_TRUE(DialogScript::shown().isEmpty());
    // The scripted answer is still there for the next real question.
    bool flag = true;
    EXPECT_EQ(AskWithAlwaysAnswer("Delete ?", "Confirmation", kCheckCaption, TAnswer::No, &flag,
                                  {TAnswer::Yes, TAnswer::No}, TDialogType::Confirmation),
              TAnswer::Yes);
    EXPECT_FALSE(flag);
}

TEST(Dialogs, FlagBecomesTheOppositeOfTheBoxWhateverTheAnswer)
{
    struct Case
    {
        TAnswer answer;
        bool ticked;
        bool flagAfter;
    };
    // For every answer, Cancel included, the flag ends up as the opposite of the box.
    const Case cases[] = {
        {TAnswer::Yes, false, true}, {TAnswer::Yes, true, false}, {TAnswer::Cancel, true, false},
        {TAnswer::No, false, true},  {TAnswer::No, true, false},
    };
    for (const Case &c : cases) {
        DialogScript::Scope scope;
        DialogScript::pushAnswer(c.answer, c.ticked);
        bool flag = true;
        const TAnswer got =
            AskWithAlwaysAnswer("Remove the items ?", "Confirmation", kCheckCaption, TAnswer::Yes, &flag,
                                {TAnswer::Yes, TAnswer::No, TAnswer::Cancel}, TDialogType::Confirmation);
        EXPECT_EQ(got, c.answer);
        EXPECT_EQ(flag, c.flagAfter) << int(c.answer) << " ticked " << c.ticked;
        ASSERT_EQ(DialogScript::shown().size(), 1);
        const DialogScript::Shown &shown = DialogScript::shown().first();
        EXPECT_EQ(shown.kind, "ask");
        EXPECT_EQ(shown.message, "Remove the items ?");
        EXPECT_EQ(shown.caption, "Confirmation");
        EXPECT_EQ(shown.checkCaption, kCheckCaption);
        EXPECT_EQ(shown.buttons, TButtons({TAnswer::Yes, TAnswer::No, TAnswer::Cancel}));
        EXPECT_EQ(shown.dialogType, TDialogType::Confirmation);
    }
}

TEST(Dialogs, QuestionWithoutFlagIsAskedEveryTime)
{
    DialogScript::Scope scope;
    // Answers are taken in the order they were pushed, so q1 gets No and q2 gets Yes.
    DialogScript::pushAnswer(TAnswer::No, true);
    DialogScript::pushAnswer(TAnswer::Yes, true);
    // With a null flag the ticked box has nothing to switch off, so both questions are asked.
    EXPECT_EQ(AskWithAlwaysAnswer("q1", "Confirmation", kCheckCaption, TAnswer::Yes, nullptr,
                                  {TAnswer::Yes, TAnswer::No}, TDialogType::Confirmation),
              TAnswer::No);
    EXPECT_EQ(AskWithAlwaysAnswer("q2", "Confirmation", kCheckCaption, TAnswer::No, nullptr,
                                  {TAnswer::Yes, TAnswer::No}, TDialogType::Confirmation),
              TAnswer::Yes);
    EXPECT_EQ(DialogScript::shownMessages(), QStringList({"q1", "q2"}));
}

TEST(Dialogs, UnscriptedQuestionTakesTheDefaultButton)
{
    struct Case
    {
        TButtons buttons;
        TAnswer expected;
    };
    // Without a scripted answer, Ok wins over Yes and No, Yes wins over No in either order, Abort
    // is taken from Abort, Retry and Ignore, and an empty button set still yields Ok.
    const Case cases[] = {
        {{TAnswer::Yes, TAnswer::No, TAnswer::Ok}, TAnswer::Ok},
        {{TAnswer::No, TAnswer::Yes}, TAnswer::Yes},
        {{TAnswer::Abort, TAnswer::Retry, TAnswer::Ignore}, TAnswer::Abort},
        {{}, TAnswer::Ok},
    };
    for (const Case &c : cases) {
        DialogScript::Scope scope;
        EXPECT_EQ(MessageDlg("m", TDialogType::Warning, c.buttons), c.expected);
        ASSERT_EQ(DialogScript::shown().size(), 1);
        // The caption comes from the dialog type when none is given.
        EXPECT_EQ(DialogScript::shown().first().caption, "Warning");
    }
}

TEST(Dialogs, MessagesAreRecordedWithoutTakingAnswers)
{
    DialogScript::Scope scope;
    // Only the final BeepMessage takes this No; the three plain messages before it are recorded
    // without using up the answer.
    DialogScript::pushAnswer(TAnswer::No);
    BeepShowMessage("Search finished", TBeepType::Information);
    ShowInformation("No duplicates found");
    ShowError("Error in writing data");
    EXPECT_EQ(BeepMessage("Really ?", TDialogType::Warning, {TAnswer::Yes, TAnswer::No}, TBeepType::Warning),
              TAnswer::No);

    const QList<DialogScript::Shown> &shown = DialogScript::shown();
    ASSERT_EQ(shown.size(), 4);
    const QStringList kinds = {shown[0].kind, shown[1].kind, shown[2].kind, shown[3].kind};
    EXPECT_EQ(kinds, QStringList({"show", "info", "error", "beep"}));
    EXPECT_EQ(DialogScript::shownMessages(),
              QStringList({"Search finished", "No duplicates found", "Error in writing data", "Really ?"}));
    EXPECT_EQ(shown[0].beepType, TBeepType::Information);
    EXPECT_EQ(shown[2].dialogType, TDialogType::Error);
    EXPECT_EQ(shown[3].caption, "Warning");
    EXPECT_EQ(shown[3].beepType, TBeepType::Warning);
}

TEST(Dialogs, ScriptIsEngagedByAQueueEntryAlone)
{
    // clear leaves the script inactive, outside any Scope.
    DialogScript::clear();
    ASSERT_FALSE(DialogScript::isActive());
    EXPECT_FALSE(DialogScript::isEngaged());
    // One queued folder is enough to engage the script, and using it up disengages the script
    // again.
    DialogScript::pushFolder("/x");
    EXPECT_TRUE(DialogScript::isEngaged());
    EXPECT_EQ(BrowseForFolder(nullptr, "Target", QString()), "/x");
    EXPECT_FALSE(DialogScript::isEngaged());
    DialogScript::clear();
}

TEST(Dialogs, AskerGoesThroughTheHelpers)
{
    DialogScript::Scope scope;
    // The asker is used through its TAsker base, so the calls go through the virtual interface to
    // the same helpers.
    TMessageBoxAsker boxes;
    TAsker &asker = boxes;
    DialogScript::pushAnswer(TAnswer::Cancel, true);
    bool flag = true;
    EXPECT_EQ(asker.AskWithAlwaysAnswer("Delete 3 files ?", "Confirmation", kCheckCaption, TAnswer::Yes,
                                        &flag, {TAnswer::Yes, TAnswer::No, TAnswer::Cancel},
                                        TDialogType::Confirmation),
              TAnswer::Cancel);
    // Cancel with the box ticked still switches the flag off.
    EXPECT_FALSE(flag);
    // Switched off: the next one is not asked.
    EXPECT_EQ(asker.AskWithAlwaysAnswer("Delete 3 files ?", "Confirmation", kCheckCaption, TAnswer::Yes,
                                        &flag, {TAnswer::Yes, TAnswer::No}, TDialogType::Confirmation),
              TAnswer::Yes);
    asker.ShowInformation("info");
    asker.ShowError("bad");
    asker.BeepShowMessage("done", TBeepType::Default);
    // Nothing is queued any more, so the default for Ok and Cancel, Ok, is returned.
    EXPECT_EQ(asker.BeepMessage("sure ?", TDialogType::Confirmation, {TAnswer::Ok, TAnswer::Cancel},
                                TBeepType::Question),
              TAnswer::Ok);
    QStringList kinds;
    for (const DialogScript::Shown &s : DialogScript::shown())
        kinds << s.kind;
    EXPECT_EQ(kinds, QStringList({"ask", "info", "error", "show", "beep"}));
}

TEST(Dialogs, RealMessageBoxShowsTheCheckBoxAndDefaultButton)
{
    struct Case
    {
        TButtons buttons;
        QMessageBox::StandardButton expectedDefault;
        QMessageBox::StandardButton click;
        bool tick;
        TAnswer expectedAnswer;
        bool expectedFlag;
    };
    // In the second case the box's default is Ok even though Yes is passed as the default answer,
    // so the default button follows the button set.
    const Case cases[] = {
        {{TAnswer::Yes, TAnswer::No, TAnswer::Cancel},
         QMessageBox::Yes,
         QMessageBox::Cancel,
         true,
         TAnswer::Cancel,
         false},
        {{TAnswer::Ok, TAnswer::Yes, TAnswer::No},
         QMessageBox::Ok,
         QMessageBox::No,
         false,
         TAnswer::No,
         true},
    };
    // The script is cleared so that a real QMessageBox comes up.
    DialogScript::clear();
    ASSERT_FALSE(DialogScript::isEngaged());
    for (const Case &c : cases) {
        QString text, title, checkText;
        QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
        bool checkBelowText = false;
        // The handler reads everything while the box is open, then ticks or clears the check box
        // and clicks. ASSERT_NE inside the lambda only leaves the handler; the outer checks then
        // fail.
        ModalDriver driver({[&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            ASSERT_NE(box, nullptr);
            text = box->text();
            title = box->windowTitle();
            if (box->defaultButton())
                shownDefault = box->standardButton(box->defaultButton());
            QCheckBox *check = box->checkBox();
            ASSERT_NE(check, nullptr);
            checkText = check->text();
            // Checked while the box is open; the check box has to be visible for the question to
            // count as asked.
            checkBelowText = check->isVisible();
            check->setChecked(c.tick);
            box->button(c.click)->click();
        }});
        bool flag = true;
        const TAnswer answer = AskWithAlwaysAnswer("Delete <b>x</b> ?", "Confirmation", kCheckCaption,
                                                   TAnswer::Yes, &flag, c.buttons, TDialogType::Confirmation);
        EXPECT_TRUE(driver.allHandled());
        EXPECT_EQ(answer, c.expectedAnswer);
        EXPECT_EQ(flag, c.expectedFlag);
        // The message comes back literally, markup and all.
        EXPECT_EQ(text, "Delete <b>x</b> ?");
        EXPECT_EQ(title, "Confirmation");
        EXPECT_EQ(checkText, kCheckCaption);
        EXPECT_TRUE(checkBelowText);
        EXPECT_EQ(shownDefault, c.expectedDefault);
    }
}

TEST(Dialogs, SaveChooserAddsTheExtensionAndAsksBeforeReplacing)
{
    // A file that lacks an extension, an existing target, and a folder with a dot in its name are
    // set up for the cases below.
    TestDir dir;
    dir.write("taken.mcs", "x");
    dir.write("plain", "x");
    dir.mkdir("a.b");
    struct Case
    {
        QString chosen; // relative, or empty for cancel
        QString defaultExt;
        std::optional<TAnswer> replace; // the answer when a question is expected
        bool result;
        QString expected; // relative
    };
    // The cases show the rules. The default extension is added only when the chosen name has none,
    // and a leading dot in it is not doubled. A dot in a folder name does not count as an
    // extension, and an empty default adds nothing. An existing target leads to a replace
    // question, where No gives false with an empty name. An empty choice is a cancel.
    const Case cases[] = {
        {"report", "htm", {}, true, "report.htm"},
        {"report", ".htm", {}, true, "report.htm"},
        {"report.txt", "htm", {}, true, "report.txt"},
        {"a.b/report", "mcs", {}, true, "a.b/report.mcs"},
        {"report", "", {}, true, "report"},
        {"taken", "mcs", TAnswer::No, false, ""},
        {"taken", "mcs", TAnswer::Yes, true, "taken.mcs"},
        {"taken.mcs", "mcs", TAnswer::No, false, ""},
        // An extension is added before the existence check, so "plain" itself is not asked about.
        {"plain", "txt", {}, true, "plain.txt"},
        {"", "mcs", {}, false, ""},
    };
    for (const Case &c : cases) {
        DialogScript::Scope scope;
        // An empty entry is queued as a null string, which stands for a cancelled dialog.
        DialogScript::pushSaveFile(c.chosen.isEmpty() ? QString() : dir.file(c.chosen));
        if (c.replace)
            DialogScript::pushAnswer(*c.replace);
        // Starting from "stale" shows that the helper overwrites the name, with an empty string
        // whenever it returns false.
        QString fileName = "stale";
        EXPECT_EQ(ChooseSaveFile(nullptr, "Mirrorcull (*.mcs)|*.mcs", c.defaultExt, fileName), c.result)
            << c.chosen.toStdString();
        EXPECT_EQ(fileName, c.expected.isEmpty() ? QString() : dir.file(c.expected))
            << c.chosen.toStdString();

        const QList<DialogScript::Shown> &shown = DialogScript::shown();
        // Exactly one save record is expected, plus the replace question when one is expected.
        ASSERT_EQ(shown.size(), c.replace ? 2 : 1) << c.chosen.toStdString();
        EXPECT_EQ(shown[0].kind, "save");
        // Only the first filter pair is recorded, converted to Qt form.
        EXPECT_EQ(shown[0].filter, "Mirrorcull (*.mcs)");
        if (c.replace) {
            EXPECT_EQ(shown[1].message,
                      dir.file("taken.mcs") + " already exists.\nDo you want to replace it ?");
            EXPECT_EQ(shown[1].buttons, TButtons({TAnswer::Yes, TAnswer::No}));
            EXPECT_EQ(shown[1].dialogType, TDialogType::Confirmation);
        }
    }
}

TEST(Dialogs, OpenChooserRefusesWhatIsNotAFile)
{
    TestDir dir;
    const QString existing = dir.write("s.mcs", "x");
    const QString folder = dir.mkdir("sub");
    const QString missing = dir.file("gone.mcs");

    DialogScript::Scope scope;
    DialogScript::pushOpenFile(existing);
    QString fileName;
    // "*.*" turns into "*" and the pairs are joined with ";;".
    EXPECT_TRUE(ChooseOpenFile(nullptr, "Mirrorcull (*.mcs)|*.mcs|All files (*.*)|*.*", fileName));
    EXPECT_EQ(fileName, existing);
    ASSERT_EQ(DialogScript::shown().size(), 1);
    EXPECT_EQ(DialogScript::shown().first().kind, "open");
    EXPECT_EQ(DialogScript::shown().first().filter, "Mirrorcull (*.mcs);;All files (*)");

    // A missing path and a folder both raise "<path> not found" and leave the name empty.
    for (const QString &bad : {missing, folder}) {
        DialogScript::pushOpenFile(bad);
        fileName = "stale";
        try {
            ChooseOpenFile(nullptr, "Mirrorcull (*.mcs)|*.mcs", fileName);
            ADD_FAILURE() << "no error for " << bad.toStdString();
        } catch (const TKError &e) {
            EXPECT_EQ(e.message(), bad + " not found");
        }
        EXPECT_TRUE(fileName.isEmpty());
    }

    // A null entry is a cancel: false, with the name cleared.
    DialogScript::pushOpenFile(QString());
    fileName = "stale";
    EXPECT_FALSE(ChooseOpenFile(nullptr, "Mirrorcull (*.mcs)|*.mcs", fileName));
    EXPECT_TRUE(fileName.isEmpty());
    // An engaged script with nothing queued cancels rather than blocking.
    EXPECT_FALSE(ChooseOpenFile(nullptr, "Mirrorcull (*.mcs)|*.mcs", fileName));
}

TEST(Dialogs, RealSaveDialogAsksOnlyOurReplaceQuestion)
{
    TestDir dir;
    const QString taken = dir.write("taken.htm", "old");
    // Clearing the script lets a real QFileDialog and QMessageBox appear.
    DialogScript::clear();
    ASSERT_FALSE(DialogScript::isEngaged());

    QString question;
    QStringList nameFilters;
    // The first handler drives the file dialog to the existing file and accepts it. The second
    // must then get our replace question, not a native overwrite prompt, and answers No.
    ModalDriver driver({[&](QWidget *w) {
                            auto *dialog = qobject_cast<QFileDialog *>(w);
                            ASSERT_NE(dialog, nullptr);
                            nameFilters = dialog->nameFilters();
                            dialog->setDirectory(dir.path());
                            // The name field takes a selection only when it is not being typed in.
                            if (QWidget *focused = dialog->focusWidget())
                                focused->clearFocus();
                            dialog->selectFile(taken);
                            static_cast<QDialog *>(dialog)->accept();
                        },
                        [&](QWidget *w) {
                            auto *box = qobject_cast<QMessageBox *>(w);
                            ASSERT_NE(box, nullptr);
                            question = box->text();
                            box->button(QMessageBox::No)->click();
                        }});
    QString fileName;
    EXPECT_FALSE(ChooseSaveFile(nullptr, "HTML (*.htm)|*.htm;*.html", "htm", fileName));
    EXPECT_TRUE(driver.allHandled());
    // "*.htm;*.html" becomes one filter with space-separated patterns.
    EXPECT_EQ(nameFilters, QStringList({"HTML (*.htm *.html)"}));
    EXPECT_EQ(question, taken + " already exists.\nDo you want to replace it ?");
    // Answering No leaves the existing file untouched.
    EXPECT_EQ(TestDir::read(taken), "old");

    // The next chooser starts in the folder of the last choice.
    QString startedIn;
    ModalDriver again({[&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(dialog, nullptr);
        // The start folder is read at once, and the chooser is rejected so that it returns false.
        startedIn = dialog->directory().absolutePath();
        dialog->reject();
    }});
    EXPECT_FALSE(ChooseOpenFile(nullptr, "HTML (*.htm)|*.htm", fileName));
    EXPECT_TRUE(again.allHandled());
    EXPECT_EQ(startedIn, dir.path());
}

TEST(Dialogs, FolderBrowserTrimsAndCancels)
{
    DialogScript::Scope scope;
    // Three entries are queued in order: padded text, a null string and blanks only.
    DialogScript::pushFolder("  /data/target \t");
    DialogScript::pushFolder(QString());
    DialogScript::pushFolder("   ");
    // Surrounding spaces and tabs are trimmed from the chosen folder.
    EXPECT_EQ(BrowseForFolder(nullptr, "Copy to", "/data"), "/data/target");
    EXPECT_EQ(BrowseForFolder(nullptr, "Copy to", QString()), QString());
    // A name of blanks only trims to empty and counts as a cancel.
    EXPECT_EQ(BrowseForFolder(nullptr, "Move to", QString()), QString());
    // A name the dialog had to mangle is not a folder of the file system.
    DialogScript::pushFolder(QStringLiteral("/no/such/caf\uFFFD"));
    EXPECT_EQ(BrowseForFolder(nullptr, "Move to", QString()), QString());
    // All four calls are recorded, cancels included.
    ASSERT_EQ(DialogScript::shown().size(), 4);
    EXPECT_EQ(DialogScript::shown()[0].kind, "folder");
    EXPECT_EQ(DialogScript::shown()[0].message, "Copy to");
    EXPECT_EQ(DialogScript::shown()[0].initial, "/data");
}

TEST(Dialogs, ConvertFilter)
{
    const struct
    {
        QString described;
        QString qt;
    } cases[] = {
        {"", ""},
        {"Mirrorcull (*.mcs)|*.mcs", "Mirrorcull (*.mcs)"},
        {"Mirrorcull (*.mcs)|*.mcs|All files (*.*)|*.*", "Mirrorcull (*.mcs);;All files (*)"},
        {"Web page|*.htm;*.html", "Web page (*.htm *.html)"},
        {"Web page (*.htm)|*.htm; *.html", "Web page (*.htm *.html)"},
        {"Text files (*.txt)|*.TXT", "Text files (*.TXT)"},
        {"Anything", "Anything (*)"},
        {"|*.ext", "(*.ext)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConvertFilter(c.described), c.qt) << c.described.toStdString();
}

TEST(Dialogs, CopyGlyphTakesOnlyExistingImages)
{
    QPixmap red(32, 16), blue(32, 16);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    // Two solid pixmaps give two icons with distinct cache keys, so identity can be checked.
    const TImageList images = {QIcon(red), QIcon(blue)};

    QPushButton button;
    CopyGlyph(&button, images, 1);
    EXPECT_EQ(button.icon().cacheKey(), images[1].cacheKey());
    // Indices -1, 2 and 100 fall outside the two images and must leave the icon that was set
    // before.
    for (int index : {-1, 2, 100}) {
        CopyGlyph(&button, images, index);
        EXPECT_EQ(button.icon().cacheKey(), images[1].cacheKey()) << index;
    }
    // A null button must be ignored without a crash.
    CopyGlyph(nullptr, images, 0);

    QIcon icon;
    CopyGlyph(icon, images, 0);
    EXPECT_EQ(icon.cacheKey(), images[0].cacheKey());
    // An empty image list leaves the icon as it was.
    CopyGlyph(icon, {}, 0);
    EXPECT_EQ(icon.cacheKey(), images[0].cacheKey());
}
