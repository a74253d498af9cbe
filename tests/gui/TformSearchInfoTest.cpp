/*
 * Checks the search-info window: building the report from criteria, counters and result rows,
 * saving it as UTF-16 text, and clearing it after a confirmation. With a full main window, it
 * checks that a finished search fills the report and the Tools action shows it modal. Building the
 * report also writes the result totals back into the TInfo passed in, which the tests read.
 */
#include "persistence/TformSearchInfo.h"

#include "GuiTestUtil.h"
#include "TestEnv.h"
#include "app/FolderCheckModel.h"
#include "app/SystemSeams.h"
#include "app/TformName.h"
#include "widgets/Dialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString utf16Text(const QByteArray &bytes)
{
    // Reads the bytes as UTF-16 in host order; halving the size drops an odd last byte.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
}

// Two groups of sizes 10, 10 and 5, 5, 5.
TResultList twoGroups()
{
    TResultList list;
    // Pairs are group and size. Each path number comes from the list size so far, giving /data/f0
    // to /data/f4.
    const std::pair<qint32, qint64> rows[] = {{1, 10}, {1, 10}, {2, 5}, {2, 5}, {2, 5}};
    for (const auto &[group, size] : rows) {
        TNodeDataResult row;
        row.path = QStringLiteral("/data/f%1").arg(list.size());
        row.groupId = group;
        row.size = size;
        list.push_back(row);
    }
    return list;
}

class SearchInfoWindow : public testing::Test
{
protected:
    void fill()
    {
        TSearchCriteria criteria;
        criteria.isCompareFilename = true;
        criteria.isExcludeSysFolder = false;
        criteria.isSkipZeroFile = true;
        // 4 files in 4096 bytes give the 1 KB average for scanned files.
        info.SrcTotalFile = 4;
        info.SrcTotalSpace = 4096;
        // Times are day numbers; finish is one day and 3661 seconds after start.
        const double start = 45000.5;
        const double finish = start + (1.0 + 3661.0 / 86400.0); // a day, an hour, a minute, a second
        form.makeSearchInfo(criteria, info, list, start, finish, QLocale::c());
    }

    DialogScript::Scope script;
    TestDir dir;
    TformSearchInfo form;
    TInfo info;
    TResultList list = twoGroups();
};

TEST_F(SearchInfoWindow, ReportOfAFinishedSearchReplacesTheMemoAndSettlesTheFigures)
{
    EXPECT_EQ(form.windowTitle(), "Search info");
    EXPECT_TRUE(form.memo->isReadOnly());
    EXPECT_EQ(form.saveBtn->text(), "Save");
    EXPECT_EQ(form.BitBtn1->text(), "Clear");
    EXPECT_EQ(form.closeBtn->text(), "Close");

    form.memo->setPlainText("left over");
    fill();
    const QStringList lines = form.memo->toPlainText().split('\n');
    ASSERT_GE(lines.size(), 20);
    EXPECT_TRUE(lines.at(0).startsWith("Start time : "));
    // The whole day does not show: only 01:01:01 of the 1 day 1 h 1 min 1 s appears.
    EXPECT_EQ(lines.at(2), "Elapsed time : 01:01:01");
    EXPECT_EQ(lines.at(3), "File scanned : 4");
    EXPECT_EQ(lines.at(5), "Average file size : 1 KB");
    EXPECT_EQ(lines.mid(7, 5), (QStringList{"Parameter =>", "Additional Options =>", "Compare File Name",
                                            "Skip Zero Size File", ""}));
    EXPECT_EQ(lines.at(12), "Result =>");
    EXPECT_EQ(lines.at(13), "Total files : 5");
    EXPECT_EQ(lines.at(14), "Total group : 2");
    // Result average: 35 bytes over 5 files is 7.
    EXPECT_EQ(lines.last(), "Average file size : 7 Byte");
    EXPECT_FALSE(form.memo->toPlainText().contains("left over"));
    EXPECT_FALSE(form.memo->toPlainText().contains('\r'));
    EXPECT_EQ(info.SrcResTotalFile, 5);
    EXPECT_EQ(info.SrcTotalGroup, 2);
    // Wasted space counts all but one copy in each group: 10 + 5 + 5 = 20.
    EXPECT_EQ(info.SrcResWastedSpace, 20);
    EXPECT_DOUBLE_EQ(info.SrcStartTime, 45000.5);
    // The memo joins lines with \n, while reportText joins them with \r\n, one per gap between
    // lines.
    EXPECT_EQ(form.reportText().count("\r\n"), lines.size() - 1);
}

TEST_F(SearchInfoWindow, SaveWritesTheLinesAsUtf16WithByteOrderMark)
{
    fill();
    // No extension is given; the file is written as info.TXT.
    DialogScript::pushSaveFile(dir.file("info"));
    form.saveBtn->click();
    EXPECT_EQ(DialogScript::shown().first().filter, "Text File(*.TXT)");
    const QByteArray bytes = TestDir::read(dir.file("info.TXT"));
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text = utf16Text(bytes.mid(2));
    // Each memo line is written ending with \r\n, the last one included.
    EXPECT_EQ(text, form.memo->toPlainText().replace('\n', "\r\n") + "\r\n");

    // Cancelled: nothing written.
    DialogScript::clear();
    // With no name queued the save is cancelled, and the folder still holds only one file.
    form.saveBtn->click();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"info.TXT"});
}

TEST_F(SearchInfoWindow, SaveThatCannotBeWrittenShowsTheErrorAndLeavesWhatWasThere)
{
    fill();
    // A folder of that name cannot be replaced by the file.
    const QString taken = dir.mkdir("info.TXT");
    dir.write("info.TXT/inside", "kept");
    DialogScript::pushSaveFile(taken);
    DialogScript::pushAnswer(TAnswer::Yes); // replace it
    form.saveBtn->click();
    // Three dialogs are shown: the save, the replace question and the error.
    ASSERT_EQ(DialogScript::shown().size(), 3);
    EXPECT_EQ(DialogScript::shown().last().kind, "error");
    EXPECT_FALSE(DialogScript::shown().last().message.isEmpty());
    // The folder and its content survive the failed write.
    EXPECT_EQ(TestDir::read(dir.file("info.TXT/inside")), "kept");
}

TEST_F(SearchInfoWindow, ClearAsksFirstAndAnEmptyMemoAsksNothing)
{
    fill();
    const QString report = form.memo->toPlainText();
    DialogScript::pushAnswer(TAnswer::No);
    form.BitBtn1->click();
    ASSERT_EQ(DialogScript::shown().size(), 1);
    const DialogScript::Shown &asked = DialogScript::shown().first();
    EXPECT_EQ(asked.message, "Are you sure to clear ?");
    EXPECT_EQ(asked.buttons, (TButtons{TAnswer::Yes, TAnswer::No}));
    EXPECT_EQ(asked.dialogType, TDialogType::Confirmation);
    EXPECT_EQ(form.memo->toPlainText(), report);

    DialogScript::pushAnswer(TAnswer::Yes);
    form.BitBtn1->click();
    EXPECT_TRUE(form.memo->toPlainText().isEmpty());

    DialogScript::clear();
    // An empty memo is cleared with no question.
    form.BitBtn1->click();
    EXPECT_TRUE(DialogScript::shown().isEmpty());

    // An empty memo saves an empty file: the mark and no line.
    DialogScript::pushSaveFile(dir.file("empty.TXT"));
    form.saveBtn->click();
    EXPECT_EQ(TestDir::read(dir.file("empty.TXT")), QByteArray("\xFF\xFE"));
}

class NoShutdown : public TShutdownHandler
{
public:
    bool PowerOff(bool) override { return true; }
};

class SilentSound : public TSoundPlayer
{
public:
    void play(const QString &) override {}
};

TEST(SearchInfoOfTheMainWindow, EndOfASearchBuildsTheReportAndToolsShowsIt)
{
    qApp->setQuitOnLastWindowClosed(false);
    DialogScript::Scope script;
    TestDir dir;
    dir.write("tree/a.txt", "twin");
    dir.write("tree/b.txt", "twin");
    TformName window;
    window.setShutdownHandler(std::make_unique<NoShutdown>());
    window.setSoundPlayer(std::make_unique<SilentSound>());
    window.appOption.isShowGuide = false;
    window.show();
    // The window owns the info form before any search, and its memo starts empty.
    TformSearchInfo *form = window.searchInfoForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->memo->toPlainText().isEmpty());

    window.folderModel()->setCheckStateOf(dir.file("tree"), Qt::Checked);
    cancelFlag.store(false);
    window.searchActExecute();
    ASSERT_TRUE(GuiTest::waitFor([&] { return !window.isSearching(); }));
    const QString report = form->memo->toPlainText();
    EXPECT_TRUE(report.startsWith("Start time : "));
    EXPECT_TRUE(report.contains("File scanned : 2\n"));
    // The two equal files make one group of two, out of two files scanned.
    EXPECT_TRUE(report.contains("Total files : 2\nTotal group : 1\n"));
    // The counters' start and finish are the window's own search times.
    EXPECT_DOUBLE_EQ(window.searchInfo->SrcStartTime, window.searchStartTime());
    EXPECT_DOUBLE_EQ(window.searchInfo->SrcFinishTime, window.searchEndTime());
    EXPECT_EQ(window.searchInfo->SrcResTotalFile, 2);

    bool shownModal = false;
    // The action shows the form modal; the driver checks that it is the same form and closes it.
    GuiTest::OnNextModal driver([&](QWidget *modal) {
        shownModal = modal == form;
        form->closeBtn->click();
    });
    window.searchInfoAct->trigger();
    EXPECT_TRUE(driver.handled());
    EXPECT_TRUE(shownModal);
    EXPECT_EQ(window.searchInfoAct->text(), "Search info...");
    // The report stays for the next look.
    EXPECT_EQ(form->memo->toPlainText(), report);
}

} // namespace
