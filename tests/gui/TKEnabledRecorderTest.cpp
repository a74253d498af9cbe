#include "widgets/TKEnabledRecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A search panel in miniature: plain inputs, a pre-disabled button, an excluded group, a frame,
// the "Add" button with its drop-down button inside, an empty frame, composite inputs, tab pages
// and a dialog owned by the panel.
struct Panel
{
    QWidget panel;
    QLineEdit *edit = new QLineEdit(&panel);
    QPushButton *preDisabled = new QPushButton("Stop", &panel);
    QGroupBox *excluded = new QGroupBox("Progress", &panel);
    QCheckBox *exOn = new QCheckBox("on", excluded);
    QCheckBox *exOff = new QCheckBox("off", excluded);
    QFrame *frame = new QFrame(&panel);
    QSpinBox *spin = new QSpinBox(frame);
    QLabel *label = new QLabel("Size", frame);
    QPushButton *addBtn = new QPushButton("Add", &panel);
    QToolButton *dropBtn = new QToolButton(addBtn);
    QFrame *emptyFrame = new QFrame(&panel);
    QComboBox *combo = new QComboBox(&panel);
    QTabWidget *tabs = new QTabWidget(&panel);
    QWidget *page = new QWidget;
    QCheckBox *pageCheck = new QCheckBox("hidden", page);
    QDialog *ownedDialog = new QDialog(&panel);

    Panel()
    {
        preDisabled->setEnabled(false);
        exOff->setEnabled(false);
        combo->setEditable(true);
        tabs->addTab(page, "Types");
    }

    QList<QWidget *> expectedRecorded() const
    {
        return {edit, preDisabled, spin, label, dropBtn, addBtn, emptyFrame, combo, pageCheck};
    }
};

bool ownEnabled(const QWidget *w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

TEST(TKEnabledRecorder, WalksControlsNotInternals)
{
    Panel p;
    TKEnabledRecorder recorder(&p.panel);
    recorder.ExcludeControl(p.excluded);
    recorder.RecordStates();
    EXPECT_EQ(recorder.recordedControls(), p.expectedRecorded());
    // Recording again starts afresh and changes nothing.
    recorder.RecordStates();
    EXPECT_EQ(recorder.recordedControls(), p.expectedRecorded());
    EXPECT_FALSE(p.preDisabled->isEnabled());
    EXPECT_TRUE(p.edit->isEnabled());
}

TEST(TKEnabledRecorder, RestoreGivesBackEachOwnState)
{
    Panel p;
    TKEnabledRecorder recorder(&p.panel);
    recorder.ExcludeControl(p.excluded);

    recorder.DisableAll();
    for (QWidget *w : p.expectedRecorded())
        EXPECT_FALSE(ownEnabled(w)) << w->metaObject()->className();
    // Containers are not switched off themselves, and the excluded group is left alone.
    EXPECT_TRUE(ownEnabled(&p.panel));
    EXPECT_TRUE(ownEnabled(p.frame));
    EXPECT_TRUE(ownEnabled(p.tabs));
    EXPECT_TRUE(p.excluded->isEnabled());
    EXPECT_TRUE(p.exOn->isEnabled());
    EXPECT_FALSE(p.exOff->isEnabled());

    recorder.RestoreAll();
    for (QWidget *w : p.expectedRecorded())
        EXPECT_EQ(w->isEnabled(), w != p.preDisabled) << w->metaObject()->className();
    EXPECT_TRUE(p.exOn->isEnabled());
    EXPECT_FALSE(p.exOff->isEnabled());
}

// A control inside a container the program had disabled must not stay locked once the
// container is enabled again.
TEST(TKEnabledRecorder, RecordsTheControlsOwnFlagNotTheInheritedOne)
{
    QWidget panel;
    auto *group = new QGroupBox("Date", &panel);
    auto *check = new QCheckBox("after", group);
    group->setEnabled(false);
    ASSERT_FALSE(check->isEnabled());

    TKEnabledRecorder recorder(&panel);
    recorder.DisableAll();
    recorder.RestoreAll();
    EXPECT_FALSE(check->isEnabled());
    group->setEnabled(true);
    EXPECT_TRUE(check->isEnabled());
}

TEST(TKEnabledRecorder, SurvivesControlsDeletedWhileLocked)
{
    QWidget panel;
    auto *keep = new QLineEdit(&panel);
    auto *gone = new QLineEdit(&panel);
    TKEnabledRecorder recorder(&panel);
    recorder.DisableAll();
    delete gone;
    recorder.RestoreAll();
    EXPECT_TRUE(keep->isEnabled());
    EXPECT_EQ(recorder.recordedControls(), QList<QWidget *>({keep}));
}
