/*
 * Runs the main window's session-file commands end to end: save, save-as, open, new session,
 * close, the save-and-shutdown option and HTML export. A fixture builds a window with a counting
 * shutdown handler and a silent sound player. It then either runs a real search over a small
 * folder tree or plants a finished, changed session directly. Every dialog is scripted: answers,
 * file names and folders are queued on DialogScript before a command fires, and the dialogs shown
 * are read back for captions, filters and messages. Written files are checked again through
 * LoadSession, apart from the window.
 */
#include "persistence/TformSaveLoadDoc.h"

#include "GuiTestUtil.h"
#include "TestEnv.h"
#include "app/FolderCheckModel.h"
#include "app/SystemSeams.h"
#include "app/TformName.h"
#include "app/TformShutdown.h"
#include "persistence/SessionFile.h"
#include "persistence/TformWhatExport.h"
#include "results/ResultModel.h"
#include "results/TformCheckContentMain.h"
#include "widgets/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Replaces powering off: each call is counted in the fixture's shutdowns and reported as a
// success.
class NoShutdown : public TShutdownHandler
{
public:
    explicit NoShutdown(int &calls) : m_calls(calls) {}
    bool PowerOff(bool) override
    {
        ++m_calls;
        return true;
    }

private:
    int &m_calls;
};

// Plays nothing, so finished searches make no sound during the tests.
class SilentSound : public TSoundPlayer
{
public:
    void play(const QString &) override {}
};

// What a row holds that a session file keeps.
struct KeptRow
{
    QString path;
    qint64 size;
    quint32 time;
    qint32 groupId;
    bool checked;
    bool operator==(const KeptRow &) const = default;
};

// Projects result rows onto KeptRow so two lists can be compared with ==, in order, ignoring
// anything a session file does not keep.
std::vector<KeptRow> keptRows(const TResultList &list)
{
    std::vector<KeptRow> out;
    for (const TNodeDataResult &r : list)
        out.push_back({r.path, r.size, r.time, r.groupId, r.checked});
    return out;
}

// Expected window title once a session is tied to a file and unchanged; an unsaved or changed
// session shows other text.
QString caption(const QString &file)
{
    return QStringLiteral("Orrelwick Mirrorcull 2.8.5 <") + file + QStringLiteral(">");
}

class SessionFileCommands : public testing::Test
{
protected:
    void SetUp() override
    {
        // Closing the window in a test must not quit the application.
        qApp->setQuitOnLastWindowClosed(false);
        cancelFlag.store(false);
        // A 5 ms tick keeps the shutdown countdown short; TearDown puts back 1000.
        TformShutdown::setTickInterval(5);
        window = std::make_unique<TformName>();
        window->setShutdownHandler(std::make_unique<NoShutdown>(shutdowns));
        window->setSoundPlayer(std::make_unique<SilentSound>());
        window->appOption.isPlaySoundAfterSearch = false;
        window->appOption.isShowGuide = false;
        // With the warning on, a changed session asks before it is dropped, which the confirmation
        // tests rely on.
        window->appOption.isSaveSessionWarning = true;
        window->appOption.deleteIfNoPair = true;
        window->show();
        QDir().mkpath(dir.file("out"));
    }

    void TearDown() override
    {
        // A search still running is cancelled and awaited before the window is destroyed. The flag
        // is then cleared again so the next test starts unset.
        if (window->isSearching()) {
            cancelFlag.store(true);
            GuiTest::waitFor([&] { return !window->isSearching(); });
        }
        window.reset();
        cancelFlag.store(false);
        TformShutdown::setTickInterval(1000);
    }

    // Two groups of two equal files and one file without a copy.
    void writeTree()
    {
        // one.txt and its copy share content but not time, and the two two.bin files match.
        // alone.txt has no copy, so a search finds 4 rows in 2 groups out of 5 files scanned.
        const QDateTime when(QDate(2021, 3, 4), QTime(10, 20, 30));
        dir.write("tree/a/one.txt", "first content", when);
        dir.write("tree/b/one copy.txt", "first content", when.addDays(1));
        dir.write("tree/a/two.bin", QByteArray(300, 'x'), when);
        dir.write("tree/c/two.bin", QByteArray(300, 'x'), when);
        dir.write("tree/c/alone.txt", "nothing like it", when);
    }

    bool search()
    {
        // Ticks only the tree folder, starts the search and waits for it to end; false means it
        // did not end within the wait.
        window->folderModel()->setCheckStateOf(dir.file("tree"), Qt::Checked);
        window->searchActExecute();
        return GuiTest::waitFor([&] { return !window->isSearching(); });
    }

    // A finished, changed session without running a search: rows in two groups.
    void fakeFinishedSession()
    {
        TResultList rows;
        const QStringList paths = {dir.file("f/1.txt"), dir.file("f/2.txt"), dir.file("f/3.dat"),
                                   dir.file("f/4.dat")};
        // i / 2 pairs the rows: rows 0 and 1 form group 1 with size 10, rows 2 and 3 form group 2
        // with size 11, and only row 3 is checked.
        for (int i = 0; i < paths.size(); ++i) {
            TNodeDataResult row;
            row.path = paths.at(i);
            row.size = 10 + i / 2;
            row.time = 0x52A86000u + quint32(i);
            row.groupId = i / 2 + 1;
            row.checked = i == 3;
            rows.push_back(row);
        }
        TformCheckContentMain *results = window->resultsWindow();
        // The rows are replaced between beginBatch and endBatch, so the results view takes the
        // change in one step.
        results->beginBatch();
        window->results = std::move(rows);
        results->endBatch();
        window->searchCriteria.isSearchFinish = true;
        window->resultsPane()->showList();
        // Finished, shown and locked, with one log line and the changed flag set, the session
        // looks to every command like one left after a search.
        window->LockSession();
        window->sessionLog.AddRaw(QStringLiteral("[1/2/2024 10:00:00] Delete ") + dir.file("f/0.txt"));
        window->setSessionChanged(true);
    }

    bool saveWith(QAction *command, const QString &name)
    {
        // The name is queued before the trigger so the save dialog, if shown, takes it. The
        // existence check adds .mcs when the name lacks it.
        DialogScript::pushSaveFile(name);
        command->trigger();
        return QFile::exists(name.endsWith(".mcs") ? name : name + ".mcs");
    }

    void open(const QString &name)
    {
        DialogScript::pushOpenFile(name);
        window->loadParamAct->trigger();
    }

    void expectLocked(bool locked)
    {
        // A locked session hides Search, shows New Session, disables VET and shows the result
        // list; an unlocked one is the reverse.
        EXPECT_EQ(window->searchBtn->isHidden(), locked);
        EXPECT_EQ(window->newSessionBtn->isHidden(), !locked);
        EXPECT_EQ(window->VET->isEnabled(), !locked);
        EXPECT_EQ(window->resultsPane()->isListShown(), locked);
    }

    DialogScript::Scope script;
    TestDir dir;
    int shutdowns = 0;
    std::unique_ptr<TformName> window;
};

TEST_F(SessionFileCommands, SavedSearchOpensAgainAsTheFinishedSessionItWas)
{
    writeTree();
    ASSERT_TRUE(search());
    ASSERT_EQ(window->results.size(), 4u);
    ASSERT_TRUE(window->sessionChanged());
    // Marking rows 1 and 2 gives two marked files, to be recounted after the reload.
    window->results[1].checked = true;
    window->results[2].checked = true;
    window->resultsWindow()->marksChanged();
    window->sessionLog.AddRaw(QStringLiteral("Move ") + dir.file("tree/x.txt"));
    const std::vector<KeptRow> rows = keptRows(window->results);
    const double started = window->searchInfo->SrcStartTime;
    const qint32 scanned = window->searchInfo->SrcTotalFile;
    ASSERT_EQ(scanned, 5);

    // The first save asks for a place and gives the name its extension.
    const QString file = dir.file("out/review.mcs");
    ASSERT_TRUE(saveWith(window->saveParamAct, dir.file("out/review")));
    EXPECT_EQ(DialogScript::shown().last().kind, "save");
    EXPECT_EQ(DialogScript::shown().last().filter, "Mirrorcull (*.mcs)");
    EXPECT_EQ(window->windowTitle(), caption(file));
    EXPECT_FALSE(window->sessionChanged());

    // Unchanged: a new session starts without a question.
    DialogScript::clear();
    // With nothing changed since the save, no confirmation is shown and the session is cleared.
    window->newSessionAct->trigger();
    EXPECT_TRUE(DialogScript::shown().isEmpty());
    EXPECT_TRUE(window->results.empty());
    EXPECT_TRUE(window->sessionLog.lines().isEmpty());
    EXPECT_EQ(window->windowTitle(), "Orrelwick Mirrorcull 2.8.5 <Unsaved Session>");
    expectLocked(false);

    open(file);
    EXPECT_EQ(DialogScript::shown().last().kind, "open");
    EXPECT_EQ(DialogScript::shown().last().filter, "Mirrorcull (*.mcs);;All Files (*)");
    // Rows come back field for field and in order, and the view shows all 4.
    EXPECT_EQ(keptRows(window->results), rows);
    EXPECT_EQ(window->resultsWindow()->model()->rowCount(), 4);
    EXPECT_EQ(window->sessionLog.lines(), QStringList{"Move " + dir.file("tree/x.txt")});
    EXPECT_EQ(window->searchInfo->SrcTotalFile, scanned);
    EXPECT_EQ(window->searchInfo->SrcResTotalFile, 4);
    // Day numbers are kept to 15 significant digits: well inside a millisecond.
    EXPECT_NEAR(window->searchInfo->SrcStartTime, started, 1e-8);
    // The mark counter is recounted from the rows read.
    EXPECT_EQ(window->searchInfo->markedFiles, 2);
    EXPECT_TRUE(window->searchCriteria.isSearchFinish);
    EXPECT_EQ(window->checkedFolders(), QStringList{dir.file("tree")});
    EXPECT_EQ(window->windowTitle(), caption(file));
    EXPECT_FALSE(window->sessionChanged());
    expectLocked(true);

    // Saving again needs no place: the session knows its file.
    DialogScript::clear();
    // A change after the open marks the title with * after the file name.
    window->results[0].checked = true;
    window->setSessionChanged(true);
    EXPECT_EQ(window->windowTitle(), "Orrelwick Mirrorcull 2.8.5 <" + file + "*>");
    // The session already has its file, so the save writes there with no dialog and the * goes
    // away.
    window->saveParamAct->trigger();
    EXPECT_TRUE(DialogScript::shown().isEmpty());
    EXPECT_EQ(window->windowTitle(), caption(file));
    // Reading the file back confirms that row 0's new mark was written.
    const TSessionLoad again = LoadSession(file, true);
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(again.session->results.front().checked);
}

TEST_F(SessionFileCommands, InputsOfAnUnfinishedSessionComeBackUnlocked)
{
    // A hidden folder is kept ticked only while hidden folders show, so the box comes back first.
    // The box is kept as the criteria hold it (a search copies it there).
    const QString hidden = dir.mkdir(".hidden/pics");
    dir.mkdir(".hidden/docs");
    window->hiddenCK->setChecked(true);
    window->searchCriteria.isSearchHidden = true;
    window->folderModel()->setCheckStateOf(hidden, Qt::Checked);
    window->searchAllfileCK->setChecked(false);
    window->extListBox->addItems({"*.JPG", "*.PNG"});
    window->searchCriteria.isCompareFilename = true;
    // 5000000000 is above the 32-bit range, so this checks that the size survives as 64 bits.
    window->searchCriteria.minFileSize = 5000000000;
    ASSERT_EQ(window->checkedFolders(), QStringList{hidden});
    const QString file = dir.file("out/inputs.mcs");
    ASSERT_TRUE(saveWith(window->saveParamAct, file));

    window->newSessionAct->trigger();
    // The new session must really clear the box and the folders, or the open below would prove
    // nothing.
    ASSERT_FALSE(window->hiddenCK->isChecked());
    ASSERT_TRUE(window->checkedFolders().isEmpty());

    open(file);
    EXPECT_TRUE(window->hiddenCK->isChecked());
    EXPECT_EQ(window->checkedFolders(), QStringList{hidden});
    EXPECT_FALSE(window->searchAllfileCK->isChecked());
    ASSERT_EQ(window->extListBox->count(), 2);
    EXPECT_EQ(window->extListBox->item(0)->text(), "*.JPG");
    EXPECT_EQ(window->extListBox->item(1)->text(), "*.PNG");
    EXPECT_TRUE(window->extListBox->isEnabled());
    EXPECT_TRUE(window->searchCriteria.isCompareFilename);
    EXPECT_EQ(window->searchCriteria.minFileSize, 5000000000);
    // Saved before any search, the session opens unfinished and unlocked.
    EXPECT_FALSE(window->searchCriteria.isSearchFinish);
    EXPECT_EQ(window->windowTitle(), caption(file));
    expectLocked(false);
}

TEST_F(SessionFileCommands, ConfirmSaveAnswersDecideWhatHappensToTheSession)
{
    struct Case
    {
        const char *name;
        TAnswer answer;
        QString chosenFile; // for Yes
        bool newSessionStarted;
        bool fileWritten;
    };
    // Each case gives the answer to the confirmation and, for Yes, the name for the save dialog.
    // With an empty name nothing is queued, and the case expects no file and the session kept.
    const QList<Case> cases = {
        {"yes saves", TAnswer::Yes, "out/confirm-yes", true, true},
        {"yes without a place keeps the session", TAnswer::Yes, "", false, false},
        {"no drops the changes", TAnswer::No, "", true, false},
        {"cancel keeps the session", TAnswer::Cancel, "", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh session before planting the changed one, so nothing
        // carries over between cases.
        window->NewSession(false, true);
        fakeFinishedSession();
        DialogScript::clear();
        DialogScript::pushAnswer(c.answer);
        if (!c.chosenFile.isEmpty())
            DialogScript::pushSaveFile(dir.file(c.chosenFile));
        window->newSessionAct->trigger();

        ASSERT_FALSE(DialogScript::shown().isEmpty());
        const DialogScript::Shown &asked = DialogScript::shown().first();
        EXPECT_EQ(asked.message, "Save session changes ?");
        EXPECT_EQ(asked.caption, "Confirmation");
        EXPECT_EQ(asked.checkCaption, "Always answer No");
        EXPECT_EQ(asked.buttons, (TButtons{TAnswer::Yes, TAnswer::No, TAnswer::Cancel}));
        // A new session empties the rows and clears the changed flag; a kept session still has its
        // 4 rows and stays changed.
        EXPECT_EQ(window->results.empty(), c.newSessionStarted);
        EXPECT_EQ(window->sessionChanged(), !c.newSessionStarted);
        // Only Yes with a name writes; && skips the existence check when no name was given.
        const QString written = dir.file(c.chosenFile) + ".mcs";
        EXPECT_EQ(!c.chosenFile.isEmpty() && QFile::exists(written), c.fileWritten);
        if (c.fileWritten) {
            const TSessionLoad load = LoadSession(written, true);
            ASSERT_TRUE(load.ok);
            EXPECT_EQ(load.session->results.size(), 4u);
        }
    }
}

TEST_F(SessionFileCommands, AlwaysAnswerNoDropsEveryLaterChangeWithoutAsking)
{
    fakeFinishedSession();
    // The second argument ticks Always answer No, which turns the save warning off in the options.
    DialogScript::pushAnswer(TAnswer::No, true);
    window->newSessionAct->trigger();
    EXPECT_FALSE(window->appOption.isSaveSessionWarning);
    EXPECT_TRUE(window->results.empty());

    fakeFinishedSession();
    DialogScript::clear();
    // With the warning off, the changes are dropped and no dialog is shown.
    window->newSessionAct->trigger();
    EXPECT_TRUE(DialogScript::shown().isEmpty());
    EXPECT_TRUE(window->results.empty());
}

TEST_F(SessionFileCommands, ClosingWithYesSavesAndCancelKeepsTheWindowOpen)
{
    fakeFinishedSession();
    DialogScript::pushAnswer(TAnswer::Cancel);
    // Cancel in the confirmation refuses the close and keeps the rows.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(window->results.size(), 4u);

    const QString file = dir.file("out/at-close.mcs");
    DialogScript::pushAnswer(TAnswer::Yes);
    DialogScript::pushSaveFile(file);
    // Yes with a queued name saves first and then lets the close go on. The window object still
    // holds its rows to compare with the file.
    EXPECT_TRUE(window->close());
    const TSessionLoad load = LoadSession(file, true);
    ASSERT_TRUE(load.ok);
    EXPECT_EQ(keptRows(load.session->results), keptRows(window->results));
}

TEST_F(SessionFileCommands, OpeningAskedToSaveFirstAndCancelStopsTheOpen)
{
    const QString other = dir.file("out/other.mcs");
    // Saving the fresh session gives a valid file to open.
    ASSERT_TRUE(saveWith(window->saveParamAct, other));
    fakeFinishedSession();
    DialogScript::clear();
    DialogScript::pushAnswer(TAnswer::Cancel);
    DialogScript::pushOpenFile(other);
    window->loadParamAct->trigger();
    // Only the confirmation was shown: Cancel stopped the command before the open dialog appeared.
    ASSERT_EQ(DialogScript::shown().size(), 1);
    EXPECT_EQ(DialogScript::shown().first().message, "Save session changes ?");
    EXPECT_EQ(window->results.size(), 4u);
}

TEST_F(SessionFileCommands, DamagedFileSaysInvalidFormatAndLeavesTheCurrentSession)
{
    fakeFinishedSession();
    const QString good = dir.file("out/good.mcs");
    ASSERT_TRUE(saveWith(window->saveParamAct, good));
    const QByteArray bytes = TestDir::read(good);
    // The file must be long enough for the cut cases below to fall inside it.
    ASSERT_GT(bytes.size(), 120);
    const std::vector<KeptRow> rows = keptRows(window->results);
    // Unsaved changes of the current session must survive a failed open as well.
    window->results[0].checked = true;
    window->setSessionChanged(true);
    const std::vector<KeptRow> current = keptRows(window->results);
    ASSERT_NE(current, rows);

    struct Case
    {
        const char *name;
        QByteArray content;
    };
    // An empty log: the last 46 bytes are the log section, so 60 bytes less cut the last row.
    ASSERT_EQ(window->sessionLog.count(), 1);
    // Clearing the log and saving under another name gives a copy whose tail is the empty log
    // section.
    window->sessionLog.Clear();
    ASSERT_TRUE(saveWith(window->saveSessionAsAct, dir.file("out/nolog.mcs")));
    const QByteArray noLog = TestDir::read(dir.file("out/nolog.mcs"));
    // Save-as moved the session to nolog.mcs. Pointing it back at good.mcs and marking it changed
    // sets the title that the failed opens must leave alone.
    window->setSessionFileName(good);
    window->setSessionChanged(true);
    const QList<Case> cases = {
        {"empty", QByteArray()},
        {"other signature", "mirrorcull1.0" + bytes.mid(13)},
        {"text", "just some text that is long enough to be read as a header, and more of it"},
        {"cut in the XML", bytes.left(60)},
        {"cut in the rows", noLog.left(noLog.size() - 60)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString bad = dir.write(QStringLiteral("bad/%1.mcs").arg(c.name), c.content);
        DialogScript::clear();
        DialogScript::pushAnswer(TAnswer::No); // do not save the current changes first
        open(bad);
        ASSERT_FALSE(DialogScript::shown().isEmpty());
        const DialogScript::Shown &shown = DialogScript::shown().last();
        EXPECT_EQ(shown.message, "Invalid file format");
        EXPECT_EQ(shown.dialogType, TDialogType::Error);
        // After each failed open, the rows, title, finished flag and lock are those of the session
        // before it.
        EXPECT_EQ(keptRows(window->results), current);
        EXPECT_EQ(window->windowTitle(), "Orrelwick Mirrorcull 2.8.5 <" + good + "*>");
        EXPECT_TRUE(window->searchCriteria.isSearchFinish);
        expectLocked(true);
    }
}

TEST_F(SessionFileCommands, TypedNameOfAMissingFileSaysNotFound)
{
    fakeFinishedSession();
    DialogScript::pushAnswer(TAnswer::No);
    // A typed name of a file that does not exist, not one picked from disk.
    open(dir.file("out/missing.mcs"));
    EXPECT_EQ(DialogScript::shown().last().kind, "error");
    EXPECT_EQ(DialogScript::shown().last().message, dir.file("out/missing.mcs") + " not found");
    EXPECT_EQ(window->results.size(), 4u);
}

TEST_F(SessionFileCommands, FailedSaveForgetsTheNameAndTheNextSaveAsksAgain)
{
    fakeFinishedSession();
    // The folder does not exist, so the file cannot be created and saveWith returns false.
    EXPECT_FALSE(saveWith(window->saveParamAct, dir.file("no/such/folder/s.mcs")));
    EXPECT_EQ(DialogScript::shown().last().kind, "error");
    EXPECT_TRUE(DialogScript::shown().last().message.startsWith("Cannot create "));
    // The failed name is dropped: the title is back to an unsaved session and the changes are
    // still pending.
    EXPECT_EQ(window->windowTitle(), "Orrelwick Mirrorcull 2.8.5 <Unsaved Session>");
    EXPECT_TRUE(window->sessionChanged());

    DialogScript::clear();
    ASSERT_TRUE(saveWith(window->saveParamAct, dir.file("out/second.mcs")));
    // Having no file name again, the save shows its dialog first.
    EXPECT_EQ(DialogScript::shown().first().kind, "save");
}

TEST_F(SessionFileCommands, SaveAsTakesANewNameAndAsksBeforeReplacing)
{
    fakeFinishedSession();
    const QString first = dir.file("out/first.mcs");
    ASSERT_TRUE(saveWith(window->saveParamAct, first));

    const QString existing = dir.write("out/existing.mcs", "keep me");
    DialogScript::clear();
    DialogScript::pushSaveFile(existing);
    // The replace question comes after the file is chosen; No leaves both that file and the
    // session's file as they were.
    DialogScript::pushAnswer(TAnswer::No);
    window->saveSessionAsAct->trigger();
    // Save-as shows its own filter text, unlike Save's.
    EXPECT_EQ(DialogScript::shown().at(0).filter, "KMC File (*.mcs)");
    ASSERT_EQ(DialogScript::shown().size(), 2);
    EXPECT_TRUE(DialogScript::shown().at(1).message.endsWith("Do you want to replace it ?"));
    EXPECT_EQ(TestDir::read(existing), "keep me");
    EXPECT_EQ(window->windowTitle(), caption(first));

    // A place that cannot be written leaves the session with its file.
    window->setSessionChanged(true);
    // saveWith queues the name; the missing folder makes the write fail.
    EXPECT_FALSE(saveWith(window->saveSessionAsAct, dir.file("no/such/folder/x.mcs")));
    EXPECT_EQ(window->windowTitle(), "Orrelwick Mirrorcull 2.8.5 <" + first + "*>");

    // Yes to replace writes over existing.mcs, which then loads and becomes the session's file.
    DialogScript::pushAnswer(TAnswer::Yes);
    ASSERT_TRUE(saveWith(window->saveSessionAsAct, existing));
    EXPECT_TRUE(LoadSession(existing, true).ok);
    EXPECT_EQ(window->windowTitle(), caption(existing));
    EXPECT_FALSE(window->sessionChanged());
}

TEST_F(SessionFileCommands, ExportDialogWritesTheChosenPartsIntoTheHtmlFile)
{
    fakeFinishedSession();
    const QString file = dir.file("out/report.htm");
    bool startedUnticked = false;
    bool stayedOpen = false;
    QStringList messages;
    // No extension is given; the test expects the export to add .htm.
    DialogScript::pushSaveFile(dir.file("out/report"));
    // Runs on the export dialog once it is shown modal. OK with nothing ticked must warn and leave
    // the dialog open; OK with Result and Logs ticked then goes ahead.
    GuiTest::OnNextModal driver([&](QWidget *modal) {
        auto *dialog = qobject_cast<TformWhatExport *>(modal);
        ASSERT_NE(dialog, nullptr);
        startedUnticked = !dialog->searchCK->isChecked() && !dialog->resultCK->isChecked() &&
                          !dialog->historyCK->isChecked();
        dialog->okBtn->click();
        stayedOpen = dialog->isVisible();
        messages = DialogScript::shownMessages();
        dialog->resultCK->setChecked(true);
        dialog->historyCK->setChecked(true);
        dialog->okBtn->click();
    });
    window->exportSessionAct->trigger();
    ASSERT_TRUE(driver.handled());
    EXPECT_TRUE(startedUnticked);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(messages.contains("Please select exported item"));
    EXPECT_EQ(DialogScript::shown().first().filter, "Web document (*.htm)");

    const QByteArray bytes = TestDir::read(file);
    // The export is UTF-16 little endian with a byte order mark, so the text is decoded from byte
    // 2 with half as many code units as bytes remain.
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString html =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(html.startsWith("<html><body><center><h2><u>Orrelwick Mirrorcull Session</u></h2></center>"));
    EXPECT_FALSE(html.contains("<h2>Search</h2>"));
    EXPECT_TRUE(html.contains("<br><br><h2>Result</h2><table"));
    EXPECT_TRUE(html.contains("<br><br><h2>Logs</h2><table"));
    EXPECT_TRUE(html.contains("Delete " + dir.file("f/0.txt")));
    // Each row's file name, the part after the last slash, must appear in the result table.
    for (const TNodeDataResult &row : window->results)
        EXPECT_TRUE(html.contains(row.path.mid(row.path.lastIndexOf('/') + 1))) << row.path.toStdString();
    EXPECT_TRUE(html.endsWith("</body></html>"));
}

TEST_F(SessionFileCommands, ExportCancelledInTheDialogWritesNothing)
{
    fakeFinishedSession();
    DialogScript::pushSaveFile(dir.file("out/none.htm"));
    GuiTest::OnNextModal driver([](QWidget *modal) {
        auto *dialog = qobject_cast<TformWhatExport *>(modal);
        ASSERT_NE(dialog, nullptr);
        // A ticked item makes no difference: Cancel writes nothing even though a save name was
        // chosen.
        dialog->searchCK->setChecked(true);
        dialog->cancelBtn->click();
    });
    window->exportSessionAct->trigger();
    ASSERT_TRUE(driver.handled());
    EXPECT_FALSE(QFile::exists(dir.file("out/none.htm")));
}

TEST_F(SessionFileCommands, SaveAndShutdownWritesTheSessionFile)
{
    writeTree();
    // With save-and-shutdown set, the end of the search asks for a file, saves there and then
    // calls the shutdown handler once.
    window->searchCriteria.isSavenShut = true;
    const QString file = dir.file("out/night.mcs");
    DialogScript::pushSaveFile(file);
    ASSERT_TRUE(search());
    EXPECT_EQ(shutdowns, 1);
    const TSessionLoad load = LoadSession(file, true);
    ASSERT_TRUE(load.ok);
    EXPECT_EQ(keptRows(load.session->results), keptRows(window->results));
    EXPECT_TRUE(load.session->searchCriteria.isSearchFinish);
    EXPECT_EQ(load.session->searchInfo.SrcResTotalFile, 4);
}

} // namespace
