/*
 * Checks the byte-size text conversions and the TformParam parameters dialog with GoogleTest and
 * QTest. SizeLimitToText and SizeLimitFromText are tested on their own first. Each fixture test
 * then builds a TformParam over a TSearchCriteria and sets its widgets directly. It then calls
 * okBtnClick, clicks Cancel or presses Escape. Results are read back from the criteria, often by
 * opening a second dialog over them to check the round trip. Message boxes are read through
 * DialogScript, and a refused OK must leave the criteria equal to a copy taken beforehand.
 */
#include "app/TformParam.h"

#include "foundation/DateTime.h"
#include "foundation/Error.h"
#include "widgets/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Formats the way the dialog shows a size, with two decimals in the default locale, so 1.5 gives
// "1.50" or "1,50" depending on the locale.
QString localNumber(double value)
{
    return QLocale().toString(value, 'f', 2);
}

QString typed(const char *cNumber)
{
    // The number as a user of this locale would type it.
    return QString::fromLatin1(cNumber).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// One expected display: the byte count given, the value the text should show before formatting,
// and the unit picked.
struct ShownCase
{
    qint64 bytes;
    double number;
    TSizeUnit unit;
};

class SizeLimitShownTest : public testing::TestWithParam<ShownCase>
{
};

TEST_P(SizeLimitShownTest, UsesTheLargestUnitReachedWithTwoDecimals)
{
    QString number;
    // Both are out parameters filled by SizeLimitToText.
    TSizeUnit unit = TSizeUnit::KB;
    SizeLimitToText(GetParam().bytes, number, unit);
    EXPECT_EQ(number, localNumber(GetParam().number));
    // Scoped enums are compared as int so a mismatch prints readable numbers.
    EXPECT_EQ(int(unit), int(GetParam().unit));
}

// The unit follows the raw byte count, not the rounded value. For example, 1048575 bytes is
// 1023.999 KB, which prints as 1024.00 and still stays KB because it is below 1048576. 1 byte is
// 0.00098 KB and prints as 0.00.
INSTANTIATE_TEST_SUITE_P(
    Units, SizeLimitShownTest,
    testing::Values(ShownCase{1536, 1.5, TSizeUnit::KB}, ShownCase{1, 0.0, TSizeUnit::KB},
                    ShownCase{1048575, 1024.0, TSizeUnit::KB}, ShownCase{1048576, 1.0, TSizeUnit::MB},
                    ShownCase{1572864, 1.5, TSizeUnit::MB}, ShownCase{1073741823, 1024.0, TSizeUnit::MB},
                    ShownCase{1073741824, 1.0, TSizeUnit::GB},
                    ShownCase{5LL * 1073741824, 5.0, TSizeUnit::GB}));

TEST(SizeLimitFromText, MultipliesByTheUnitAndRounds)
{
    // 1.5 × 1048576 = 1572864. An empty text means no limit and gives 0, and 8 GB needs a 64-bit
    // result.
    EXPECT_EQ(SizeLimitFromText(typed("1.5"), TSizeUnit::MB), 1572864);
    EXPECT_EQ(SizeLimitFromText(typed("1"), TSizeUnit::GB), 1073741824);
    EXPECT_EQ(SizeLimitFromText(typed("0.0015"), TSizeUnit::KB), 2); // 1.536 bytes rounds to 2
    EXPECT_EQ(SizeLimitFromText(QString(), TSizeUnit::GB), 0);
    EXPECT_EQ(SizeLimitFromText(typed("8"), TSizeUnit::GB), 8LL * 1073741824); // beyond 32 bits
}

TEST(SizeLimitFromText, TextThatIsNotANumberRaisesTheConversionError)
{
    // Trailing junk as in "1x" and the word "inf" are rejected. The message quotes the text
    // exactly as given.
    for (const QString &bad : {QStringLiteral("abc"), QStringLiteral("1x"), QStringLiteral("inf")}) {
        try {
            SizeLimitFromText(bad, TSizeUnit::KB);
            ADD_FAILURE() << "no error for " << bad.toStdString();
        } catch (const TKError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid floating point value").arg(bad));
        }
    }
    // 1e30 GB is about 1.07e39 bytes, far past the qint64 range, and must also raise TKError.
    EXPECT_THROW(SizeLimitFromText(typed("1e30"), TSizeUnit::GB), TKError);
}

class TformParamTest : public testing::Test
{
protected:
    // Lets the tests read the message boxes raised during them through DialogScript::shown.
    DialogScript::Scope script;
    // Default-constructed criteria, which the dialog reads on construction and writes on an
    // accepted OK.
    TSearchCriteria target;
};

TEST_F(TformParamTest, ShowsTheCriteriaOnThreePages)
{
    target.isCompareFileDate = true;
    target.isSkipZeroFile = false;
    target.isSavenShut = true;
    target.isForceShutdown = true;
    TformParam dialog(target);
    EXPECT_EQ(dialog.windowTitle(), "Parameters");
    ASSERT_EQ(dialog.pages->count(), 3);
    EXPECT_EQ(dialog.pages->tabText(0), "Criteria");
    EXPECT_EQ(dialog.pages->tabText(1), "Scope");
    EXPECT_EQ(dialog.pages->tabText(2), "Additional");
    EXPECT_EQ(dialog.pages->currentIndex(), 0);
    // With name unticked the file-type box is locked. With content ticked, "Same size" is ticked
    // and locked. Sizes of 0 leave the size range unticked with empty, disabled edits and KB
    // selected.
    EXPECT_FALSE(dialog.cmpNameCK->isChecked());
    EXPECT_FALSE(dialog.cmpExtCK->isEnabled());
    EXPECT_TRUE(dialog.cmpDateCK->isChecked());
    EXPECT_TRUE(dialog.cmpContentCK->isChecked());
    EXPECT_TRUE(dialog.cmpSizeCK->isChecked());
    EXPECT_FALSE(dialog.cmpSizeCK->isEnabled());
    EXPECT_TRUE(dialog.excludeSYSCK->isChecked());
    EXPECT_FALSE(dialog.skipZeroCK->isChecked());
    EXPECT_FALSE(dialog.fzCK->isChecked());
    EXPECT_TRUE(dialog.minSZEdit->text().isEmpty());
    EXPECT_FALSE(dialog.minSZEdit->isEnabled());
    EXPECT_EQ(dialog.minSZCmb->currentText(), "KB");
    EXPECT_FALSE(dialog.fdCK->isChecked());
    // Without a stored date range the date pickers start at today and stay disabled.
    EXPECT_EQ(dialog.minDateCmb->date(), QDate::currentDate());
    EXPECT_FALSE(dialog.maxDateCmb->isEnabled());
    EXPECT_TRUE(dialog.srcSaveAndShutCK->isChecked());
    EXPECT_TRUE(dialog.forceCk->isChecked());
    // Force shutdown is enabled because save-and-shutdown is ticked.
    EXPECT_TRUE(dialog.forceCk->isEnabled());
    EXPECT_TRUE(dialog.okBtn->isEnabled());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(TformParamTest, SizeLimitsRoundTripThroughTheUnits)
{
    {
        TformParam dialog(target);
        dialog.fzCK->setChecked(true);
        dialog.minSZEdit->setText(typed("1.5"));
        // Combo indices follow the TSizeUnit order.
        dialog.minSZCmb->setCurrentIndex(int(TSizeUnit::MB));
        dialog.maxSZEdit->setText(typed("1"));
        dialog.maxSZCmb->setCurrentIndex(int(TSizeUnit::GB));
        // The dialog sits in its own block so it is gone before the stored criteria are checked.
        ASSERT_TRUE(dialog.okBtnClick());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // 1.5 MB = 1572864 bytes and 1 GB = 1073741824 bytes.
    EXPECT_EQ(target.minFileSize, 1572864);
    EXPECT_EQ(target.maxFileSize, 1073741824);

    TformParam again(target);
    // Non-zero limits tick the size box on opening and show each limit back in its largest unit.
    EXPECT_TRUE(again.fzCK->isChecked());
    EXPECT_TRUE(again.minSZEdit->isEnabled());
    EXPECT_EQ(again.minSZEdit->text(), localNumber(1.5));
    EXPECT_EQ(again.minSZCmb->currentText(), "MB");
    EXPECT_EQ(again.maxSZEdit->text(), localNumber(1.0));
    EXPECT_EQ(again.maxSZCmb->currentText(), "GB");
}

TEST_F(TformParamTest, EmptyEditOrUntickedBoxMeansNoLimit)
{
    target.minFileSize = 5000;
    target.maxFileSize = 9000;
    {
        TformParam dialog(target);
        dialog.maxSZEdit->clear();
        // The min limit of 5000 shows as 5000 / 1024 = 4.8828, displayed as 4.88 KB. Confirming
        // stores 4.88 × 1024 = 4997.12, which rounds to 4997, while the cleared max edit stores 0.
        ASSERT_TRUE(dialog.okBtnClick());
    }
    // Shown as 4.88 KB, so confirming keeps the limit as shown.
    EXPECT_EQ(target.minFileSize, 4997);
    EXPECT_EQ(target.maxFileSize, 0);
    {
        TformParam dialog(target);
        // Unticking the size box zeroes both limits whatever the edits hold.
        dialog.fzCK->setChecked(false);
        ASSERT_TRUE(dialog.okBtnClick());
    }
    EXPECT_EQ(target.minFileSize, 0);
    EXPECT_EQ(target.maxFileSize, 0);
}

TEST_F(TformParamTest, BadNumberShowsTheErrorAndKeepsTheDialogOpen)
{
    target.minFileSize = 2048;
    const TSearchCriteria before = target;
    TformParam dialog(target);
    dialog.cmpNameCK->setChecked(true);
    dialog.fzCK->setChecked(true);
    dialog.maxSZEdit->setText("ten");
    // The failed conversion is shown as one error box and OK returns false. The name box ticked
    // just before is not stored either, since the whole criteria compare equal.
    EXPECT_FALSE(dialog.okBtnClick());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(DialogScript::shown().size(), 1);
    EXPECT_EQ(DialogScript::shown().first().kind, "error");
    EXPECT_EQ(DialogScript::shown().first().message, "'ten' is not a valid floating point value");
    EXPECT_EQ(target, before);
}

TEST_F(TformParamTest, AtLeastOneCriterionIsNeeded)
{
    const TSearchCriteria before = target;
    TformParam dialog(target);
    // With content unticked, "Same size" is freed and can be unticked too.
    dialog.cmpContentCK->setChecked(false);
    dialog.cmpSizeCK->setChecked(false);
    // "Same file type" alone does not count.
    dialog.cmpNameCK->setChecked(true);
    // Ticking then unticking name clears and locks the file-type box, so the test forces it back
    // on by hand.
    dialog.cmpNameCK->setChecked(false);
    dialog.cmpExtCK->setEnabled(true);
    dialog.cmpExtCK->setChecked(true);
    EXPECT_FALSE(dialog.okBtnClick());
    EXPECT_EQ(DialogScript::shownMessages(), QStringList{"Please select at least a criteria"});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(target, before);

    // Each pass builds a fresh dialog with content and size unticked and ticks just one box. The
    // ternary maps the box of the outer dialog to the same box of the new one.
    for (QCheckBox *enough : {dialog.cmpDateCK, dialog.cmpNameCK, dialog.cmpSizeCK, dialog.cmpContentCK}) {
        // Empties the recorded boxes so the check below sees only this pass.
        DialogScript::clear();
        TformParam one(target);
        one.cmpContentCK->setChecked(false);
        one.cmpSizeCK->setChecked(false);
        QCheckBox *box = enough == dialog.cmpDateCK   ? one.cmpDateCK
                         : enough == dialog.cmpNameCK ? one.cmpNameCK
                         : enough == dialog.cmpSizeCK ? one.cmpSizeCK
                                                      : one.cmpContentCK;
        box->setChecked(true);
        EXPECT_TRUE(one.okBtnClick()) << box->text().toStdString();
        EXPECT_TRUE(DialogScript::shown().isEmpty());
    }
}

TEST_F(TformParamTest, LinkedBoxes)
{
    TformParam dialog(target);
    // Content ticks "Same size" and locks it; unticking content frees it, still ticked.
    dialog.cmpSizeCK->setChecked(false);
    dialog.cmpContentCK->setChecked(false);
    dialog.cmpContentCK->setChecked(true);
    EXPECT_TRUE(dialog.cmpSizeCK->isChecked());
    EXPECT_FALSE(dialog.cmpSizeCK->isEnabled());
    dialog.cmpContentCK->setChecked(false);
    EXPECT_TRUE(dialog.cmpSizeCK->isChecked());
    EXPECT_TRUE(dialog.cmpSizeCK->isEnabled());

    // Name enables and ticks the type; unticking clears and locks it.
    dialog.cmpNameCK->setChecked(true);
    EXPECT_TRUE(dialog.cmpExtCK->isEnabled());
    EXPECT_TRUE(dialog.cmpExtCK->isChecked());
    dialog.cmpNameCK->setChecked(false);
    EXPECT_FALSE(dialog.cmpExtCK->isEnabled());
    EXPECT_FALSE(dialog.cmpExtCK->isChecked());

    // The range boxes switch their inputs.
    dialog.fzCK->setChecked(true);
    for (QWidget *w : std::initializer_list<QWidget *>{dialog.minSZEdit, dialog.minSZCmb, dialog.maxSZEdit,
                                                       dialog.maxSZCmb})
        EXPECT_TRUE(w->isEnabled());
    dialog.fzCK->setChecked(false);
    EXPECT_FALSE(dialog.maxSZCmb->isEnabled());
    dialog.fdCK->setChecked(true);
    EXPECT_TRUE(dialog.minDateCmb->isEnabled());
    EXPECT_TRUE(dialog.maxDateCmb->isEnabled());
    dialog.fdCK->setChecked(false);
    EXPECT_FALSE(dialog.minDateCmb->isEnabled());

    // Save and shutdown governs "Force shutdown".
    EXPECT_FALSE(dialog.forceCk->isEnabled());
    dialog.srcSaveAndShutCK->setChecked(true);
    EXPECT_TRUE(dialog.forceCk->isEnabled());
    dialog.forceCk->setChecked(true);
    // Unticking save-and-shutdown also clears a ticked force box.
    dialog.srcSaveAndShutCK->setChecked(false);
    EXPECT_FALSE(dialog.forceCk->isChecked());
    EXPECT_FALSE(dialog.forceCk->isEnabled());
}

TEST_F(TformParamTest, OkStoresTheBoxes)
{
    target.isSearchReadOnly = false;
    target.isSearchSystem = true;
    {
        TformParam dialog(target);
        dialog.cmpNameCK->setChecked(true);
        dialog.cmpDateCK->setChecked(true);
        dialog.excludeSYSCK->setChecked(false);
        dialog.skipZeroCK->setChecked(false);
        dialog.srcSaveAndShutCK->setChecked(true);
        dialog.forceCk->setChecked(true);
        ASSERT_TRUE(dialog.okBtnClick());
    }
    EXPECT_TRUE(target.isCompareFilename);
    EXPECT_TRUE(target.isCompareFileExt);
    EXPECT_TRUE(target.isCompareFileDate);
    // Content and size keep their default ticks, and the file-type box was ticked by ticking name.
    EXPECT_TRUE(target.isCompareFileContent);
    EXPECT_TRUE(target.isCompareFileSize);
    EXPECT_FALSE(target.isExcludeSysFolder);
    EXPECT_FALSE(target.isSkipZeroFile);
    EXPECT_TRUE(target.isSavenShut);
    EXPECT_TRUE(target.isForceShutdown);
    // OK stores read-only as true and system as false even though the test set the opposite and no
    // box for them was touched.
    EXPECT_TRUE(target.isSearchReadOnly);
    EXPECT_FALSE(target.isSearchSystem);

    // "Same file type" unticked after "Same file name" stays off.
    {
        TformParam dialog(target);
        // A reopened dialog with name stored as ticked shows the file-type box enabled and ticked,
        // so the user can untick it.
        dialog.cmpExtCK->setChecked(false);
        ASSERT_TRUE(dialog.okBtnClick());
    }
    EXPECT_TRUE(target.isCompareFilename);
    EXPECT_FALSE(target.isCompareFileExt);
}

TEST_F(TformParamTest, DateRangeIsStoredAsWholeDaysAndRemovedWhenUnticked)
{
    const QDate first(2021, 3, 4);
    const QDate last(2021, 5, 6);
    {
        TformParam dialog(target);
        dialog.fdCK->setChecked(true);
        dialog.minDateCmb->setDate(first);
        dialog.maxDateCmb->setDate(last);
        ASSERT_TRUE(dialog.okBtnClick());
    }
    // Dates are stored as the DateTimeFromQt value of midnight, so each one is a whole day number.
    EXPECT_DOUBLE_EQ(target.minFileDate, DateTimeFromQt(QDateTime(first, QTime(0, 0))));
    EXPECT_DOUBLE_EQ(target.maxFileDate, DateTimeFromQt(QDateTime(last, QTime(0, 0))));
    EXPECT_DOUBLE_EQ(target.minFileDate, std::floor(target.minFileDate));

    {
        TformParam dialog(target);
        EXPECT_TRUE(dialog.fdCK->isChecked());
        EXPECT_EQ(dialog.minDateCmb->date(), first);
        EXPECT_EQ(dialog.maxDateCmb->date(), last);
        dialog.fdCK->setChecked(false);
        ASSERT_TRUE(dialog.okBtnClick());
    }
    // An unticked range is stored as -1, and -1 opens the dialog with the date box unticked.
    EXPECT_DOUBLE_EQ(target.minFileDate, -1.0);
    EXPECT_DOUBLE_EQ(target.maxFileDate, -1.0);
    TformParam reopened(target);
    EXPECT_FALSE(reopened.fdCK->isChecked());
}

TEST_F(TformParamTest, FinishedSearchShowsTheValuesWithOkDisabled)
{
    target.isSearchFinish = true;
    target.isCompareFilename = true;
    target.maxFileSize = 1073741824;
    const TSearchCriteria before = target;
    TformParam dialog(target);
    // A finished search still shows the stored values but disables OK, and okBtnClick called
    // directly also refuses.
    EXPECT_FALSE(dialog.okBtn->isEnabled());
    EXPECT_TRUE(dialog.cmpNameCK->isChecked());
    EXPECT_EQ(dialog.maxSZEdit->text(), localNumber(1.0));
    EXPECT_EQ(dialog.maxSZCmb->currentText(), "GB");
    dialog.cmpDateCK->setChecked(true);
    EXPECT_FALSE(dialog.okBtnClick());
    // The dialog is shown so that the later isVisible check proves Cancel closed it.
    dialog.show();
    QTest::mouseClick(dialog.cancelBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(target, before);
}

TEST_F(TformParamTest, EscapeIsCancel)
{
    const TSearchCriteria before = target;
    TformParam dialog(target);
    dialog.show();
    dialog.cmpDateCK->setChecked(true);
    // QDialog treats Escape as reject, so the criteria stay as they were.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(target, before);
}

} // namespace
