/*
 * Checks that the search dialog starts titled, empty and forward, and that accepting stores the
 * typed text while cancelling keeps the previously accepted text.
 */
#include "results/TformSearch.h"

#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

TEST(TformSearch, OkKeepsTheTextCancelLeavesItAndTheDirectionStays)
{
    TformSearch form;
    EXPECT_EQ(form.windowTitle(), "Search Text");
    EXPECT_TRUE(form.searchText().isEmpty());
    EXPECT_EQ(form.direction(), TFindDirection::Forward);

    form.prepareToShow();
    form.srcEdit->setText("holiday");
    form.backwardRB->setChecked(true);
    form.accept();
    EXPECT_EQ(form.searchText(), "holiday");

    // Reopening empties the edit but leaves the radio buttons alone, so direction() still reads
    // the backward choice made before the accept.
    form.prepareToShow();
    EXPECT_TRUE(form.srcEdit->text().isEmpty());
    EXPECT_EQ(form.direction(), TFindDirection::Backward);
    form.srcEdit->setText("other");
    form.reject();
    EXPECT_EQ(form.searchText(), "holiday");
    EXPECT_EQ(form.result(), int(QDialog::Rejected));
}

} // namespace
