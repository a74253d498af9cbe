/*
 * Drives TFileOperations through the results window's delete, remove, move and copy actions on
 * real files in a test folder. The fixture builds the window and the operations on shared list,
 * info, option, log and asker objects. A dialog runner stands in for the destination and error
 * windows, and the afterRun callback records each run's changed flag. Hooks swap in failing or
 * aborting unlink and rename calls. Each test then checks the files on disk, the pruned and
 * re-marked list, the counters, the log lines and what the progress windows showed.
 */
#include "fileops/FileOperations.h"

#include "GuiTestUtil.h"
#include "ResultWindowFixture.h"
#include "TestEnv.h"
#include "app/TformProcessingList.h"
#include "fileops/Counter.h"
#include "fileops/OperationLog.h"
#include "fileops/TformDeleteProgress.h"
#include "fileops/TformError.h"
#include "fileops/TformSaveTo.h"
#include "foundation/ApplicationOption.h"
#include "foundation/Asker.h"
#include "foundation/Helpers.h"
#include "platform/PathCodec.h"
#include "platform/Platform.h"
#include "results/ResultModel.h"
#include "results/ResultOps.h"
#include "results/TformCheckContentMain.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The scripted answers, and where the results window stood when each question came.
class WatchingAsker : public TScriptedAsker
{
public:
    // When set, this is called just before a question that will really be asked, while the tree
    // still shows its state at that moment.
    std::function<void()> onAsk;
    TAnswer AskWithAlwaysAnswer(const QString &message, const QString &caption, const QString &checkCaption,
                                TAnswer defaultAnswer, bool *flag, const TButtons &buttons,
                                TDialogType dialogType) override
    {
        // A false flag means the question will be skipped, so onAsk fires only when the flag is
        // null or true.
        if (onAsk && (!flag || *flag))
            onAsk();
        return TScriptedAsker::AskWithAlwaysAnswer(message, caption, checkCaption, defaultAnswer, flag,
                                                   buttons, dialogType);
    }
};

// Whether the trash holds an entry for `path`, with its .trashinfo naming it.
bool isInTrash(const QString &path)
{
    // Follows the freedesktop trash layout: info/<name>.trashinfo holds a "Path=" line, and
    // files/<name> holds the entry.
    const QString trash = Platform::homeTrashFolder();
    // The path goes through PathCodec to bytes, then is percent-encoded with "/" left as it is, to
    // match how the info file writes it.
    const QByteArray wanted = "Path=" + PathCodec::encode(path).toPercentEncoding("/") + "\n";
    const QStringList infos = QDir(trash + "/info").entryList({"*.trashinfo"}, QDir::Files);
    for (const QString &name : infos) {
        if (TestDir::read(trash + "/info/" + name).contains(wanted))
            return Platform::statPath(trash + "/files/" + name.chopped(int(qstrlen(".trashinfo")))).exists;
    }
    return false;
}

// lastGauge stays -1 when the gauge never changed.
struct DeleteWindowSeen
{
    int shown = 0;
    QString caption;
    QString lastLabel;
    int lastGauge = -1;
};

// Closes whatever modal window is still open after the time limit, so that a fault fails the test
// instead of hanging it.
class ModalWatchdog
{
public:
    // The timer checks every 50 ms, and after limitMs (20 s by default) it rejects any modal
    // QDialog still open and fails the test.
    explicit ModalWatchdog(int limitMs = 20000)
    {
        m_clock.start();
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this, limitMs] {
            if (m_clock.elapsed() < limitMs)
                return;
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a modal window was left open: " << dialog->metaObject()->className();
                dialog->done(QDialog::Rejected);
            }
        });
        m_timer.start();
    }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
};

class FileOperationsTest : public ::testing::Test
{
protected:
    // The shared cancel flag is reset first so an aborted earlier test cannot stop this run.
    void SetUp() override
    {
        cancelFlag.store(false);
        info.lifetimeCounter = &lifetime;
        log.setOption(&option);
        // Date and time are kept out of the log so lines can be compared as fixed text.
        option.logWriteDate = false;
        option.logWriteTime = false;
        window = std::make_unique<TformCheckContentMain>(list, info, option, asker);
        window->resize(760, 400);
        // Info is handed over through a lambda, so the operations always see the fixture's current
        // object.
        ops = std::make_unique<TFileOperations>(
            *window, option, [this] { return &info; }, log, asker);
        ops->setAfterRun([this](bool changed) { afterRuns.append(changed); });
        // The runner replaces exec for the dialogs the operations hand it. A destination window
        // runs saveToScript, or gets Rejected when no script is set, which acts as a cancel. An
        // error window has its lines recorded and is Accepted. Any other dialog here simply gets
        // Accepted.
        ops->setDialogRunner([this](QDialog &dialog) {
            if (auto *form = qobject_cast<TformSaveTo *>(&dialog)) {
                saveToCaptions << form->windowTitle();
                return saveToScript ? saveToScript(*form) : int(QDialog::Rejected);
            }
            if (auto *form = qobject_cast<TformError *>(&dialog))
                errorWindowsShown << form->lines();
            return int(QDialog::Accepted);
        });
        window->show();
        // The window must be exposed before actions are triggered and modal windows come up over
        // it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
    }

    void TearDown() override
    {
        // The operations were built on *window, so they go first.
        ops.reset();
        window.reset();
        cancelFlag.store(false);
    }

    // A row for a real file, with the size and date the file has now.
    TestRow fileRow(qint32 group, const QString &rel, const QByteArray &bytes, bool marked)
    {
        const QString path = dir.write(rel, bytes);
        // The size and DOS time are taken from the file just written, so the row matches the disk.
        return {group, path, bytes.size(), Platform::statPath(path).dosTime, marked, true};
    }

    void fill(TResultList rows)
    {
        // The list the window was built on is swapped inside a batch, then shown.
        window->beginBatch();
        list = std::move(rows);
        window->endBatch();
        window->showResults();
    }

    // The destination dialog answered with a folder and a collision choice.
    void chooseDestination(const QString &folder, TCollisionMode mode)
    {
        // The script fills the folder, picks the collision mode by its index, presses OK, and
        // returns the form's own result.
        saveToScript = [folder, mode](TformSaveTo &form) {
            form.folderEdit->setText(folder);
            form.setCollisionIndex(int(mode));
            form.okBtnClick();
            return form.result();
        };
    }

    static bool exists(const QString &path) { return Platform::statPath(path).exists; }

    TestDir dir;
    TResultList list;
    TKCounter lifetime;
    TInfo info;
    TKApplicationOption option;
    TformLog log;
    WatchingAsker asker;
    std::unique_ptr<TformCheckContentMain> window;
    std::unique_ptr<TFileOperations> ops;
    QList<bool> afterRuns;
    QStringList saveToCaptions;
    std::function<int(TformSaveTo &)> saveToScript;
    QList<QStringList> errorWindowsShown;
    // Declared last, so the watchdog is built after the window and destroyed first.
    ModalWatchdog watchdog;
};

// Records what the deletion window showed, from its first show to its end.
std::unique_ptr<GuiTest::OnShow<TformDeleteProgress>> watchDeleteWindow(DeleteWindowSeen &seen)
{
    // Fires on each show of the deletion window. The two connections use the form as context, so
    // they go with it. The label is read on finished, which gives the last file shown.
    return std::make_unique<GuiTest::OnShow<TformDeleteProgress>>([&seen](TformDeleteProgress *form) {
        ++seen.shown;
        seen.caption = form->windowTitle();
        QObject::connect(form->deleteGauge, &QProgressBar::valueChanged, form,
                         [&seen](int value) { seen.lastGauge = value; });
        QObject::connect(form, &QDialog::finished, form,
                         [&seen, form] { seen.lastLabel = form->filenameLbl->text(); });
    });
}

TEST_F(FileOperationsTest, TakesTheFourActionsOverWithTheirTags)
{
    // One group of two rows, the first marked, so every action has something to work on.
    fill(makeRows({fileRow(1, "a/x.txt", "12345", true), fileRow(1, "b/x.txt", "12345", false)}));
    // The tag sets copy to 0 and move to 1.
    EXPECT_EQ(window->copyToAct->data().toInt(), 0);
    EXPECT_EQ(window->movetoAct->data().toInt(), 1);
    // The results window's own "not available yet" notice is gone: Remove asks its question only.
    asker.answers = {TAnswer::No};
    window->RemFromListAct->trigger();
    EXPECT_EQ(asker.messages(), QStringList{"Are you sure to remove marked item ?"});
}

TEST_F(FileOperationsTest, DeleteTrashesMarkedFilesAndRefreshesTheWindow)
{
    // Rows 0, 1 and 4 are marked. Group 1 keeps two unmarked rows; group 2 is left with row 5
    // alone.
    fill(makeRows({fileRow(1, "a/one.txt", "same 1", true), fileRow(1, "b/one.txt", "same 1", true),
                   fileRow(1, "c/one.txt", "same 1", false), fileRow(1, "d/one.txt", "same 1", false),
                   fileRow(2, "a/two.txt", "pair two", true), fileRow(2, "b/two.txt", "pair two", false)}));
    const QStringList before = pathsOf(list);
    DeleteWindowSeen seen;
    const auto watch = watchDeleteWindow(seen);
    asker.answers = {TAnswer::Yes};

    ASSERT_TRUE(window->delCheckAct->isEnabled());
    window->delCheckAct->trigger();

    EXPECT_EQ(asker.messages(), QStringList{"Are you sure to delete marked item ?"});
    // Only the marked files go; the unmarked ones stay on disk.
    for (int i : {0, 1, 4})
        EXPECT_FALSE(exists(before[i])) << before[i].toStdString();
    for (int i : {2, 3, 5})
        EXPECT_TRUE(exists(before[i])) << before[i].toStdString();
    for (int i : {0, 1, 4})
        EXPECT_TRUE(isInTrash(before[i])) << before[i].toStdString();

    // The group of two kept one row and is pruned; the rest shows in the tree, nothing marked.
    EXPECT_EQ(pathsOf(list), (QStringList{before[2], before[3]}));
    EXPECT_EQ(window->model()->rowCount(), 2);
    EXPECT_EQ(window->model()->index(0, 0).data().toString(), "one.txt");
    EXPECT_FALSE(window->model()->inBatch());
    EXPECT_FALSE(window->delCheckAct->isEnabled());
    EXPECT_FALSE(window->movetoAct->isEnabled());

    EXPECT_EQ(info.DeletedFile, 3);
    // "same 1" is 6 bytes, twice, and "pair two" is 8: 20 in all.
    EXPECT_EQ(info.DeletedSpace, 6 + 6 + 8);
    EXPECT_EQ(lifetime.AllSessionDeleted, 3);
    EXPECT_EQ(info.markedFiles, 0);
    // With the default delete method, each line ends in "to recycle bin".
    EXPECT_EQ(log.lines(), (QStringList{"Delete " + before[0] + " to recycle bin",
                                        "Delete " + before[1] + " to recycle bin",
                                        "Delete " + before[4] + " to recycle bin"}));
    EXPECT_EQ(afterRuns, QList<bool>{true});
    EXPECT_TRUE(errorWindowsShown.isEmpty());

    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.caption, "Deleting Files..");
    // The gauge reaches 100 by the end of the run.
    EXPECT_EQ(seen.lastGauge, 100);
    // The label ends on the last deleted file, shortened to 60.
    EXPECT_EQ(seen.lastLabel, ShortenPath(before[4], 60));
}

TEST_F(FileOperationsTest, DeleteAnsweredNoTouchesNothing)
{
    fill(makeRows({fileRow(1, "a/one.txt", "same", true), fileRow(1, "b/one.txt", "same", false)}));
    DeleteWindowSeen seen;
    const auto watch = watchDeleteWindow(seen);
    asker.answers = {TAnswer::No};
    window->delCheckAct->trigger();
    EXPECT_EQ(seen.shown, 0);
    EXPECT_TRUE(exists(list[0].path));
    // The first row is still marked and the second is not; the list is unchanged.
    EXPECT_EQ(markString(list), "10");
    EXPECT_TRUE(afterRuns.isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(FileOperationsTest, GroupQuestionShowsItsRowAndNoKeepsTheGroupMarked)
{
    // Every row of group 1 is marked, which leads to the extra group question. Group 2 keeps an
    // unmarked row.
    fill(makeRows({fileRow(1, "a/one.txt", "same 1", true), fileRow(1, "b/one.txt", "same 1", true),
                   fileRow(2, "a/two.txt", "same 22", true), fileRow(2, "b/two.txt", "same 22", false)}));
    const QStringList before = pathsOf(list);
    std::optional<std::size_t> focusedAtGroupQuestion;
    bool batchAtGroupQuestion = true;
    asker.onAsk = [&] {
        // While the second question is asked, the record holds only the first question, so
        // asked.size() == 1 picks out the group question.
        if (asker.asked.size() == 1) {
            focusedAtGroupQuestion = window->focusedRow();
            batchAtGroupQuestion = window->model()->inBatch();
        }
    };
    asker.answers = {TAnswer::Yes, TAnswer::No};
    window->delCheckAct->trigger();

    EXPECT_EQ(asker.messages(), (QStringList{"Are you sure to delete marked item ?",
                                             "Are you sure to delete all file in this group ?"}));
    // The tree left update mode to show the row of the group asked about.
    EXPECT_EQ(focusedAtGroupQuestion, std::optional<std::size_t>(0));
    EXPECT_FALSE(batchAtGroupQuestion);
    EXPECT_TRUE(exists(before[0]));
    EXPECT_TRUE(exists(before[1]));
    // Group 2 still lost its marked file.
    EXPECT_FALSE(exists(before[2]));
    EXPECT_EQ(pathsOf(list), (QStringList{before[0], before[1]}));
    // Answering No keeps group 1 whole and marked; group 2 is pruned once it is down to one row.
    EXPECT_EQ(markString(list), "11");
    EXPECT_EQ(window->model()->rowCount(), 2);
    EXPECT_FALSE(window->model()->inBatch());
    EXPECT_TRUE(window->delCheckAct->isEnabled());
    EXPECT_EQ(afterRuns, QList<bool>{true});
}

TEST_F(FileOperationsTest, GroupQuestionCancelEndsTheRunWithTheListIntact)
{
    fill(makeRows({fileRow(1, "a/one.txt", "same 1", true), fileRow(1, "b/one.txt", "same 1", true)}));
    // Cancel on the group question ends the run before any file goes.
    asker.answers = {TAnswer::Yes, TAnswer::Cancel};
    window->delCheckAct->trigger();
    EXPECT_TRUE(exists(list[0].path));
    EXPECT_EQ(markString(list), "11");
    EXPECT_EQ(window->model()->rowCount(), 2);
    EXPECT_FALSE(window->model()->inBatch());
    // false: nothing changed in the run.
    EXPECT_EQ(afterRuns, QList<bool>{false});
}

TEST_F(FileOperationsTest, FilesThatCannotBeDeletedAreListedAndStayMarked)
{
    // Method 1 deletes outright through unlink, so the log lines carry no recycle bin suffix.
    option.deleteMethod = 1;
    fill(makeRows({fileRow(1, "a/one.txt", "same 1", true), fileRow(1, "b/one.txt", "same 1", false),
                   fileRow(2, "a/two.txt", "same 22", true), fileRow(2, "b/two.txt", "same 22", false),
                   fileRow(3, "a/three.txt", "same 333", true),
                   fileRow(3, "b/three.txt", "same 333", false)}));
    const QStringList before = pathsOf(list);
    TFileSystemHooks fs;
    const QByteArray stuck = PathCodec::encode(before[2]);
    // Only before[2] fails, with EBUSY; every other path is really unlinked.
    fs.unlink = [stuck](const QByteArray &path) {
        return path == stuck ? EBUSY : TFileSystemHooks::realUnlink(path);
    };
    ops->setFileSystemHooks(fs);

    asker.answers = {TAnswer::Yes};
    window->delCheckAct->trigger();
    ASSERT_EQ(errorWindowsShown.size(), 1);
    EXPECT_EQ(errorWindowsShown.first(), QStringList{"Can't delete " + before[2]});
    EXPECT_EQ(ops->errorForm()->memo->toPlainText(), "Can't delete " + before[2]);
    EXPECT_FALSE(exists(before[0]));
    EXPECT_TRUE(exists(before[2]));
    EXPECT_FALSE(exists(before[4]));
    EXPECT_EQ(pathsOf(list), (QStringList{before[2], before[3]}));
    // The failed row stays marked, and its group of two is kept. The other groups, down to one row
    // each, are pruned.
    EXPECT_EQ(markString(list), "10");
    EXPECT_EQ(log.lines(), (QStringList{"Delete " + before[0], "Delete " + before[4]}));

    // The next run lists its own failures only; a run without failures opens no window.
    ops->setFileSystemHooks({});
    asker.answers = {TAnswer::Yes};
    window->delCheckAct->trigger();
    // A run without failures opens no window, and the form holds no lines from the last run.
    EXPECT_EQ(errorWindowsShown.size(), 1);
    EXPECT_EQ(ops->errorForm()->lineCount(), 0);
    EXPECT_FALSE(exists(before[2]));
}

TEST_F(FileOperationsTest, AbortStopsTheDeletionAtTheNextRow)
{
    option.deleteMethod = 1;
    fill(makeRows({fileRow(1, "a/one.txt", "same 1", true), fileRow(1, "b/one.txt", "same 1", false),
                   fileRow(2, "a/two.txt", "same 22", true), fileRow(2, "b/two.txt", "same 22", false),
                   fileRow(3, "a/three.txt", "same 333", true),
                   fileRow(3, "b/three.txt", "same 333", false)}));
    const QStringList before = pathsOf(list);
    TFileSystemHooks fs;
    bool closedEarly = false;
    // The first unlink clicks Abort. The run stops before the next marked row, and the window must
    // still be visible while the run is in progress.
    fs.unlink = [&](const QByteArray &path) {
        // "Abort" while the first file goes: the window stays until the run has returned.
        if (auto *form = qobject_cast<TformDeleteProgress *>(QApplication::activeModalWidget())) {
            form->cancelBtn->click();
            closedEarly = closedEarly || !form->isVisible();
        }
        return TFileSystemHooks::realUnlink(path);
    };
    ops->setFileSystemHooks(fs);
    asker.answers = {TAnswer::Yes};
    window->delCheckAct->trigger();

    EXPECT_FALSE(closedEarly);
    EXPECT_FALSE(exists(before[0]));
    EXPECT_TRUE(exists(before[2]));
    EXPECT_TRUE(exists(before[4]));
    // The group left with one row is pruned; the others keep their marks.
    EXPECT_EQ(pathsOf(list), (QStringList{before[2], before[3], before[4], before[5]}));
    // Groups 2 and 3 are untouched, each with its first row still marked.
    EXPECT_EQ(markString(list), "1010");
    EXPECT_EQ(window->model()->rowCount(), 4);
    EXPECT_EQ(info.DeletedFile, 1);
    EXPECT_EQ(afterRuns, QList<bool>{true});
}

TEST_F(FileOperationsTest, AbortBeforeTheRunStartsDeletesNothing)
{
    fill(makeRows({fileRow(1, "a/one.txt", "same 1", true), fileRow(1, "b/one.txt", "same 1", false)}));
    // Clicked from the window's own loop, before its timer has started the run.
    GuiTest::OnShow<TformDeleteProgress> abort(
        [](TformDeleteProgress *form) { QTimer::singleShot(0, form, [form] { form->cancelBtn->click(); }); });
    asker.answers = {TAnswer::Yes};
    window->delCheckAct->trigger();
    EXPECT_EQ(abort.count(), 1);
    EXPECT_TRUE(exists(list[0].path));
    EXPECT_EQ(markString(list), "10");
    // An abort before any work counts as an unchanged run.
    EXPECT_EQ(afterRuns, QList<bool>{false});
}

TEST_F(FileOperationsTest, RemoveTakesMarkedRowsOutAndLeavesTheFiles)
{
    // With this option on, each removed row is logged as "Remove".
    option.logOnRemoveItem = true;
    fill(makeRows({fileRow(1, "a/one.txt", "same 1", true), fileRow(1, "b/one.txt", "same 1", false),
                   fileRow(1, "c/one.txt", "same 1", false), fileRow(2, "a/two.txt", "same 22", false),
                   fileRow(2, "b/two.txt", "same 22", true)}));
    const QStringList before = pathsOf(list);
    QString caption;
    QString count;
    GuiTest::OnShow<TformProcessingList> watch([&](TformProcessingList *form) {
        caption = form->windowTitle();
        QObject::connect(form, &QDialog::finished, form, [&, form] { count = form->countLabel()->text(); });
    });
    asker.answers = {TAnswer::Yes};
    window->RemFromListAct->trigger();

    EXPECT_EQ(caption, "Removing marked item");
    // All five rows are counted through, not only the two marked ones.
    EXPECT_EQ(count, "5/5");
    for (const QString &path : before)
        EXPECT_TRUE(exists(path));
    // Group 1 keeps rows 1 and 2. Group 2 is left with row 3 alone and is pruned.
    EXPECT_EQ(pathsOf(list), (QStringList{before[1], before[2]}));
    EXPECT_EQ(window->model()->rowCount(), 2);
    EXPECT_FALSE(window->model()->inBatch());
    EXPECT_FALSE(window->RemFromListAct->isEnabled());
    EXPECT_EQ(log.lines(), (QStringList{"Remove " + before[0], "Remove " + before[4]}));
    EXPECT_EQ(info.DeletedFile, 0);
    EXPECT_EQ(afterRuns, QList<bool>{true});

    // Answered No: the list stays as it is.
    window->AutoMarkClick(int(TAutoMarkItem::All));
    asker.answers = {TAnswer::No};
    window->RemFromListAct->trigger();
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(afterRuns.size(), 1);
}

TEST_F(FileOperationsTest, MoveTakesMovedRowsOutAndCountsThem)
{
    option.logOnMoveFile = true;
    const QString target = dir.mkdir("target");
    // This file makes the second move clash with a name already in the target.
    dir.write("target/clash.txt", "already here");
    fill(makeRows({fileRow(1, "a/one.txt", "same 1", true), fileRow(1, "b/one.txt", "same 1", false),
                   fileRow(1, "c/one.txt", "same 1", false), fileRow(2, "a/clash.txt", "same 22", true),
                   fileRow(2, "b/clash.txt", "same 22", false)}));
    const QStringList before = pathsOf(list);
    // DontCopy leaves a clashing file where it is.
    chooseDestination(target, TCollisionMode::DontCopy);
    QString caption;
    GuiTest::OnShow<TformProcessingList> watch(
        [&](TformProcessingList *form) { caption = form->windowTitle(); });

    ASSERT_TRUE(window->movetoAct->isEnabled());
    window->movetoAct->trigger();

    EXPECT_EQ(saveToCaptions, QStringList{"Move to"});
    EXPECT_EQ(caption, "Moving..");
    EXPECT_FALSE(exists(before[0]));
    EXPECT_EQ(TestDir::read(target + "/one.txt"), "same 1");
    // "Dont copy / move": the clashing file stays where it is, its row still marked.
    EXPECT_TRUE(exists(before[3]));
    EXPECT_EQ(TestDir::read(target + "/clash.txt"), "already here");
    EXPECT_EQ(pathsOf(list), (QStringList{before[1], before[2], before[3], before[4]}));
    // Group 1 is down to its two unmarked rows. Group 2 keeps both rows, the clash row still
    // marked.
    EXPECT_EQ(markString(list), "0010");
    EXPECT_EQ(window->model()->rowCount(), 4);
    EXPECT_EQ(info.MovedFile, 1);
    // Only one.txt moved: 6 bytes.
    EXPECT_EQ(info.MovedSpace, 6);
    EXPECT_EQ(lifetime.AllSessionMoved, 1);
    EXPECT_EQ(lifetime.AllSessionMovedFz, 6);
    EXPECT_EQ(log.lines(), QStringList{"Move " + before[0] + " to " + target + "/one.txt"});
    EXPECT_EQ(afterRuns, QList<bool>{true});
    EXPECT_TRUE(errorWindowsShown.isEmpty());
}

TEST_F(FileOperationsTest, CopyKeepsTheListAndResolvesNames)
{
    const QString target = dir.mkdir("target");
    // The existing one.txt makes AutoResolve pick numbered names for both copies.
    dir.write("target/one.txt", "older");
    fill(makeRows({fileRow(1, "a/one.txt", "same 1", true), fileRow(1, "b/one.txt", "same 1", true),
                   fileRow(1, "c/one.txt", "same 1", false)}));
    const QStringList before = pathsOf(list);
    chooseDestination(target, TCollisionMode::AutoResolve);
    window->copyToAct->trigger();

    EXPECT_EQ(saveToCaptions, QStringList{"Copy to"});
    EXPECT_EQ(TestDir::read(target + "/one.txt"), "older");
    // The two copies become one(1).txt and one(2).txt, and the older file is kept.
    EXPECT_EQ(TestDir::read(target + "/one(1).txt"), "same 1");
    EXPECT_EQ(TestDir::read(target + "/one(2).txt"), "same 1");
    EXPECT_EQ(pathsOf(list), before);
    EXPECT_EQ(markString(list), "110");
    EXPECT_TRUE(window->copyToAct->isEnabled());
    EXPECT_EQ(info.MovedFile, 0);
    EXPECT_TRUE(log.lines().isEmpty());
    // A copy leaves the list as it was, so the run reports no change.
    EXPECT_EQ(afterRuns, QList<bool>{false});
}

TEST_F(FileOperationsTest, CancelledDestinationDialogRunsNothing)
{
    fill(makeRows({fileRow(1, "a/one.txt", "same 1", true), fileRow(1, "b/one.txt", "same 1", false)}));
    // An empty watcher, used only to count how often the processing window was shown.
    GuiTest::OnShow<TformProcessingList> watch([](TformProcessingList *) {});
    // No saveToScript is set, so the runner rejects the destination window.
    window->movetoAct->trigger();
    EXPECT_EQ(saveToCaptions, QStringList{"Move to"});
    EXPECT_EQ(watch.count(), 0);
    EXPECT_TRUE(exists(list[0].path));
    EXPECT_TRUE(afterRuns.isEmpty());
}

TEST_F(FileOperationsTest, DestinationGoneAfterTheDialogListsEveryFile)
{
    const QString target = dir.mkdir("target");
    fill(makeRows({fileRow(1, "a/one.txt", "same 1", true), fileRow(1, "b/one.txt", "same 1", false),
                   fileRow(2, "a/two.txt", "same 22", true), fileRow(2, "b/two.txt", "same 22", false)}));
    const QStringList before = pathsOf(list);
    // The folder exists while OK is pressed, so the dialog accepts it, and is removed just before
    // the run starts.
    saveToScript = [target](TformSaveTo &form) {
        QDir().mkpath(target);
        form.folderEdit->setText(target);
        form.okBtnClick();
        QDir(target).removeRecursively();
        return form.result();
    };
    window->movetoAct->trigger();
    ASSERT_EQ(errorWindowsShown.size(), 1);
    EXPECT_EQ(errorWindowsShown.first(),
              (QStringList{"Can't move " + before[0] + "\r to " + target + "/one.txt",
                           "Can't move " + before[2] + "\r to " + target + "/two.txt"}));
    // The memo shows each destination on a line of its own.
    EXPECT_EQ(ops->errorForm()->memo->toPlainText().split('\n').size(), 4);
    EXPECT_EQ(markString(list), "1010");
    EXPECT_TRUE(exists(before[0]));
    EXPECT_EQ(info.MovedFile, 0);

    // A copy into the same missing folder lists its own lines only.
    window->copyToAct->trigger();
    ASSERT_EQ(errorWindowsShown.size(), 2);
    EXPECT_EQ(errorWindowsShown.last(),
              (QStringList{"Can't copy " + before[0] + "\r to " + target + "/one.txt",
                           "Can't copy " + before[2] + "\r to " + target + "/two.txt"}));
}

TEST_F(FileOperationsTest, AbortStopsAMoveBeforeTheNextMarkedRow)
{
    const QString target = dir.mkdir("target");
    fill(makeRows({fileRow(1, "a/one.txt", "same 1", true), fileRow(1, "b/one.txt", "same 1", false),
                   fileRow(2, "a/two.txt", "same 22", true), fileRow(2, "b/two.txt", "same 22", false)}));
    const QStringList before = pathsOf(list);
    chooseDestination(target, TCollisionMode::AutoResolve);
    TFileSystemHooks fs;
    // The first rename clicks Abort on the processing window and still goes through, so exactly
    // one file moves.
    fs.rename = [](const QByteArray &from, const QByteArray &to, bool noReplace) {
        if (auto *form = qobject_cast<TformProcessingList *>(QApplication::activeModalWidget()))
            form->abortBtn()->click();
        return TFileSystemHooks::realRename(from, to, noReplace);
    };
    ops->setFileSystemHooks(fs);
    window->movetoAct->trigger();
    EXPECT_FALSE(exists(before[0]));
    EXPECT_TRUE(exists(before[2]));
    // Group 1 is pruned after its move; group 2 stays with its row marked.
    EXPECT_EQ(pathsOf(list), (QStringList{before[2], before[3]}));
    EXPECT_EQ(markString(list), "10");
    EXPECT_EQ(info.MovedFile, 1);
}

} // namespace
