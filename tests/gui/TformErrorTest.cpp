/*
 * Checks the error list window, a read-only, red, non-wrapping text box. addLines keeps each
 * string as one entry even when it holds a carriage return, and clearLines empties both the
 * entries and the text. Close and Escape both hide the window.
 */
#include "fileops/TformError.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(TformError, ListsTheLinesOfOneRunInRedWithoutWrapping)
{
    TformError form;
    EXPECT_EQ(form.windowTitle(), "Error");
    EXPECT_TRUE(form.memo->isReadOnly());
    EXPECT_EQ(form.memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(form.memo->palette().color(QPalette::Text), QColor(Qt::red));

    form.addLines({"Can't delete /a/x.txt", "Can't copy /a/y.txt\r to /b/y.txt"});
    EXPECT_EQ(form.lineCount(), 2);
    EXPECT_EQ(form.lines().last(), "Can't copy /a/y.txt\r to /b/y.txt");
    // In the text view the \r inside the second entry becomes a line break, while lineCount still
    // counts two entries.
    EXPECT_EQ(form.memo->toPlainText(), "Can't delete /a/x.txt\nCan't copy /a/y.txt\n to /b/y.txt");

    form.clearLines();
    EXPECT_EQ(form.lineCount(), 0);
    EXPECT_TRUE(form.memo->toPlainText().isEmpty());
}

TEST(TformError, CloseAndEscapeCloseTheWindow)
{
    TformError form;
    EXPECT_EQ(form.closeBtn->text(), "Close");
    for (int pass = 0; pass < 2; ++pass) {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, 5000));
        if (pass == 0)
            form.closeBtn->click();
        else
            QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    }
}

} // namespace
