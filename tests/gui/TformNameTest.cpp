/*
 * Drives the main window end to end over a temporary tree. It covers the caption, menus and
 * toolbar, and the file-type list. Real searches run through the progress forms into the results
 * pane, with new sessions, the parameters dialog, save-and-shutdown, closing, tray minimising and
 * file operations on results. Dialogs go through DialogScript: answers and file names are queued
 * beforehand, and shown messages are read back afterwards. Power-off and sound go through classes
 * here that only record their calls. Tests wait until isSearching turns false before checking
 * results, and the process-wide cancelFlag is reset around each test.
 */
#include "app/TformName.h"

#include "GuiTestUtil.h"
#include "TestEnv.h"
#include "app/ElidedLabel.h"
#include "app/FolderCheckModel.h"
#include "app/SystemSeams.h"
#include "app/TformCheckContent.h"
#include "app/TformParam.h"
#include "app/TformProcessingList.h"
#include "app/TformSearchFile.h"
#include "app/TformShutdown.h"
#include "fileops/FileOperations.h"
#include "fileops/SessionLog.h"
#include "fileops/TformCounter.h"
#include "fileops/TformSaveTo.h"
#include "foundation/Error.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "results/ResultModel.h"
#include "results/TformCheckContentMain.h"
#include "widgets/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Record of power-off requests, owned by the fixture so that it outlives the handler the window
// owns.
struct ShutdownLog
{
    int calls = 0;
    bool lastForce = false;
};

// Power-off handler for the tests: it counts calls, keeps the last force flag and always reports
// success.
class FakeShutdown : public TShutdownHandler
{
public:
    explicit FakeShutdown(ShutdownLog &log) : m_log(log) {}
    bool PowerOff(bool force) override
    {
        ++m_log.calls;
        m_log.lastForce = force;
        return true;
    }

private:
    ShutdownLog &m_log;
};

// Sound player for the tests, listing every file it is asked to play.
class FakeSound : public TSoundPlayer
{
public:
    explicit FakeSound(QStringList &played) : m_played(played) {}
    void play(const QString &fileName) override { m_played << fileName; }

private:
    QStringList &m_played;
};

// Collects the action texts of a menu with separators left out, so comparisons ignore the
// grouping.
QStringList menuTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            out << a->text();
    return out;
}

class TformNameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Keeps the application running while test windows close and open again.
        qApp->setQuitOnLastWindowClosed(false);
        cancelFlag.store(false);
        // A short tick lets the shutdown countdown run out quickly, and TearDown puts back 1000.
        TformShutdown::setTickInterval(5);
        window = std::make_unique<TformName>();
        window->setShutdownHandler(std::make_unique<FakeShutdown>(shutdowns));
        window->setSoundPlayer(std::make_unique<FakeSound>(played));
        // Any small file will do here, since the finished-search chime is checked only by file
        // name in played.
        chime = dir.write("sound/chime.wav", "RIFF");
        window->appOption.soundFile = chime;
        window->appOption.isShowGuide = false;
        // Progress windows only show inside a visible window.
        window->show();
    }

    void TearDown() override
    {
        // A search still running is cancelled and waited for before the window is destroyed.
        if (window->isSearching()) {
            cancelFlag.store(true);
            GuiTest::waitFor([&] { return !window->isSearching(); });
        }
        window.reset();
        cancelFlag.store(false);
        TformShutdown::setTickInterval(1000);
    }

    // Files: two equal ones and one of the same size that differs, all of one time.
    void writeDuplicates()
    {
        const QDateTime when(QDate(2020, 1, 1), QTime(12, 0));
        dir.write("tree/a/one.txt", "same content", when);
        dir.write("tree/b/two.txt", "same content", when);
        // Also 12 bytes and of the same time, so only a content comparison can tell it apart from
        // the equal pair.
        dir.write("tree/c/three.txt", "other conten", when);
    }
    QString tree() const { return dir.file("tree"); }

    // Ticks a folder in the folder tree, and the ticked folders are what a search scans.
    void tick(const QString &folder) { window->folderModel()->setCheckStateOf(folder, Qt::Checked); }

    // Starts the search and waits for its end; false when it did not end in time.
    bool search()
    {
        window->searchActExecute();
        return GuiTest::waitFor([&] { return !window->isSearching(); });
    }

    // Paths of the result rows, sorted so that checks do not depend on group order.
    QStringList resultPaths() const
    {
        QStringList out;
        for (const TNodeDataResult &r : window->results)
            out << r.path;
        out.sort();
        return out;
    }

    // State of a window with no finished search: search button shown, new-session buttons hidden,
    // inputs enabled and the result list hidden.
    void expectUnlocked()
    {
        EXPECT_FALSE(window->searchBtn->isHidden());
        EXPECT_TRUE(window->newSessionBtn->isHidden());
        EXPECT_TRUE(window->newSessionSameBtn->isHidden());
        EXPECT_TRUE(window->VET->isEnabled());
        EXPECT_TRUE(window->hiddenCK->isEnabled());
        EXPECT_TRUE(window->searchAllfileCK->isEnabled());
        EXPECT_FALSE(window->resultsPane()->isListShown());
    }

    // Declared first, so it is destroyed last, after the window and everything it may still show.
    DialogScript::Scope script;
    // Destroyed after the window, so the files stay in place for as long as the window lives.
    TestDir dir;
    QString chime;
    ShutdownLog shutdowns;
    QStringList played;
    // Made in SetUp and reset in TearDown, so each test gets a fresh window.
    std::unique_ptr<TformName> window;
};

TEST_F(TformNameTest, CaptionShowsTheSessionFileAndItsChangedMark)
{
    struct Case
    {
        QString file;
        bool changed;
        QString caption;
    };
    const QList<Case> cases = {
        {"", false, "Orrelwick Mirrorcull 2.8.5 <Unsaved Session>"},
        {"", true, "Orrelwick Mirrorcull 2.8.5 <Unsaved Session>"},
        {"/x/s.mcs", false, "Orrelwick Mirrorcull 2.8.5 </x/s.mcs>"},
        {"/x/s.mcs", true, "Orrelwick Mirrorcull 2.8.5 </x/s.mcs*>"},
    };
    // The unsaved caption is already in place before any setter runs.
    EXPECT_EQ(window->windowTitle(), cases.first().caption);
    for (const Case &c : cases) {
        window->setSessionFileName(c.file);
        window->setSessionChanged(c.changed);
        // The star for a changed session appears only with a file name, and an unsaved session
        // never shows it.
        EXPECT_EQ(window->windowTitle(), c.caption);
    }
    // SetFormCaption replaces everything after the name and version with the text it is given.
    window->SetFormCaption(" x");
    EXPECT_EQ(window->windowTitle(), "Orrelwick Mirrorcull 2.8.5 x");
}

TEST_F(TformNameTest, MenusAndToolbarCarryTheirCaptionsHintsAndShortcuts)
{
    const QList<QAction *> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    // remove('&') strips the mnemonic markers from the menu titles.
    EXPECT_EQ(menus[0]->text().remove('&'), "File");
    EXPECT_EQ(menus[1]->text().remove('&'), "Tools");
    EXPECT_EQ(menus[2]->text().remove('&'), "Help");
    EXPECT_EQ(menuTexts(menus[0]->menu()), (QStringList{"New session", "Open session...", "Save session...",
                                                        "Save session as...", "Export session...", "Exit"}));
    EXPECT_EQ(menuTexts(menus[1]->menu()),
              (QStringList{"Session log...", "Search info...", "File type menu builder...", "Options..."}));
    EXPECT_EQ(menuTexts(menus[2]->menu()),
              (QStringList{"Quick start...", "Result guide...", "Check for update...",
                           "Mirrorcull website...", "Support...", "About..."}));

    QStringList captions;
    QStringList hints;
    for (QAction *a : window->toolBar()->actions()) {
        if (a->isSeparator())
            continue;
        captions << a->text();
        hints << a->toolTip();
    }
    // Separators are skipped, so exactly these ten captions remain, in toolbar order.
    EXPECT_EQ(captions, (QStringList{"New", "Open", "Save", "Export", "Counter", "Mark", "Delete", "Remove",
                                     "Move To", "List View"}));
    // Only the first five tooltips are pinned down here.
    EXPECT_EQ(hints.mid(0, 5), (QStringList{"New session", "Open session", "Save session", "Export session",
                                            "Session counter"}));
    EXPECT_EQ(window->loadParamAct->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(window->saveParamAct->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(window->menuBuilderAct->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_EQ(window->menuBuilderAct->toolTip(), "File type menu builder");
    EXPECT_EQ(window->searchAct->toolTip(), "Start search");
    EXPECT_EQ(window->searchBtn->text(), "SEARCH");
    EXPECT_EQ(window->newSessionSameBtn->text(), "New session with\nthe same search");
}

TEST_F(TformNameTest, CommandsOfLaterWorkSayTheyAreNotAvailable)
{
    const QList<QAction *> later = {window->menuBuilderAct, window->optionAct, window->quickStartAct,
                                    window->resultGuideAct, window->updateAct};
    for (QAction *action : later) {
        // Cleared for each action, so the single entry counted belongs to this trigger alone.
        DialogScript::clear();
        action->trigger();
        ASSERT_EQ(DialogScript::shown().size(), 1) << action->text().toStdString();
        EXPECT_EQ(DialogScript::shown().first().kind, "info");
        EXPECT_TRUE(DialogScript::shown().first().message.endsWith("is not available yet."));
    }
}

TEST_F(TformNameTest, TypeInputsFollowAllSupportedTypes)
{
    EXPECT_TRUE(window->searchAllfileCK->isChecked());
    // All five type inputs follow the all-files box: off while it is checked, and on once it is
    // cleared.
    const QList<QWidget *> inputs = {window->extListBox, window->ftEdit, window->addBtn, window->clrBtn,
                                     window->dropFmtBtn};
    for (QWidget *w : inputs)
        EXPECT_FALSE(w->isEnabled());
    window->searchAllfileCK->setChecked(false);
    for (QWidget *w : inputs)
        EXPECT_TRUE(w->isEnabled());
    // The drop-down sits inside the right end of "Add".
    EXPECT_EQ(window->dropFmtBtn->parentWidget(), window->addBtn);
    EXPECT_EQ(window->dropFmtBtn->width(), 15);
    // The 15-pixel drop-down is a child of Add, and its right edge sits 3 pixels inside Add's
    // width.
    EXPECT_EQ(window->dropFmtBtn->geometry().right(), window->addBtn->width() - 3);
}

TEST_F(TformNameTest, TypeListTakesTypedMasks)
{
    window->activateWindow();
    // Key clicks need an active window before focus and typing take effect.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->searchAllfileCK->setChecked(false);
    window->ftEdit->setFocus();
    QTest::keyClicks(window->ftEdit, "*.jpg; *.png");
    // Typed letters are turned to upper case as they arrive.
    EXPECT_EQ(window->ftEdit->text(), "*.JPG; *.PNG");
    // Return splits the text at ';' into masks, adds them, and empties the edit while keeping
    // focus for the next entry.
    QTest::keyClick(window->ftEdit, Qt::Key_Return);
    EXPECT_EQ(window->typeList(), (QStringList{"*.JPG", "*.PNG"}));
    EXPECT_TRUE(window->ftEdit->text().isEmpty());
    EXPECT_TRUE(window->ftEdit->hasFocus());

    QTest::keyClicks(window->ftEdit, "*.jpg");
    window->addBtn->click();
    // A bare extension gains the *. prefix, so mp3 becomes *.MP3.
    QTest::keyClicks(window->ftEdit, "mp3");
    QTest::keyClick(window->ftEdit, Qt::Key_Enter);
    window->addBtn->click(); // empty: nothing
    EXPECT_EQ(window->typeList(), (QStringList{"*.JPG", "*.PNG", "*.MP3"}));

    window->extListBox->setFocus();
    window->extListBox->setCurrentRow(1);
    // Delete removes the current row, where index 1 holds *.PNG.
    QTest::keyClick(window->extListBox, Qt::Key_Delete);
    EXPECT_EQ(window->typeList(), (QStringList{"*.JPG", "*.MP3"}));
    window->clrBtn->click();
    EXPECT_TRUE(window->typeList().isEmpty());
}

TEST_F(TformNameTest, MissingInputsStopTheSearchWithAMessage)
{
    // With nothing ticked, the folder check stops the search before anything starts.
    window->searchActExecute();
    EXPECT_EQ(DialogScript::shownMessages(), QStringList{"Please select a folder first"});
    EXPECT_FALSE(window->isSearching());
    expectUnlocked();

    DialogScript::clear();
    writeDuplicates();
    tick(tree());
    // Folders are given now, but clearing all-files with an empty type list trips the next check.
    window->searchAllfileCK->setChecked(false);
    window->searchActExecute();
    EXPECT_EQ(DialogScript::shownMessages(), QStringList{"Please select a file type"});
    EXPECT_FALSE(window->isSearching());
    // isVisibleTo asks about the panel within the window, which is itself shown.
    EXPECT_FALSE(window->progressPanel()->isVisibleTo(window.get()));
}

TEST_F(TformNameTest, ContentSearchFillsTheListAndLocksTheInputs)
{
    writeDuplicates();
    tick(tree());
    // The hidden box flows into searchCriteria.isSearchHidden, checked below.
    window->hiddenCK->setChecked(true);
    ASSERT_TRUE(search());

    EXPECT_EQ(resultPaths(), (QStringList{dir.file("tree/a/one.txt"), dir.file("tree/b/two.txt")}));
    // The equal pair forms group 1 of 12-byte files, while three.txt, the same size, drops out at
    // the content check.
    for (const TNodeDataResult &r : window->results) {
        EXPECT_EQ(r.groupId, 1);
        EXPECT_EQ(r.size, 12);
    }
    TformCheckContentMain *pane = window->resultsWindow();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(window->resultsPane(), pane);
    EXPECT_TRUE(pane->isListShown());
    EXPECT_EQ(pane->model()->rowCount(), 2);

    // Locked: the inputs are off, the parameters and the new-session buttons stay usable.
    EXPECT_TRUE(window->searchCriteria.isSearchFinish);
    EXPECT_TRUE(window->searchCriteria.isSearchHidden);
    EXPECT_TRUE(window->searchBtn->isHidden());
    EXPECT_FALSE(window->newSessionBtn->isHidden());
    EXPECT_FALSE(window->newSessionSameBtn->isHidden());
    for (QWidget *w : std::initializer_list<QWidget *>{window->VET, window->hiddenCK, window->searchAllfileCK,
                                                       window->ftEdit})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(window->paramBtn->isEnabled());
    EXPECT_TRUE(window->newSessionBtn->isEnabled());

    // Back to the normal layout.
    EXPECT_TRUE(window->progressPanel()->isHidden());
    EXPECT_FALSE(window->mainPanel()->isHidden());
    EXPECT_FALSE(window->menuBar()->isHidden());
    EXPECT_FALSE(window->toolBar()->isHidden());
    EXPECT_FALSE(window->isTrayAnimating());
    // The tray animation has stopped and rests on frame 2.
    EXPECT_EQ(window->trayFrame(), 2);

    // A finished search plays the sound file set in SetUp exactly once.
    EXPECT_EQ(played, QStringList{chime});
    EXPECT_FALSE(DialogScript::shownMessages().contains("No duplicates found"));
    EXPECT_TRUE(window->sessionChanged());

    // 3 files scanned, 2 listed in 1 group, and 12 bytes wasted, since one of the two 12-byte
    // copies is surplus.
    const TInfo &info = *window->searchInfo;
    EXPECT_EQ(info.SrcTotalFile.load(), 3);
    EXPECT_EQ(info.SrcResTotalFile, 2);
    EXPECT_EQ(info.SrcTotalGroup, 1);
    EXPECT_EQ(info.SrcResWastedSpace, 12);
    EXPECT_EQ(info.listedFiles, 2);
    EXPECT_DOUBLE_EQ(info.SrcStartTime, window->searchStartTime());
    EXPECT_GE(info.SrcFinishTime, info.SrcStartTime);
    // The working lists used during the search are emptied once it ends.
    EXPECT_TRUE(window->lists.scanList.empty());
    EXPECT_TRUE(window->lists.candidateTree.empty());
}

TEST_F(TformNameTest, AttributeSearchAppendsTheGroupsItFinds)
{
    dir.write("tree/a/dup.txt", "one");
    dir.write("tree/b/dup.txt", "other text");
    dir.write("tree/c/lonely.txt", "x");
    // Content and size comparisons are off and name plus extension are on, so the two dup.txt
    // files match despite different text, while lonely.txt has no partner.
    window->searchCriteria.isCompareFileContent = false;
    window->searchCriteria.isCompareFileSize = false;
    window->searchCriteria.isCompareFilename = true;
    window->searchCriteria.isCompareFileExt = true;
    tick(tree());
    ASSERT_TRUE(search());
    EXPECT_EQ(resultPaths(), (QStringList{dir.file("tree/a/dup.txt"), dir.file("tree/b/dup.txt")}));
    EXPECT_TRUE(window->resultsPane()->isListShown());
    EXPECT_TRUE(window->searchCriteria.isSearchFinish);
}

TEST_F(TformNameTest, OnlyTheListedTypesAreSearched)
{
    dir.write("tree/a/x.jpg", "picture");
    dir.write("tree/b/y.jpg", "picture");
    dir.write("tree/a/x.txt", "text 12345");
    dir.write("tree/b/y.txt", "text 12345");
    tick(tree());
    window->searchAllfileCK->setChecked(false);
    // Typed without *.; addBtnClick turns JPG into *.JPG, so the equal .txt pair is never
    // searched.
    window->ftEdit->setText("JPG");
    window->addBtnClick();
    ASSERT_TRUE(search());
    EXPECT_EQ(resultPaths(), (QStringList{dir.file("tree/a/x.jpg"), dir.file("tree/b/y.jpg")}));
}

TEST_F(TformNameTest, SearchFindingNothingSaysSoAndStillLocks)
{
    dir.write("tree/only.txt", "alone");
    tick(tree());
    ASSERT_TRUE(search());
    // One file forms no group, so the message shows, yet the session locks just as after a find.
    EXPECT_TRUE(window->results.empty());
    EXPECT_EQ(DialogScript::shownMessages(), QStringList{"No duplicates found"});
    EXPECT_TRUE(window->searchCriteria.isSearchFinish);
    EXPECT_TRUE(window->searchBtn->isHidden());
    EXPECT_FALSE(window->VET->isEnabled());
}

// Which progress window the abort test clicks Abort in.
enum class AbortIn { Scan, Phase, ContentCheck };

class AbortTest : public TformNameTest, public testing::WithParamInterface<AbortIn>
{
};

TEST_P(AbortTest, AbortReturnsToTheIdleLayoutWithoutMessage)
{
    writeDuplicates();
    tick(tree());
    QStringList phases;
    bool aborted = false;
    // Clicks Abort only in the chosen window and only once, since phase windows show several times
    // in one search.
    auto abortIn = [&](AbortIn where, QPushButton *abort) {
        if (GetParam() == where && !aborted) {
            aborted = true;
            abort->click();
        }
    };
    GuiTest::OnShow<TformSearchFile> scan([&](TformSearchFile *f) { abortIn(AbortIn::Scan, f->abortBtn()); });
    GuiTest::OnShow<TformProcessingList> phase([&](TformProcessingList *f) {
        // Phase captions are collected only until the abort, so the list shows how far the search
        // got.
        if (!aborted)
            phases << f->windowTitle();
        abortIn(AbortIn::Phase, f->abortBtn());
    });
    GuiTest::OnShow<TformCheckContent> check(
        [&](TformCheckContent *f) { abortIn(AbortIn::ContentCheck, f->abortBtn()); });
    ASSERT_TRUE(search());

    EXPECT_TRUE(aborted);
    // Scanning comes first, so the scan window shows exactly once in every case.
    EXPECT_EQ(scan.count(), 1);
    switch (GetParam()) {
    case AbortIn::Scan:
        EXPECT_TRUE(phases.isEmpty());
        break;
    case AbortIn::Phase:
        EXPECT_EQ(phases, QStringList{"(1/4) Sorting"});
        EXPECT_EQ(check.count(), 0);
        break;
    case AbortIn::ContentCheck:
        // The content check follows three phase windows: sort, collect, then sort again.
        EXPECT_EQ(phases, (QStringList{"(1/4) Sorting", "(2/4) Collecting Data", "(3/4) Sorting"}));
        break;
    }
    // An abort ends silently, with no message, sound or power-off, and the session is neither
    // finished nor changed.
    EXPECT_TRUE(DialogScript::shown().isEmpty());
    EXPECT_FALSE(window->searchCriteria.isSearchFinish);
    EXPECT_FALSE(window->sessionChanged());
    EXPECT_TRUE(played.isEmpty());
    EXPECT_TRUE(window->progressPanel()->isHidden());
    EXPECT_FALSE(window->mainPanel()->isHidden());
    EXPECT_EQ(shutdowns.calls, 0);
    expectUnlocked();

    // A new search can start at once.
    cancelFlag.store(false);
    ASSERT_TRUE(search());
    EXPECT_EQ(window->results.size(), 2u);
}

// Names each instance after its parameter so the failing window can be read from the test output.
INSTANTIATE_TEST_SUITE_P(EachProgressWindow, AbortTest,
                         testing::Values(AbortIn::Scan, AbortIn::Phase, AbortIn::ContentCheck),
                         [](const testing::TestParamInfo<AbortIn> &info) {
                             switch (info.param) {
                             case AbortIn::Scan:
                                 return std::string("Scan");
                             case AbortIn::Phase:
                                 return std::string("Phase");
                             case AbortIn::ContentCheck:
                                 return std::string("ContentCheck");
                             }
                             // Reached only for a value outside the three listed ones.
                             return std::string();
                         });

TEST_F(TformNameTest, ProgressWindowsAreLinkedWithTheirCaptionAsHeading)
{
    writeDuplicates();
    tick(tree());
    QStringList headings;
    bool animating = false;
    // Looked at once the window has been linked and started (the handlers pump events after it).
    GuiTest::OnShow<TformSearchFile> scan([&](TformSearchFile *f) {
        QTimer::singleShot(0, f, [&, f] {
            headings << window->progressLabel()->text();
            animating = window->isTrayAnimating();
            // A linked form becomes a child of the inner progress panel.
            EXPECT_EQ(f->parentWidget(), window->progressInnerPanel());
            EXPECT_EQ(f->countLabel()->text(), "0 files");
            EXPECT_TRUE(window->toolBar()->isHidden());
        });
    });
    GuiTest::OnShow<TformCheckContent> check([&](TformCheckContent *f) {
        EXPECT_EQ(f->file1Label()->fullText(), "filename1");
        EXPECT_FALSE(f->skipBtn()->isEnabled());
        QTimer::singleShot(0, f, [&] { headings << window->progressLabel()->text(); });
    });
    ASSERT_TRUE(search());
    EXPECT_TRUE(animating);
    // The heading takes each form's caption: the scan first, then the content check, with phase
    // windows not watched here.
    EXPECT_EQ(headings, (QStringList{"Searching for file", "(4/4) Comparing content "}));
    // After the search, the linked forms are top-level windows again and the content form is gone.
    EXPECT_TRUE(window->searchFileForm()->isWindow());
    EXPECT_TRUE(window->processingListForm()->isWindow());
    EXPECT_EQ(window->checkContentForm(), nullptr);
}

TEST_F(TformNameTest, LinkedFormIsCentredWithTheHeadingAbove)
{
    QWidget form;
    form.setWindowTitle("Heading");
    form.resize(300, 100);
    window->progressPanel()->resize(800, 500);
    // ShowFormLinked re-parents the 300x100 form into the inner panel, sizes the panel to fit it
    // and takes its caption as the heading.
    window->ShowFormLinked(&form, window->progressInnerPanel());
    EXPECT_EQ(form.parentWidget(), window->progressInnerPanel());
    EXPECT_FALSE(form.isWindow());
    EXPECT_EQ(window->progressInnerPanel()->size(), QSize(300, 100));
    EXPECT_EQ(form.geometry(), QRect(0, 0, 300, 100));
    EXPECT_EQ(window->progressLabel()->text(), "Heading");
    // Centred in 800x500: x = (800-300)/2 = 250 and y = (500-100)/2 = 200, with the heading 25
    // pixels above at y 175.
    EXPECT_EQ(window->progressInnerPanel()->pos(), QPoint(250, 200));
    EXPECT_EQ(window->progressLabel()->pos(), QPoint(250, 175));

    window->progressPanel()->resize(200, 90);
    // When the panel is smaller than the form, centring clamps to 0,0 instead of going negative.
    window->CenterizeFormProgressLink();
    EXPECT_EQ(window->progressInnerPanel()->pos(), QPoint(0, 0));

    // Closing the link makes the form a hidden top-level window whose parent is the main window.
    window->CloseFormProgressLink(&form);
    EXPECT_TRUE(form.isWindow());
    EXPECT_EQ(form.parentWidget(), window.get());
    EXPECT_TRUE(form.isHidden());
    // Detached so that the main window does not also delete this stack-allocated form.
    form.setParent(nullptr);
}

TEST_F(TformNameTest, NewSessionWithTheSameSearchKeepsTheCriteria)
{
    writeDuplicates();
    tick(tree());
    window->searchCriteria.isCompareFileDate = true;
    window->searchCriteria.isSkipZeroFile = false;
    window->searchCriteria.maxFileSize = 4096;
    window->searchAllfileCK->setChecked(false);
    window->ftEdit->setText("TXT");
    window->addBtnClick();
    ASSERT_TRUE(search());
    // Snapshot of the criteria after the search, where only the finish flag is expected to go back
    // to false.
    TSearchCriteria expected = window->searchCriteria;
    ASSERT_TRUE(expected.isSearchFinish);
    expected.isSearchFinish = false;

    // No to the save question, so the new session starts without writing a file.
    DialogScript::pushAnswer(TAnswer::No);
    window->newSessionSameBtn->click();
    EXPECT_EQ(DialogScript::shownMessages(), QStringList{"Save session changes ?"});
    EXPECT_EQ(window->searchCriteria, expected);
    EXPECT_EQ(window->checkedFolders(), QStringList{tree()});
    EXPECT_EQ(window->typeList(), QStringList{"*.TXT"});
    EXPECT_FALSE(window->searchAllfileCK->isChecked());
    EXPECT_TRUE(window->extListBox->isEnabled());
    EXPECT_TRUE(window->results.empty());
    EXPECT_FALSE(window->sessionChanged());
    EXPECT_EQ(window->searchInfo->SrcTotalFile.load(), 0);
    expectUnlocked();

    // The parameters can be confirmed again, and the same search runs again.
    TformParam dialog(window->searchCriteria);
    EXPECT_TRUE(dialog.okBtn->isEnabled());
    ASSERT_TRUE(search());
    EXPECT_TRUE(window->searchCriteria.isSearchFinish);
}

TEST_F(TformNameTest, NewSessionResetsEverything)
{
    writeDuplicates();
    tick(tree());
    window->hiddenCK->setChecked(true);
    window->searchCriteria.isCompareFileDate = true;
    window->searchAllfileCK->setChecked(false);
    window->ftEdit->setText("TXT");
    window->addBtnClick();
    // Text left in the edit without being added, which the new session must clear as well.
    window->ftEdit->setText("PENDING");
    ASSERT_TRUE(search());

    // Cancel to the save question leaves the session and its results untouched.
    DialogScript::pushAnswer(TAnswer::Cancel);
    window->newSessionBtn->click();
    EXPECT_TRUE(window->searchCriteria.isSearchFinish) << "Cancel keeps the session";
    EXPECT_FALSE(window->results.empty());

    DialogScript::pushAnswer(TAnswer::No);
    window->newSessionAct->trigger();
    // After No, every criterion returns to its default, including the date and hidden flags set
    // above.
    EXPECT_EQ(window->searchCriteria, TSearchCriteria());
    EXPECT_FALSE(window->hiddenCK->isChecked());
    EXPECT_TRUE(window->checkedFolders().isEmpty());
    EXPECT_TRUE(window->typeList().isEmpty());
    EXPECT_TRUE(window->ftEdit->text().isEmpty());
    EXPECT_TRUE(window->searchAllfileCK->isChecked());
    EXPECT_FALSE(window->extListBox->isEnabled());
    EXPECT_TRUE(window->results.empty());
    EXPECT_EQ(window->windowTitle(), "Orrelwick Mirrorcull 2.8.5 <Unsaved Session>");
    expectUnlocked();
}

TEST_F(TformNameTest, ParametersButtonOpensTheDialogBelowItAndOkStores)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QPoint shownAt;
    // Handles the modal parameters dialog when it opens: it ticks the name box and confirms with
    // OK.
    GuiTest::OnNextModal driver([&](QWidget *modal) {
        auto *dialog = qobject_cast<TformParam *>(modal);
        ASSERT_NE(dialog, nullptr);
        shownAt = dialog->pos();
        dialog->cmpNameCK->setChecked(true);
        dialog->okBtn->click();
    });
    window->paramBtn->click();
    EXPECT_TRUE(driver.handled());
    // The dialog opens just below the button's lower-left corner, in screen coordinates.
    EXPECT_EQ(shownAt, window->paramBtn->mapToGlobal(QPoint(0, window->paramBtn->height())));
    EXPECT_TRUE(window->searchCriteria.isCompareFilename);
    EXPECT_TRUE(window->searchCriteria.isCompareFileExt);

    GuiTest::OnNextModal cancel([&](QWidget *modal) {
        auto *dialog = qobject_cast<TformParam *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->cmpDateCK->setChecked(true);
        dialog->cancelBtn->click();
    });
    window->paramBtn->click();
    EXPECT_TRUE(cancel.handled());
    // Cancel throws away the ticked date box.
    EXPECT_FALSE(window->searchCriteria.isCompareFileDate);
}

TEST_F(TformNameTest, FinishedSearchOpensTheParametersWithOkDisabled)
{
    dir.write("tree/only.txt", "alone");
    tick(tree());
    ASSERT_TRUE(search());
    bool okEnabled = true;
    GuiTest::OnNextModal driver([&](QWidget *modal) {
        auto *dialog = qobject_cast<TformParam *>(modal);
        ASSERT_NE(dialog, nullptr);
        okEnabled = dialog->okBtn->isEnabled();
        dialog->cancelBtn->click();
    });
    window->paramBtn->click();
    EXPECT_TRUE(driver.handled());
    // After a finished search the parameters can be looked at but not confirmed.
    EXPECT_FALSE(okEnabled);
}

// Runs searches with save-and-shutdown on, replacing the session writer with a recorder that
// throws when failSave is set.
class SaveAndShutdownTest : public TformNameTest
{
protected:
    void SetUp() override
    {
        TformNameTest::SetUp();
        window->searchCriteria.isSavenShut = true;
        window->setSessionSaver([this](const QString &name) {
            saved << name;
            if (failSave)
                throw TKError("Error in writing data");
        });
        sessionFile = dir.file("out/session.mcs");
        QDir().mkpath(dir.file("out"));
    }
    // The settings file the window writes into its data folder.
    QString iniFile() const { return window->appDataFolder() + "mirrorcull.ini"; }

    QStringList saved;
    bool failSave = false;
    QString sessionFile;
};

TEST_F(SaveAndShutdownTest, ShutsDownAfterTheCountdown)
{
    // Removed first, so its presence afterwards proves this run wrote it.
    QFile::remove(iniFile());
    window->appOption.forceShutdown = false;
    writeDuplicates();
    tick(tree());
    // Given without an extension, and the recorded path gains .mcs, as sessionFile shows.
    DialogScript::pushSaveFile(dir.file("out/session"));
    int countdownStart = -1;
    QString countdownText;
    GuiTest::OnShow<TformShutdown> countdown([&](TformShutdown *f) {
        countdownStart = f->secondsLeft();
        countdownText = f->countLabel()->text().trimmed();
    });
    ASSERT_TRUE(search());
    EXPECT_EQ(saved, QStringList{sessionFile});
    EXPECT_EQ(countdownStart, 10);
    EXPECT_EQ(countdownText, "10 s");
    EXPECT_EQ(shutdowns.calls, 1);
    // With forceShutdown off, the power-off is asked for unforced.
    EXPECT_FALSE(shutdowns.lastForce);
    EXPECT_TRUE(QFile::exists(iniFile()));
    // Both the settings and the counters file have been written by the time the run ends.
    EXPECT_TRUE(QFile::exists(window->appDataFolder() + "mirrorcull.cnt"));
}

TEST_F(SaveAndShutdownTest, AbortInTheCountdownKeepsThePcRunning)
{
    writeDuplicates();
    tick(tree());
    DialogScript::pushSaveFile(sessionFile);
    // A long tick keeps the countdown from running out before the handler clicks Abort.
    TformShutdown::setTickInterval(60000);
    GuiTest::OnNextModal driver([&](QWidget *modal) {
        auto *countdown = qobject_cast<TformShutdown *>(modal);
        ASSERT_NE(countdown, nullptr);
        countdown->abortBtn()->click();
    });
    ASSERT_TRUE(search());
    EXPECT_TRUE(driver.handled());
    EXPECT_EQ(saved, QStringList{sessionFile});
    EXPECT_EQ(shutdowns.calls, 0);
    // The search itself stays finished, and only the power-off is skipped.
    EXPECT_TRUE(window->searchCriteria.isSearchFinish);
}

TEST_F(SaveAndShutdownTest, NothingFoundStillCountsDownWithoutTheMessage)
{
    dir.write("tree/only.txt", "alone");
    tick(tree());
    // The box of the parameters dialog forces the shutdown even when the option does not.
    window->appOption.forceShutdown = false;
    window->searchCriteria.isForceShutdown = true;
    DialogScript::pushSaveFile(sessionFile);
    ASSERT_TRUE(search());
    // With save-and-shutdown on, finding nothing shows no message box.
    EXPECT_TRUE(DialogScript::shownMessages().filter("No duplicates found").isEmpty());
    EXPECT_EQ(shutdowns.calls, 1);
    // Forced because the criteria's own box asks for it.
    EXPECT_TRUE(shutdowns.lastForce);
}

TEST_F(SaveAndShutdownTest, FailedSaveShowsTheErrorAndDoesNotShutDown)
{
    failSave = true;
    dir.write("tree/only.txt", "alone");
    tick(tree());
    DialogScript::pushSaveFile(sessionFile);
    GuiTest::OnShow<TformShutdown> countdown([](TformShutdown *) {});
    ASSERT_TRUE(search());
    // The failed save ends the run before the countdown ever shows.
    EXPECT_EQ(countdown.count(), 0);
    EXPECT_EQ(shutdowns.calls, 0);
    EXPECT_TRUE(DialogScript::shownMessages().contains("Error in writing data"));
}

TEST_F(SaveAndShutdownTest, CancelledSaveDialogStopsBeforeAnythingIsCleared)
{
    writeDuplicates();
    tick(tree());
    TNodeDataResult kept;
    kept.path = "/kept";
    window->results.push_back(kept);
    window->searchActExecute(); // no file name queued: the chooser is cancelled
    EXPECT_FALSE(window->isSearching());
    ASSERT_EQ(window->results.size(), 1u);
    EXPECT_EQ(window->results.front().path, "/kept");
    // Only the save chooser was shown, and the search never started.
    EXPECT_EQ(DialogScript::shown().size(), 1);
    EXPECT_EQ(DialogScript::shown().first().kind, "save");
    expectUnlocked();
}

TEST_F(TformNameTest, ClosingIsRefusedDuringASearchAndAsksAboutAChangedSession)
{
    writeDuplicates();
    tick(tree());
    bool closedDuringSearch = true;
    {
        // Inside the scan window a close is tried, then the search is aborted so it can end, and
        // the closing brace removes this hook before the next search.
        GuiTest::OnShow<TformSearchFile> scan([&](TformSearchFile *f) {
            closedDuringSearch = window->close();
            f->abortBtn()->click();
        });
        ASSERT_TRUE(search());
    }
    EXPECT_FALSE(closedDuringSearch);
    EXPECT_TRUE(DialogScript::shown().isEmpty()) << "refused without a message";

    cancelFlag.store(false);
    ASSERT_TRUE(search());
    ASSERT_TRUE(window->sessionChanged());
    const QString ini = window->appDataFolder() + "mirrorcull.ini";
    // Removed so that its reappearance shows a close really went through.
    QFile::remove(ini);

    DialogScript::clear();
    DialogScript::pushAnswer(TAnswer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(DialogScript::shownMessages(), QStringList{"Save session changes ?"});
    EXPECT_EQ(DialogScript::shown().first().checkCaption, "Always answer No");
    // Cancel keeps the window open, and no settings file is written.
    EXPECT_FALSE(QFile::exists(ini));

    // Yes with no place chosen for the file: the program stays open rather than drop the session.
    DialogScript::clear();
    DialogScript::pushAnswer(TAnswer::Yes);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(DialogScript::shown().last().kind, "save");
    EXPECT_FALSE(QFile::exists(ini));

    DialogScript::clear();
    DialogScript::pushAnswer(TAnswer::No);
    EXPECT_TRUE(window->close());
    // A close that goes through writes the settings file.
    EXPECT_TRUE(QFile::exists(ini));
}

TEST_F(TformNameTest, DestroyingTheWindowDuringASearchLetsTheEngineEnd)
{
    // Many folders, so the engine is still running (and waiting on the window) when it goes.
    for (int i = 0; i < 200; ++i)
        dir.write(QString("tree/d%1/f.txt").arg(i), QByteArray::number(i % 7));
    tick(tree());
    window->searchActExecute();
    ASSERT_TRUE(window->isSearching());
    // Destroying the window mid-search must raise the cancel flag so the engine stops.
    window.reset();
    EXPECT_TRUE(cancelFlag.load());
    cancelFlag.store(false);
    // A new window searches normally afterwards.
    window = std::make_unique<TformName>();
    window->setShutdownHandler(std::make_unique<FakeShutdown>(shutdowns));
    window->setSoundPlayer(std::make_unique<FakeSound>(played));
    window->show();
    tick(tree());
    ASSERT_TRUE(search());
    EXPECT_FALSE(window->results.empty());
}

TEST_F(TformNameTest, UnchangedSessionClosesWithoutAsking)
{
    // Nothing has been searched, so no save question comes up.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(TformNameTest, MinimisingHidesToTheTrayWhenChosen)
{
    window->appOption.isMinToTray = true;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // With isMinToTray set, minimising hides the window and shows the tray icon.
    window->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(GuiTest::waitFor([&] { return window->isHidden(); }, 5000));
    EXPECT_TRUE(window->trayIcon()->isVisible());
    // showFromTray brings the window back in its normal state and hides the icon again.
    window->showFromTray();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_FALSE(window->trayIcon()->isVisible());
}

TEST_F(TformNameTest, FirstTickTakesOverTheResultActions)
{
    QAction *remove = window->resultsWindow()->RemFromListAct;
    // Right after construction the window does not yet hold the results' actions; they arrive once
    // events have been processed.
    EXPECT_FALSE(window->actions().contains(remove));
    ASSERT_TRUE(GuiTest::waitFor([&] { return window->actions().contains(remove); }, 5000));
    EXPECT_EQ(remove->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // By then the window is also maximised.
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
}

// The file operations of the results window, driven from the main window after a real search.
class MainWindowFileOpsTest : public TformNameTest
{
protected:
    void SetUp() override
    {
        TformNameTest::SetUp();
        // Document opening is replaced by a recorder, so the log file is only noted, never opened.
        setDocumentOpener([this](const QString &path) {
            opened << path;
            return true;
        });
        writeDuplicates();
        tick(tree());
        ASSERT_TRUE(search());
        ASSERT_EQ(window->results.size(), 2u);
        // Marked unchanged so that later checks see only what the file operations change.
        window->setSessionChanged(false);
        DialogScript::clear();
    }
    void TearDown() override
    {
        TformNameTest::TearDown();
        // Drops the recorder, which captures this fixture.
        setDocumentOpener({});
        // These files land in the real app data folder, so they are removed after every test.
        for (const char *f : {"mirrorcull.ini", "mirrorcull.cnt", "KMCLog.txt"})
            QFile::remove(Platform::appDataFolder() + f);
    }

    // Ticks the check box of the row of `path`, as a click on it does.
    void mark(const QString &path)
    {
        TResultModel *model = window->resultsWindow()->model();
        for (std::size_t i = 0; i < window->results.size(); ++i) {
            if (window->results[i].path == path) {
                // indexOfListRow maps the index in results to the model index of its list row.
                ASSERT_TRUE(model->setData(model->indexOfListRow(i), Qt::Checked, Qt::CheckStateRole));
            }
        }
    }

    // Finds the file in the home trash through the .trashinfo entry whose Path= line holds the
    // original path, then checks that the trashed copy with the same base name exists under
    // files/.
    static bool isInTrash(const QString &path)
    {
        const QString trash = Platform::homeTrashFolder();
        // '/' is left unencoded, as in the Path lines of trash info files.
        const QByteArray wanted = "Path=" + PathCodec::encode(path).toPercentEncoding("/") + "\n";
        for (const QString &name : QDir(trash + "/info").entryList({"*.trashinfo"}, QDir::Files)) {
            if (TestDir::read(trash + "/info/" + name).contains(wanted))
                return QFile::exists(trash + "/files/" + name.chopped(int(qstrlen(".trashinfo"))));
        }
        return false;
    }

    QStringList opened;
};

TEST_F(MainWindowFileOpsTest, DeleteTrashesTheFileAndTheCounterAndLogShowIt)
{
    const QString one = dir.file("tree/a/one.txt");
    // Seeded at 4 files and 1524 bytes, so one 12-byte delete brings the lifetime figures to 5 and
    // 1536.
    window->lifetimeCounter.AllSessionDeleted = 4;
    window->lifetimeCounter.AllSessionDeletedFz = 1524;
    mark(one);
    QAction *del = window->resultsWindow()->delCheckAct;
    ASSERT_TRUE(del->isEnabled());
    DialogScript::pushAnswer(TAnswer::Yes);
    del->trigger();

    EXPECT_EQ(DialogScript::shownMessages(), QStringList{"Are you sure to delete marked item ?"});
    EXPECT_FALSE(QFile::exists(one));
    EXPECT_TRUE(isInTrash(one));
    EXPECT_TRUE(QFile::exists(dir.file("tree/b/two.txt")));
    // The group kept one file and leaves the list.
    EXPECT_TRUE(window->results.empty());
    EXPECT_EQ(window->resultsWindow()->model()->rowCount(), 0);
    EXPECT_TRUE(window->sessionChanged());
    EXPECT_EQ(window->searchInfo->DeletedFile, 1);
    EXPECT_EQ(window->lifetimeCounter.AllSessionDeleted, 5);

    QStringList counterTexts;
    GuiTest::OnNextModal readCounter([&](QWidget *modal) {
        auto *form = qobject_cast<TformCounter *>(modal);
        if (form)
            counterTexts << form->windowTitle() << form->deletedInfLbl->text() << form->movedInfLbl->text()
                         << form->deletedInfAllLbl->text() << form->movedInfAllLbl->text();
        qobject_cast<QDialog *>(modal)->reject();
    });
    window->counterAct->trigger();
    // Session: 1 file of 12 bytes. Lifetime: 5 files and 1536 bytes, shown as 2 KB. Nothing moved
    // in either.
    EXPECT_EQ(counterTexts, (QStringList{"Counter", "1 [12 Byte]", "0 [0 Byte]", "5 [2 KB]", "0 [0 Byte]"}));

    window->logAct->trigger();
    const QString logFile = window->appDataFolder() + "KMCLog.txt";
    EXPECT_EQ(opened, QStringList{logFile});
    const QByteArray bytes = TestDir::read(logFile);
    // The log is UTF-16 little-endian and begins with the byte-order mark FF FE.
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.startsWith('[')) << text.toStdString();
    EXPECT_TRUE(text.endsWith("] Delete " + one + " to recycle bin\r\n")) << text.toStdString();
    // One CRLF-ended line for the single delete.
    EXPECT_EQ(text.count("\r\n"), 1);

    // Closing keeps the counters for the next start.
    DialogScript::pushAnswer(TAnswer::No);
    EXPECT_TRUE(window->close());
    TKCounter saved;
    saved.LoadFromFile(window->appDataFolder() + "mirrorcull.cnt");
    EXPECT_EQ(saved.AllSessionDeleted, 5);
    // The saved size is 1524 + 12 = 1536 bytes.
    EXPECT_EQ(saved.AllSessionDeletedFz, 1536);
}

TEST_F(MainWindowFileOpsTest, MoveThroughTheDestinationDialogMovesTheFile)
{
    const QString one = dir.file("tree/a/one.txt");
    const QString target = dir.mkdir("target");
    mark(one);
    QString dialogCaption;
    // Handles the first modal: the destination dialog gets the target folder and OK, and any other
    // dialog is rejected.
    GuiTest::OnNextModal destination([&](QWidget *modal) {
        auto *form = qobject_cast<TformSaveTo *>(modal);
        if (!form) {
            qobject_cast<QDialog *>(modal)->reject();
            return;
        }
        dialogCaption = form->windowTitle();
        form->folderEdit->setText(target);
        form->okBtn->click();
    });
    QAction *move = window->resultsWindow()->movetoAct;
    ASSERT_TRUE(move->isEnabled());
    move->trigger();

    EXPECT_TRUE(destination.handled());
    EXPECT_EQ(dialogCaption, "Move to");
    EXPECT_FALSE(QFile::exists(one));
    // The file keeps its name in the target folder, with its content unchanged.
    EXPECT_EQ(TestDir::read(target + "/one.txt"), "same content");
    EXPECT_TRUE(window->results.empty());
    EXPECT_TRUE(window->sessionChanged());
    EXPECT_EQ(window->searchInfo->MovedFile, 1);
    EXPECT_EQ(window->searchInfo->MovedSpace, 12);
    EXPECT_EQ(window->sessionLog.count(), 1);
    EXPECT_TRUE(window->sessionLog.lines().first().endsWith("Move " + one + " to " + target + "/one.txt"));
    // No scripted dialog was used for the move.
    EXPECT_TRUE(DialogScript::shown().isEmpty());
}

TEST_F(MainWindowFileOpsTest, SessionLogThatCannotBeWrittenSaysSo)
{
    const QString logFile = window->appDataFolder() + "KMCLog.txt";
    // A folder where the log file should go makes writing it fail.
    ASSERT_TRUE(QDir().mkpath(logFile));
    window->logAct->trigger();
    // Removed at once so the folder cannot disturb later tests.
    QDir(logFile).removeRecursively();
    EXPECT_EQ(DialogScript::shownMessages(), QStringList{"Cannot create temporary file"});
    // Nothing is opened when the log could not be written.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MainWindowFileOpsTest, NewSessionEmptiesTheLogAndTheSessionFigures)
{
    mark(dir.file("tree/a/one.txt"));
    DialogScript::pushAnswer(TAnswer::Yes);
    window->resultsWindow()->delCheckAct->trigger();
    ASSERT_EQ(window->sessionLog.count(), 1);
    const qint64 lifetime = window->lifetimeCounter.AllSessionDeleted;

    DialogScript::pushAnswer(TAnswer::No); // "Save session changes ?"
    // A new session empties the session log and the session figures but keeps the lifetime ones.
    window->NewSession(true, true);
    EXPECT_EQ(window->sessionLog.count(), 0);
    QStringList counterTexts;
    GuiTest::OnNextModal readCounter([&](QWidget *modal) {
        if (auto *form = qobject_cast<TformCounter *>(modal))
            counterTexts << form->deletedInfLbl->text() << form->deletedInfAllLbl->text();
        qobject_cast<QDialog *>(modal)->reject();
    });
    window->counterAct->trigger();
    ASSERT_EQ(counterTexts.size(), 2);
    EXPECT_EQ(counterTexts[0], "0 [0 Byte]");
    // The lifetime count is unchanged by the new session, and only its leading number is checked.
    EXPECT_TRUE(counterTexts[1].startsWith(QString::number(lifetime) + " ["))
        << counterTexts[1].toStdString();
}

// Startup tests write into the real app data folder and remove their files afterwards.
class StartupTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (const char *f : {"mirrorcull.ini", "mirrorcull.cnt", "old.kdb"})
            QFile::remove(Platform::appDataFolder() + f);
    }
    static void writeText(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

TEST_F(StartupTest, LoadsOptionsAndCountersAndPurgesOldThumbnailCaches)
{
    const QString data = Platform::appDataFolder();
    // The ini holds a delkdbdate far in the past plus the tray setting, and an old .kdb file is
    // put in place.
    writeText(data + "mirrorcull.ini", "[General]\ndelkdbdate=2001-01-01\n[Preferences]\nisMinToTray=1\n");
    writeText(data + "mirrorcull.cnt", "[General]\nAllSessionDeleted=7\n");
    writeText(data + "old.kdb", "cache");
    TformName window;
    EXPECT_EQ(window.appDataFolder(), data);
    EXPECT_TRUE(data.endsWith("/Orrelwick/Mirrorcull/"));
    EXPECT_TRUE(window.appOption.isMinToTray);
    EXPECT_EQ(window.lifetimeCounter.AllSessionDeleted, 7);
    // With that past date, startup deletes the .kdb file.
    EXPECT_FALSE(QFile::exists(data + "old.kdb"));
    // The date stored afterwards has no fractional part.
    EXPECT_DOUBLE_EQ(window.appOption.delkdbdate, std::floor(window.appOption.delkdbdate));
    EXPECT_GT(window.appOption.delkdbdate, 40000);
    EXPECT_EQ(window.searchCriteria, TSearchCriteria());
    // searchInfo points at the window's own lifetime counter.
    EXPECT_EQ(window.searchInfo->lifetimeCounter, &window.lifetimeCounter);
    // Construction alone does not show the window.
    EXPECT_FALSE(window.isVisible());
}

} // namespace
