/*
 * GUI tests that drive the results window with real mouse clicks and key presses. They check
 * marks, the counter text, which actions are enabled, recorded row commands, asker messages and
 * exported files. The fixture owns the list, option, asker and command log, and the window works
 * on that same list: a test can change `list` directly, call marksChanged, and then read the marks
 * back with markString. Modal dialogs never block, because an injected runner calls dialogScript
 * in place of exec. Row commands are recorded as strings instead of run. Each test fills the list
 * through fill or fillSix before it touches rows.
 */
#include "results/TformCheckContentMain.h"

#include "ResultWindowFixture.h"
#include "TestEnv.h"
#include "foundation/ApplicationOption.h"
#include "foundation/Asker.h"
#include "foundation/Helpers.h"
#include "results/ResultModel.h"
#include "results/ResultOps.h"
#include "results/ResultView.h"
#include "results/TformFolderMark.h"
#include "results/TformSearch.h"
#include "widgets/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Six files in three groups: 1 KB pairs, 2 KB pairs and 1.5 KB pairs, in folders a/ and b/.
class ResultsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Text-only mode has to be set before construction, because the view menu test expects
        // "Text Only" to start checked and the icon tests measure against text-row heights taken
        // in this mode.
        option.viewMode = 0;
        window = std::make_unique<TformCheckContentMain>(list, info, option, asker);
        // The recorder appends entries such as "copy:<path>" to the shared `commands` list, so a
        // test can compare what a key or menu would have run without opening files or the
        // clipboard.
        window->setRowCommands(std::make_unique<RecordingRowCommands>(commands));
        // Every dialog the window shows passes through here: it is counted in dialogsRun, then
        // dialogScript decides the result. With no script the dialog is reported as Rejected, so
        // an unscripted dialog acts like Cancel.
        window->setDialogRunner([this](QDialog &dialog) {
            ++dialogsRun;
            return dialogScript ? dialogScript(dialog) : int(QDialog::Rejected);
        });
        // This fixed size gives resPanel a known width for the counter test, which expects the
        // counter to be 160 pixels narrower than the strip.
        window->resize(780, 420);
        window->show();
        // visualRect and the synthesized clicks only match real widget positions once the window
        // is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
        QApplication::setActiveWindow(window.get());
        // A display without a window manager (a bare X server taking the picture) never activates
        // windows; the shortcut tests run offscreen.
        if (QGuiApplication::platformName() == "offscreen") {
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
        }
    }

    // beginBatch and endBatch bracket the swap of the list, so the window never handles a
    // half-replaced list. The pruning runs inside the bracket, so the window sees only the pruned
    // list.
    void fill(TResultList rows)
    {
        window->beginBatch();
        list = std::move(rows);
        PruneSingleFileGroups(list, option.deleteIfNoPair);
        window->endBatch();
        // showResults is what hides the Perform Search panel and shows the tree and the counter;
        // before it, all the list actions stay off.
        window->showResults();
    }

    // Sizes are 1024, 2048 and 1536 bytes per pair, 9216 bytes in all, which the counter shows as
    // 9 KB. In group 1 the a/ file is older; in groups 2 and 3 the b/ file is older. Row order is
    // a then b within each group.
    void fillSix()
    {
        fill(makeRows({
            {1, dir.write("a/one.txt", QByteArray(1024, 'x')), 1024, dosTime(2020, 1, 1, 12)},
            {1, dir.write("b/one.txt", QByteArray(1024, 'x')), 1024, dosTime(2021, 1, 1, 12)},
            {2, dir.write("a/two.dat", QByteArray(2048, 'y')), 2048, dosTime(2019, 1, 1)},
            {2, dir.write("b/two.dat", QByteArray(2048, 'y')), 2048, dosTime(2018, 1, 1)},
            {3, dir.write("a/three.bin", QByteArray(1536, 'z')), 1536, dosTime(2017, 1, 1)},
            {3, dir.write("b/three.bin", QByteArray(1536, 'z')), 1536, dosTime(2016, 1, 1)},
        }));
    }

    // Clicks go to the viewport, not the tree itself, because item views take mouse events on
    // their viewport.
    QWidget *viewport() const { return window->VST->viewport(); }
    // viewRow is a row of the model as shown, not an index into `list`. The two differ once rows
    // are hidden, as in the filter test, where list row 4 is view row 2.
    QRect cellRect(int viewRow, TResultColumn column) const
    {
        return window->VST->visualRect(window->model()->index(viewRow, int(column)));
    }
    // Builds a style option like the one used to draw the Name cell with a check indicator, then
    // asks the style where the indicator sits. This keeps the click on the box whatever style or
    // font is active.
    QPoint checkBoxAt(int viewRow) const
    {
        QStyleOptionViewItem option;
        option.initFrom(window->VST);
        option.rect = cellRect(viewRow, TResultColumn::Name);
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        return window->VST->style()
            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, window->VST)
            .center();
    }
    // Clicks the middle of the Folder cell, away from the check box in the Name column, so the row
    // is selected without its mark changing.
    void clickRow(int viewRow, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers,
                          cellRect(viewRow, TResultColumn::Folder).center());
    }
    void clickHeader(TResultColumn column, Qt::MouseButton button = Qt::LeftButton)
    {
        QHeaderView *header = window->VST->header();
        // Uses the section's viewport position for the logical column, so the click still finds
        // the column after it has been dragged to another visual place.
        const int x = header->sectionViewportPosition(int(column)) + header->sectionSize(int(column)) / 2;
        QTest::mouseClick(header->viewport(), button, {}, QPoint(x, header->height() / 2));
    }
    // Sends a key the way the application would: shortcuts first, then the focus widget.
    void press(const QKeySequence &keys)
    {
        // Focus goes to the tree first so window shortcuts and the tree's own keys (Space, Return)
        // both see the key. The fallback covers the case where no widget has focus.
        window->VST->setFocus();
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : window->VST, keys);
    }
    QStringList askedMessages() const { return asker.messages(); }
    // Returns null when no popup is open or the popup is not a QMenu, so `ASSERT_EQ(menu, ...)`
    // fails cleanly instead of crashing.
    QMenu *openMenu() const { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }
    void closeMenus()
    {
        // Closes the innermost popup first and repeats until none is left, so a submenu such as
        // General and its parent are both gone before the next step.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    TestDir dir;
    TResultList list;
    TInfo info;
    TKApplicationOption option;
    TScriptedAsker asker;
    // Shared with the recorder that the window owns, so the log stays readable from the test
    // whatever the window does with its recorder.
    std::shared_ptr<QStringList> commands = std::make_shared<QStringList>();
    // When empty, dialogs are rejected (see the runner in SetUp).
    std::function<int(QDialog &)> dialogScript;
    int dialogsRun = 0;
    // Declared last, so it is destroyed first, before the list, info, option and asker that it was
    // built over.
    std::unique_ptr<TformCheckContentMain> window;
};

// Before showResults, the Perform Search panel covers the tree and every list action is off,
// including the find and filter buttons.
TEST_F(ResultsWindow, StartsEmptyBehindPerformSearchWithListActionsOff)
{
    EXPECT_TRUE(window->performPanel->isVisible());
    EXPECT_EQ(window->performPanel->text(), "Perform Search");
    EXPECT_FALSE(window->VST->isVisible());
    EXPECT_FALSE(window->markCounterPanel->isVisible());
    for (QAction *a : {window->cCheckAct, window->delCheckAct, window->RemFromListAct, window->copyToAct,
                       window->movetoAct, window->listViewAct, window->exportAct, window->searchFormAct,
                       window->searchStringAct, window->filterAct, window->OpenFileAct, window->toggleSelAct,
                       window->propertiesAct})
        EXPECT_FALSE(a->isEnabled()) << a->toolTip().toStdString() << a->text().toStdString();
    EXPECT_FALSE(window->findBtn->isEnabled());
    EXPECT_FALSE(window->filterBtn->isEnabled());
    EXPECT_EQ(window->filterBtn->text(), "# Filter is off");
}

TEST_F(ResultsWindow, ActionsHaveTheirCaptionsHintsAndShortcuts)
{
    struct Case
    {
        QAction *action;
        QString text;
        QString hint;
        QKeySequence shortcut;
    };
    const Case cases[] = {
        {window->cCheckAct, "Mark", "Mark automatically", {}},
        {window->delCheckAct, "Delete", "Delete marked files", QKeySequence("Del")},
        {window->RemFromListAct, "Remove", "Remove marked files from list", QKeySequence("Ctrl+Q")},
        {window->copyToAct, "Copy To", "Copy marked file", {}},
        {window->movetoAct, "Move To", "Move marked files", {}},
        {window->OpenFileAct, "Open", {}, {}},
        {window->OpenFolderAct, "Open Containing Folder", {}, QKeySequence("Ctrl+T")},
        {window->copyTextAct, "Copy file name", {}, QKeySequence("Ctrl+C")},
        {window->copyFldTextAct, "Copy folder name", {}, QKeySequence("Ctrl+Alt+C")},
        {window->propertiesAct, "Properties", {}, QKeySequence("Alt+Return")},
        {window->toggleSelAct, "Mark / unmark selected  (Spacebar)", {}, {}},
        {window->markFolderAct, "Mark same folder as selected...", {}, {}},
        {window->searchFormAct, {}, "Find", QKeySequence("Ctrl+F")},
        {window->searchStringAct, {}, "Find next", QKeySequence("F3")},
        {window->filterAct, {}, "Filter shown groups (filter is off)", {}},
        {window->exportAct, {}, "Export result", {}},
        {window->listViewAct, "List View", "List view mode", {}},
        {window->startAct, {}, "Start", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + c.hint.toStdString());
        // An empty text or hint in a case means that field is not checked. The shortcut is always
        // compared, so an empty shortcut asserts the action has none.
        if (!c.text.isEmpty()) {
            EXPECT_EQ(c.action->text(), c.text);
        }
        if (!c.hint.isEmpty()) {
            EXPECT_EQ(c.action->toolTip(), c.hint);
        }
        EXPECT_EQ(c.action->shortcut(), c.shortcut);
    }
}

TEST_F(ResultsWindow, ShowingResultsCountsThemAndEnablesTheListActions)
{
    fillSix();
    EXPECT_TRUE(window->VST->isVisible());
    EXPECT_FALSE(window->performPanel->isVisible());
    ASSERT_TRUE(window->markCounterPanel->isVisible());
    // Nothing is marked yet: 6 files, 9216 bytes shown as 9 KB, in 3 groups.
    EXPECT_EQ(window->markCounterPanel->text(), "0 [0 Byte] marked  |  6 [9 KB] 3 groups");
    EXPECT_EQ(window->markCounterPanel->width(), window->resPanel->width() - 160);
    for (QAction *a : {window->cCheckAct, window->listViewAct, window->exportAct, window->searchFormAct,
                       window->searchStringAct, window->filterAct})
        EXPECT_TRUE(a->isEnabled());
    // These actions need a marked file or a current row, and there is neither yet.
    for (QAction *a : {window->delCheckAct, window->RemFromListAct, window->copyToAct, window->movetoAct,
                       window->OpenFileAct})
        EXPECT_FALSE(a->isEnabled());
    // Bands alternate from group to group.
    EXPECT_TRUE(list[0].colorBand && list[1].colorBand);
    EXPECT_FALSE(list[2].colorBand || list[3].colorBand);
    EXPECT_TRUE(list[4].colorBand);

    // The counter keeps 160 pixels free when the strip is resized.
    window->resize(700, 420);
    QApplication::processEvents();
    EXPECT_EQ(window->markCounterPanel->width(), window->resPanel->width() - 160);
}

TEST_F(ResultsWindow, CheckBoxClicksMarkRowsAndSwitchTheMarkedFileActions)
{
    fillSix();
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, checkBoxAt(0));
    // Each character is one list row in order, 1 for marked, so "100000" means only a/one.txt is
    // marked.
    ASSERT_EQ(markString(list), "100000");
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, checkBoxAt(2));
    ASSERT_EQ(markString(list), "101000");
    // Rows 0 and 2 are marked: 1024 + 2048 = 3072 bytes, shown as 3 KB.
    EXPECT_EQ(window->markCounterPanel->text(), "2 [3 KB] marked  |  6 [9 KB] 3 groups");
    for (QAction *a : {window->delCheckAct, window->RemFromListAct, window->copyToAct, window->movetoAct})
        EXPECT_TRUE(a->isEnabled());

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, checkBoxAt(0));
    // Row 2 is still marked, so the marked-file actions stay on until the last mark goes.
    EXPECT_TRUE(window->delCheckAct->isEnabled());
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, checkBoxAt(2));
    EXPECT_EQ(markString(list), "000000");
    EXPECT_EQ(window->markCounterPanel->text(), "0 [0 Byte] marked  |  6 [9 KB] 3 groups");
    for (QAction *a : {window->delCheckAct, window->RemFromListAct, window->copyToAct, window->movetoAct})
        EXPECT_FALSE(a->isEnabled());
}

TEST_F(ResultsWindow, SpaceMarksTheSelectionUnlessAllOfItIsMarked)
{
    fillSix();
    list[1].checked = true;
    // After a direct edit of `list`, marksChanged tells the window to refresh its marks, counter
    // and action states.
    window->marksChanged();
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    // The selection covers rows 0 and 1, and only row 1 is marked, so Space marks both. The second
    // press finds both marked and unmarks both.
    press(QKeySequence(Qt::Key_Space));
    EXPECT_EQ(markString(list), "110000");
    EXPECT_TRUE(window->delCheckAct->isEnabled());
    press(QKeySequence(Qt::Key_Space));
    EXPECT_EQ(markString(list), "000000");
    EXPECT_FALSE(window->delCheckAct->isEnabled());
    // The menu item does the same.
    window->toggleSelAct->trigger();
    EXPECT_EQ(markString(list), "110000");
    // Two 1024-byte files are marked, shown as 2 KB.
    EXPECT_EQ(window->markCounterPanel->text(), "2 [2 KB] marked  |  6 [9 KB] 3 groups");
}

TEST_F(ResultsWindow, HeaderClicksSortInsideGroupsAndFlipTheDirection)
{
    fillSix();
    QHeaderView *header = window->VST->header();
    clickHeader(TResultColumn::DateModified);
    EXPECT_EQ(header->sortIndicatorSection(), int(TResultColumn::DateModified));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // Ascending date sorts only within each group: group 1 keeps a (2020) before b (2021), group 2
    // becomes b (2018) then a (2019), and group 3 becomes b (2016) then a (2017). The groups
    // themselves keep their order.
    EXPECT_EQ(pathsOf(list),
              QStringList({dir.file("a/one.txt"), dir.file("b/one.txt"), dir.file("b/two.dat"),
                           dir.file("a/two.dat"), dir.file("b/three.bin"), dir.file("a/three.bin")}));
    clickHeader(TResultColumn::DateModified);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(pathsOf(list).first(), dir.file("b/one.txt"));
    // Even in descending date order, the groups are not mixed: list row 2 still belongs to group
    // 2.
    EXPECT_EQ(list[2].groupId, 2);

    // The role goes with the column when the user moves it.
    header->moveSection(header->visualIndex(int(TResultColumn::GroupId)), 0);
    clickHeader(TResultColumn::GroupId);
    EXPECT_EQ(header->sortIndicatorSection(), int(TResultColumn::GroupId));
    EXPECT_EQ(list.front().groupId, 1);
    clickHeader(TResultColumn::GroupId);
    // A second click on the same column flips the order, so group 3 comes first and group 1 last.
    EXPECT_EQ(list.front().groupId, 3);
    EXPECT_EQ(list.back().groupId, 1);
    // Within each group the order stays as the date sort left it.
    EXPECT_EQ(list[4].path, dir.file("b/one.txt"));

    // Other buttons do not sort.
    const QStringList before = pathsOf(list);
    // A right click on a header leaves both the row order and the sort indicator as they were.
    clickHeader(TResultColumn::Name, Qt::RightButton);
    EXPECT_EQ(pathsOf(list), before);
    EXPECT_EQ(header->sortIndicatorSection(), int(TResultColumn::GroupId));

    window->clearResults();
    // clearResults also forgets the sort: there is no indicator and sortState has no column.
    EXPECT_EQ(header->sortIndicatorSection(), -1);
    EXPECT_FALSE(window->sortState().column.has_value());
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(window->performPanel->isVisible());
    EXPECT_FALSE(window->cCheckAct->isEnabled());
    EXPECT_FALSE(window->markCounterPanel->isVisible());
}

TEST_F(ResultsWindow, RightButtonOpensTheRowMenuWithRowActionsEnabled)
{
    fillSix();
    EXPECT_FALSE(window->OpenFileAct->isEnabled());
    // Row 3 is b/two.dat. The right click also makes it the current row, which is what turns on
    // the row actions.
    const QPoint at = cellRect(3, TResultColumn::Folder).center();
    QTest::mouseClick(viewport(), Qt::RightButton, {}, at);
    QMenu *menu = openMenu();
    ASSERT_EQ(menu, window->chkListPopup);
    // The menu opens at the click point, allowing 2 pixels of style offset.
    EXPECT_LE((menu->pos() - viewport()->mapToGlobal(at)).manhattanLength(), 2);
    QStringList items;
    const QList<QAction *> actions = menu->actions();
    for (QAction *a : actions)
        items << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(items, QStringList({"Open", "Open Containing Folder", "-", "Mark / unmark selected  (Spacebar)",
                                  "Mark same folder as selected...", "-", "Copy file name",
                                  "Copy folder name", "-", "Properties"}));
    for (QAction *a : {window->OpenFileAct, window->OpenFolderAct, window->copyTextAct,
                       window->copyFldTextAct, window->propertiesAct, window->toggleSelAct})
        EXPECT_TRUE(a->isEnabled());
    window->copyFldTextAct->trigger();
    closeMenus();
    // The folder copy records the folder with a trailing slash, taken from the row the menu was
    // opened on.
    EXPECT_EQ(*commands, QStringList({"copy:" + dir.path() + "/b/"}));
}

TEST_F(ResultsWindow, ShortcutsRunTheRowCommandsOnTheFocusedRow)
{
    fillSix();
    // View row 2 is a/two.dat. The click selects it without marking it, so the last check can
    // expect "000000".
    clickRow(2);
    const QString path = dir.file("a/two.dat");
    struct Case
    {
        QKeySequence keys;
        QString recorded;
    };
    const Case cases[] = {
        {QKeySequence("Ctrl+C"), "copy:" + path},
        {QKeySequence("Ctrl+Alt+C"), "copy:" + dir.path() + "/a/"},
        {QKeySequence("Ctrl+T"), "folder:" + path},
        {QKeySequence("Alt+Return"), "properties:" + path},
        {QKeySequence(Qt::Key_Return), "open:" + path},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys.toString().toStdString());
        // The log is cleared for each case, so each key must record exactly one command.
        commands->clear();
        press(c.keys);
        EXPECT_EQ(*commands, QStringList({c.recorded}));
    }
    EXPECT_TRUE(askedMessages().isEmpty());
    EXPECT_EQ(markString(list), "000000");
}

TEST_F(ResultsWindow, EnterAndDoubleClickWarnAboutAFileThatIsGone)
{
    fillSix();
    // The file is deleted on disk but its row stays in the list.
    ASSERT_TRUE(QFile::remove(dir.file("b/one.txt")));
    clickRow(1);
    press(QKeySequence(Qt::Key_Return));
    // The double-click is on the Size cell, so the check box is not involved. Each of the two
    // attempts adds one "could not be found" message, and no command is recorded.
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, cellRect(1, TResultColumn::Size).center());
    EXPECT_TRUE(commands->isEmpty());
    EXPECT_EQ(askedMessages(), QStringList(2, dir.file("b/one.txt") + "\ncould not be found"));
    // The missing-file warning is asked as a beep.
    EXPECT_EQ(asker.asked.at(0).kind, "beep");

    // A double-click on a present file opens it.
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, cellRect(4, TResultColumn::Size).center());
    EXPECT_EQ(*commands, QStringList({"open:" + dir.file("a/three.bin")}));
}

TEST_F(ResultsWindow, LaterActionsSayTheyAreNotAvailableYetUntilReleased)
{
    fillSix();
    // One mark is needed so that Delete and Remove are enabled and their placeholders run at all.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, checkBoxAt(0));
    press(QKeySequence(Qt::Key_Delete));
    press(QKeySequence("Ctrl+Q"));
    window->advancedMarkItem->trigger();
    const QStringList messages = askedMessages();
    // Delete, Ctrl+Q and the advanced mark item each give one "not available yet" message.
    ASSERT_EQ(messages.size(), 3);
    for (const QString &m : messages)
        EXPECT_TRUE(m.endsWith("is not available yet.")) << m.toStdString();

    int deletes = 0;
    // Once released, the action no longer shows the placeholder message, and its triggered signal
    // reaches the new handler.
    window->releasePlaceholder(window->delCheckAct);
    QObject::connect(window->delCheckAct, &QAction::triggered, [&deletes] { ++deletes; });
    press(QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(askedMessages().size(), 3);
    // With nothing marked the key does nothing at all.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, checkBoxAt(0));
    // The click unmarked row 0, so nothing is marked and delCheckAct is off. The Delete key then
    // triggers nothing.
    press(QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(deletes, 1);
}

TEST_F(ResultsWindow, FindNextWithoutTextSaysSoAndFindGoesToTheHit)
{
    fillSix();
    // With no search text yet, F3 reports an empty quoted string as not found.
    press(QKeySequence(Qt::Key_F3));
    EXPECT_EQ(askedMessages(), QStringList({"\"\" not Found"}));

    dialogScript = [](QDialog &dialog) {
        auto &search = static_cast<TformSearch &>(dialog);
        EXPECT_TRUE(search.srcEdit->text().isEmpty());
        // The text is matched against the path without regard to case, so "B/TWO" finds b/two.dat.
        search.srcEdit->setText("B/TWO");
        search.accept();
        return dialog.result();
    };
    press(QKeySequence("Ctrl+F"));
    EXPECT_EQ(dialogsRun, 1);
    ASSERT_TRUE(window->focusedRow().has_value());
    // focusedRow is an index into `list`. List row 3 is b/two.dat.
    EXPECT_EQ(*window->focusedRow(), 3u);
    EXPECT_EQ(askedMessages().size(), 1);

    // Forward from the hit there is no further one, and no wrap-around.
    press(QKeySequence(Qt::Key_F3));
    EXPECT_EQ(askedMessages().last(), "\"B/TWO\" not Found");
    EXPECT_EQ(*window->focusedRow(), 3u);

    // Cancel keeps the text; the direction is kept between uses.
    dialogScript = [](QDialog &dialog) {
        auto &search = static_cast<TformSearch &>(dialog);
        // The Backward choice is made in a dialog that is then cancelled. The later F3 from row 5
        // still goes back to row 3, so the direction was kept.
        search.backwardRB->setChecked(true);
        search.srcEdit->setText("ignored");
        search.reject();
        return dialog.result();
    };
    press(QKeySequence("Ctrl+F"));
    // The text typed before Cancel is dropped; the last accepted text remains.
    EXPECT_EQ(window->searchDialog()->searchText(), "B/TWO");
    clickRow(5);
    press(QKeySequence(Qt::Key_F3));
    EXPECT_EQ(*window->focusedRow(), 3u);
}

TEST_F(ResultsWindow, FindSkipsRowsHiddenByTheFilter)
{
    // Rows with the two trailing false flags are not shown: the model has 4 rows, and the counter
    // counts only the 4 shown files (400 bytes) in 2 groups.
    fill(makeRows({{1, "/v/keep/x.txt"},
                   {1, "/v/keep/y.txt"},
                   {2, "/v/hid/x.txt", 100, 0, false, false},
                   {2, "/v/hid/y.txt", 100, 0, false, false},
                   {3, "/v/last/x.txt"},
                   {3, "/v/last/y.txt"}}));
    EXPECT_EQ(window->model()->rowCount(), 4);
    EXPECT_EQ(window->markCounterPanel->text(), "0 [0 Byte] marked  |  4 [400 Byte] 2 groups");
    dialogScript = [](QDialog &dialog) {
        static_cast<TformSearch &>(dialog).srcEdit->setText("x.TXT");
        static_cast<TformSearch &>(dialog).accept();
        return dialog.result();
    };
    press(QKeySequence("Ctrl+F"));
    // "x.TXT" matches without regard to case. The first hit is list row 0.
    EXPECT_EQ(*window->focusedRow(), 0u);
    press(QKeySequence(Qt::Key_F3));
    // F3 passes over hidden list row 2 and lands on list row 4. On screen that is view row 2,
    // which currentIndex reports.
    EXPECT_EQ(*window->focusedRow(), 4u);
    EXPECT_EQ(window->VST->currentIndex().row(), 2);
}

TEST_F(ResultsWindow, MarkMenuRunsTheRulesOnShownRows)
{
    fillSix();
    window->cCheckAct->trigger();
    QMenu *menu = openMenu();
    ASSERT_EQ(menu, window->AutoMarkPopup);
    QStringList items;
    const QList<QAction *> actions = menu->actions();
    for (QAction *a : actions)
        items << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(items, QStringList({"General", "-", "All", "None", "Invert", "-", "Same folder as selected...",
                                  "By folder, type, etc..."}));
    // The first entry, General, is a submenu, and Older is its first item.
    QMenu *general = actions.first()->menu();
    ASSERT_NE(general, nullptr);
    QAction *older = general->actions().at(0);
    EXPECT_EQ(older->text(), "Older");
    older->trigger();
    closeMenus();
    // Older marks all but the newest of each group.
    EXPECT_EQ(markString(list), "100101");
    // 1024 + 2048 + 1536 = 4608 bytes, shown as 5 KB.
    EXPECT_EQ(window->markCounterPanel->text(), "3 [5 KB] marked  |  6 [9 KB] 3 groups");
    EXPECT_TRUE(window->delCheckAct->isEnabled());

    struct Case
    {
        TAutoMarkItem tag;
        std::string marks;
    };
    // The cases run in order, each starting from the marks the previous one left. Invert flips
    // 100101. Newer, run after Bigger, gives exactly the newest file of each group, which shows
    // that a rule replaces the marks rather than adding to them.
    const Case cases[] = {{TAutoMarkItem::Invert, "011010"},
                          {TAutoMarkItem::All, "111111"},
                          {TAutoMarkItem::None, "000000"},
                          {TAutoMarkItem::Bigger, "010101"},
                          {TAutoMarkItem::Newer, "011010"}};
    for (const Case &c : cases) {
        window->AutoMarkClick(int(c.tag));
        EXPECT_EQ(markString(list), c.marks) << int(c.tag);
        // The Delete action is on whenever at least one row is marked.
        EXPECT_EQ(window->delCheckAct->isEnabled(), c.marks != "000000");
    }
}

TEST_F(ResultsWindow, MenusOfToolbarActionsOpenBelowTheirButton)
{
    fillSix();
    QWidget bar;
    auto *markButton = new QToolButton(&bar);
    markButton->setDefaultAction(window->cCheckAct);
    auto *viewButton = new QToolButton(&bar);
    viewButton->setDefaultAction(window->listViewAct);
    viewButton->move(120, 0);
    auto *exportButton = new QToolButton(&bar);
    exportButton->setDefaultAction(window->exportAct);
    exportButton->move(200, 0);
    // The bar is a separate top-level widget, so mapToGlobal gives screen positions independent of
    // the results window.
    bar.setGeometry(40, 30, 300, 40);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar, 5000));
    const std::pair<QToolButton *, QMenu *> cases[] = {{markButton, window->AutoMarkPopup},
                                                       {viewButton, window->viewMenu},
                                                       {exportButton, window->exportMenu}};
    for (const auto &[button, menu] : cases) {
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(openMenu(), menu);
        // Each action's menu opens at the bottom-left corner of the button that triggered it.
        EXPECT_EQ(menu->pos(), button->mapToGlobal(QPoint(0, button->height())));
        closeMenus();
    }
}

TEST_F(ResultsWindow, ExportMenuWritesEveryRowWithItsGroupAndMark)
{
    fillSix();
    list[1].checked = true;
    list[4].shown = false; // hidden by the group filter, exported all the same
    list[5].shown = false;
    window->marksChanged();
    QStringList items;
    for (QAction *item : window->exportMenu->actions())
        items << item->text();
    ASSERT_EQ(items, (QStringList{"As HTML", "As TXT", "As CSV (non unicode only)"}));

    DialogScript::Scope script;
    dir.mkdir("out");
    // Clears the scripted dialogs and queues one save-file answer (an empty name cancels). It then
    // runs the export item and returns the filter of the first file dialog shown, or an empty
    // string if none appeared.
    const auto exportWith = [&](int item, const QString &name) {
        DialogScript::clear();
        DialogScript::pushSaveFile(name.isEmpty() ? QString() : dir.file(name));
        window->exportMenu->actions().at(item)->trigger();
        return DialogScript::shown().isEmpty() ? QString() : DialogScript::shown().first().filter;
    };
    const auto utf16 = [](const QByteArray &bytes) {
        // The file must start with the UTF-16 byte-order mark FF FE. The rest is decoded as 16-bit
        // units, two bytes per character.
        EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
    };

    EXPECT_EQ(exportWith(0, "out/list"), "Web document (*.htm)");
    // The name was given without an extension, so the .htm file name shows the extension is added
    // from the chosen filter.
    const QString html = utf16(TestDir::read(dir.file("out/list.htm")));
    // One `<tr>` for the header plus one for each of the six rows, hidden rows included.
    EXPECT_EQ(html.count("<tr>"), 7);
    EXPECT_TRUE(html.contains("three.bin"));
    EXPECT_TRUE(html.contains("<b>Marked</b>"));

    EXPECT_EQ(exportWith(1, "out/list"), "Text File(*.TXT)");
    const QStringList lines = utf16(TestDir::read(dir.file("out/list.TXT"))).split("\r\n");
    // The last CRLF leaves an empty piece after the split. Index 2 is list row 1, which is marked
    // ("Yes"). Index 6 is list row 5, which is unmarked ("No").
    ASSERT_EQ(lines.size(), 8); // a header, six rows and the end of the last line
    EXPECT_TRUE(lines.at(0).endsWith("\tMarked"));
    EXPECT_TRUE(lines.at(2).startsWith("one.txt\t"));
    EXPECT_TRUE(lines.at(2).endsWith("\tYes"));
    EXPECT_TRUE(lines.at(6).endsWith("\tNo"));

    EXPECT_EQ(exportWith(2, "out/list"), "CSV File (*.csv)");
    const QList<QByteArray> rows = TestDir::read(dir.file("out/list.csv")).split('\n');
    ASSERT_EQ(rows.size(), 8);
    // The CSV starts with the UTF-8 byte-order mark and ends each line with CRLF, so each piece
    // split on '\n' keeps a trailing '\r'. Marks are written as 1 and 0.
    EXPECT_EQ(rows.at(0), "\xEF\xBB\xBFName,Folder,Size,Date Modified,Group ID,Marked\r");
    EXPECT_EQ(rows.at(2), "one.txt," + dir.file("b/").toUtf8() + ",1024,2021-01-01 12:00:00,1,1\r");
    EXPECT_EQ(rows.at(6), "three.bin," + dir.file("b/").toUtf8() + ",1536,2016-01-01 00:00:00,3,0\r");

    // Cancelled: nothing more is written. A place that cannot take the file: the error is shown.
    exportWith(2, QString());
    // After a cancel, only the three files already written remain.
    EXPECT_EQ(QDir(dir.file("out")).entryList(QDir::Files).size(), 3);
    EXPECT_TRUE(askedMessages().isEmpty());
    // A directory with the target name cannot be opened as a file, so the write fails and the
    // asker records one error.
    dir.mkdir("taken.csv");
    DialogScript::pushAnswer(TAnswer::Yes);
    exportWith(2, "taken.csv");
    ASSERT_EQ(asker.asked.size(), 1);
    EXPECT_EQ(asker.asked.first().kind, "error");
}

TEST_F(ResultsWindow, MarkSameFolderNeedsASelectionAndAFolder)
{
    fillSix();
    window->markFolderAct->trigger();
    // With no row selected, the command stops before any dialog is shown.
    EXPECT_EQ(askedMessages(), QStringList({"Select at least a file"}));
    EXPECT_EQ(dialogsRun, 0);

    clickRow(0);
    QStringList prefilled;
    dialogScript = [&prefilled](QDialog &dialog) {
        auto &form = static_cast<TformFolderMark &>(dialog);
        prefilled = form.fldEdit->toPlainText().split('\n');
        // An empty memo keeps the dialog open with a notice.
        form.fldEdit->clear();
        form.markBtn->click();
        // With the folder box empty, the Mark button leaves the dialog open (result still
        // Rejected) and asks for a folder, which is the last message checked below.
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
        form.fldEdit->setPlainText(prefilled.join('\n'));
        form.fldActionGrp->button(int(TFolderMarkAction::MarkMatched))->setChecked(true);
        form.markBtn->click();
        return dialog.result();
    };
    window->markFolderAct->trigger();
    // The folder box is prefilled with the folder of the selected row, with a trailing slash.
    EXPECT_EQ(prefilled, QStringList({dir.path() + "/a/"}));
    EXPECT_EQ(askedMessages().last(), "Please select a folder first");
    // MarkMatched marks every row under a/: list rows 0, 2 and 4.
    EXPECT_EQ(markString(list), "101010");
    EXPECT_TRUE(window->delCheckAct->isEnabled());

    // "Mark except one " never leaves a group fully marked; Cancel changes nothing.
    list[1].checked = true;
    window->marksChanged();
    dialogScript = [](QDialog &dialog) {
        auto &form = static_cast<TformFolderMark &>(dialog);
        // The action chosen last time is already checked when the dialog opens again.
        EXPECT_TRUE(form.fldActionGrp->button(int(TFolderMarkAction::MarkMatched))->isChecked());
        form.markExceptOneBtn->click();
        return dialog.result();
    };
    window->markFolderAct->trigger();
    // The marks start as 111010. Marking the a/ rows would leave group 1 (rows 0 and 1) fully
    // marked, so row 0 is left unmarked. Rows 2 and 4 are marked because their partners are not.
    EXPECT_EQ(markString(list), "011010");
    dialogScript = [](QDialog &dialog) {
        static_cast<TformFolderMark &>(dialog).cancelBtn->click();
        return dialog.result();
    };
    window->markFolderAct->trigger();
    EXPECT_EQ(markString(list), "011010");
}

TEST_F(ResultsWindow, ViewMenuSwitchesModeRowHeightAndIcons)
{
    fillSix();
    const int textRows = cellRect(0, TResultColumn::Name).height();
    window->listViewAct->trigger();
    QMenu *menu = openMenu();
    ASSERT_EQ(menu, window->viewMenu);
    QStringList items;
    for (QAction *a : menu->actions())
        items << a->text() + (a->isChecked() ? "*" : "");
    EXPECT_EQ(items, QStringList({"Text Only*", "Icon", "Thumbnail"}));
    menu->actions().at(1)->trigger();
    closeMenus();
    EXPECT_EQ(option.viewMode, 1);
    // Icon mode makes rows at least 22 pixels tall, gives each row an icon, and sets the row's
    // imageIndex.
    EXPECT_EQ(cellRect(0, TResultColumn::Name).height(), std::max(textRows, 22));
    EXPECT_FALSE(window->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_NE(list[0].imageIndex, -1);

    window->viewClick(2);
    EXPECT_EQ(option.viewMode, 2);
    // Thumbnail mode uses 75-pixel rows and 70 by 70 icons.
    EXPECT_EQ(cellRect(0, TResultColumn::Name).height(), 75);
    EXPECT_EQ(window->VST->iconSize(), QSize(70, 70));
    window->viewClick(0);
    // Text-only mode brings back the original row height and drops the icon.
    EXPECT_EQ(cellRect(0, TResultColumn::Name).height(), textRows);
    EXPECT_FALSE(window->model()->index(0, 0).data(Qt::DecorationRole).isValid());
}

TEST_F(ResultsWindow, PreferencesApplyColoursGridAndFont)
{
    fillSix();
    // These values come out as QColor(0, 255, 0) and QColor(0, 0, 255). The low byte is read as
    // red, the next as green and the third as blue.
    option.groupColor1 = 0x0000FF00;
    option.groupColor2 = 0x00FF0000;
    option.isShowGrid = false;
    option.VTFont.size = 16;
    window->RefreshPref();
    TResultDelegate *delegate = window->VST->resultDelegate();
    EXPECT_EQ(delegate->groupColor(true), QColor(0, 255, 0));
    EXPECT_EQ(delegate->groupColor(false), QColor(0, 0, 255));
    EXPECT_FALSE(delegate->showGrid());
    // Row height follows the new font's metrics.
    EXPECT_EQ(cellRect(0, TResultColumn::Name).height(),
              RowHeightsFor(QFontMetrics(window->VST->font()).height(), 0).row);
    const QImage shot = window->grab().toImage();
    const QRect groupCell = cellRect(2, TResultColumn::GroupId);
    const QPoint inWindow = window->VST->viewport()->mapTo(window.get(), groupCell.topLeft() + QPoint(3, 3));
    // List row 2 is in group 2, whose colorBand is false, so its cell is drawn in the second
    // colour.
    EXPECT_EQ(shot.pixelColor(inWindow), QColor(0, 0, 255));
}

TEST_F(ResultsWindow, WorksAsTheMainWindowsResultsPane)
{
    TResultsPane &pane = *window;
    fillSix();
    QStringList toolbar;
    for (QAction *a : pane.toolbarActions())
        toolbar << a->text();
    // The pane offers five toolbar actions out of all its actions.
    EXPECT_EQ(toolbar, QStringList({"Mark", "Delete", "Remove", "Move To", "List View"}));
    EXPECT_EQ(pane.allActions().size(), 18);

    // The content check keeps the file actions off whatever the marks say.
    window->AutoMarkClick(int(TAutoMarkItem::All));
    // Disabling the file actions keeps Delete off even though every row is marked. Enabling them
    // again lets the marks decide.
    pane.setFileActionsEnabled(false);
    EXPECT_FALSE(window->delCheckAct->isEnabled());
    pane.setFileActionsEnabled(true);
    EXPECT_TRUE(window->delCheckAct->isEnabled());

    // Rows removed outside a bracket show once the list is announced as reset.
    list.erase(list.begin() + 4, list.end());
    // The rows were erased directly, without beginBatch and endBatch. listReset makes the model
    // pick up the shorter list.
    pane.listReset();
    EXPECT_EQ(window->model()->rowCount(), 4);
    pane.updateAllAction();
    // All four remaining rows were marked by All: 2 × 1024 + 2 × 2048 = 6144 bytes, shown as 6 KB.
    EXPECT_EQ(window->markCounterPanel->text(), "4 [6 KB] marked  |  4 [6 KB] 2 groups");

    window->viewClick(1);
    ASSERT_NE(list[0].imageIndex, -1);
    list[0].thumbId = 7;
    // The first flag clears the icon index and leaves thumbId alone. The second flag clears
    // thumbId.
    pane.ResetThumbnailCache(true, false);
    EXPECT_EQ(list[0].imageIndex, -1);
    EXPECT_EQ(list[0].thumbId, 7);
    pane.ResetThumbnailCache(false, true);
    EXPECT_EQ(list[0].thumbId, -1);

    pane.showPerformSearch();
    EXPECT_FALSE(pane.isListShown());
    pane.showList();
    EXPECT_TRUE(pane.isListShown());
}

TEST(ResultsWindowSession, FollowsTheStatisticsObjectOfEachSession)
{
    // The first row is marked and holds 10 of the 30 bytes.
    TResultList list = makeRows({{1, "/s/a", 10, 0, true}, {1, "/s/b", 20}});
    auto info = std::make_unique<TInfo>();
    TKApplicationOption option;
    TScriptedAsker asker;
    TformCheckContentMain window(list, info, option, asker);
    window.showResults();
    EXPECT_EQ(info->markedFiles, 1);
    EXPECT_EQ(window.markCounterPanel->text(), "1 [10 Byte] marked  |  2 [30 Byte] 1 groups");

    // A new session's object is counted and its counter handler attached without a call.
    info = std::make_unique<TInfo>();
    list[1].checked = true;
    window.marksChanged();
    window.deleteCheckEnable();
    EXPECT_EQ(info->markedFiles, 2);
    EXPECT_TRUE(bool(info->OnChange));
    EXPECT_EQ(window.markCounterPanel->text(), "2 [30 Byte] marked  |  2 [30 Byte] 1 groups");

    // Between sessions there may be none; the marked-file actions still follow the marks.
    info.reset();
    window.updateAllAction();
    EXPECT_TRUE(window.delCheckAct->isEnabled());
}

// A picture of the window with a few groups; written out when MIRRORCULL_SCREENSHOT names a file.
TEST_F(ResultsWindow, ScreenshotShowsAlternatingGroupsAndTheCounter)
{
    fill(makeRows({
        {1, "/home/user/Pictures/holiday/beach.jpg", 1024, dosTime(2023, 7, 14, 18, 30, 12)},
        {1, "/home/user/Backup/photos/beach.jpg", 1024, dosTime(2023, 7, 14, 18, 30, 12)},
        {2, "/home/user/Documents/report-final.pdf", 2048, dosTime(2022, 11, 2, 9, 5, 0)},
        {2, "/home/user/Downloads/report-final (1).pdf", 2048, dosTime(2022, 11, 3)},
        {3, "/home/user/Music/track01.ogg", 1536, dosTime(2021, 1, 20, 7, 45, 2)},
        {3, "/media/usb/music/track01.ogg", 1536, dosTime(2021, 1, 20, 7, 45, 2)},
    }));
    window->VST->setFocus();
    // The marked rows 1 and 3 hold 1024 + 2048 = 3072 bytes, shown as 3 KB. Row 4 is then selected
    // with a click on its Folder cell.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, checkBoxAt(1));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, checkBoxAt(3));
    clickRow(4);
    EXPECT_EQ(window->markCounterPanel->text(), "2 [3 KB] marked  |  6 [9 KB] 3 groups");

    const QImage shot = window->grab().toImage();
    // Samples the pixel 3 pixels inside the left edge of a row's GroupId cell, mapped into the
    // grabbed image of the whole window.
    const auto bandAt = [&](int row) {
        const QRect r = cellRect(row, TResultColumn::GroupId);
        return shot.pixelColor(viewport()->mapTo(window.get(), QPoint(r.left() + 3, r.center().y())));
    };
    const QColor white(255, 255, 255), blue(241, 245, 250);
    // Group 1 rows are white and group 2 rows are light blue. Row 4 is selected, so only row 5 is
    // used to check the white of group 3.
    EXPECT_EQ(bandAt(0), white);
    EXPECT_EQ(bandAt(2), blue);
    EXPECT_EQ(bandAt(3), blue);
    EXPECT_EQ(bandAt(5), white);
    // The focused, selected row is drawn in the selection colour (the style may shade it a little).
    const QColor selected = bandAt(4);
    const QColor selColor(61, 128, 223);
    // The summed difference over the three channels may be at most 40.
    EXPECT_LE(std::abs(selected.red() - selColor.red()) + std::abs(selected.green() - selColor.green()) +
                  std::abs(selected.blue() - selColor.blue()),
              40)
        << selected.name().toStdString();
    const QByteArray target = qgetenv("MIRRORCULL_SCREENSHOT");
    // The picture is saved only when the variable names a file; otherwise the test only checks the
    // colours.
    if (!target.isEmpty())
        shot.save(QString::fromLocal8Bit(target));
}

} // namespace
