/*
 * Builds the modal "Counter" window: two white framed grids of caption and value labels, one for
 * this session and one for the program's lifetime, above a Close button. The five value labels are
 * made once in the constructor, and afterwards only their texts change, all taken from
 * CounterLabelTexts by RefreshCounterTexts. Each time the window shows, it is centred on its
 * screen. Its layout keeps its size fixed to what the current texts need.
 */
#include "fileops/TformCounter.h"

#include "fileops/CounterText.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QLabel *boldLabel(const QString &text, const QColor &color = QColor())
{
    auto *label = new QLabel(text);
    // Plain text keeps a value that contains angle brackets from being read as markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    // The default QColor is invalid, so labels made without a colour keep the palette's text
    // colour; the two deleted counts pass blue.
    if (color.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
    return label;
}

QFrame *whitePanel()
{
    auto *panel = new QFrame;
    panel->setFrameShape(QFrame::StyledPanel);
    // Without auto-fill the white Window colour set below would not be painted behind the labels.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

// A heading over rows of caption and value; the captions take 5/12 of the width.
QFrame *grid(const QString &heading, const QList<QPair<QString, QLabel *>> &rows)
{
    QFrame *panel = whitePanel();
    panel->setMinimumWidth(340);
    auto *layout = new QGridLayout(panel);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setHorizontalSpacing(8);
    layout->setColumnStretch(0, 5);
    layout->setColumnStretch(1, 7);
    // The heading spans both columns of row 0, which is why the caption rows start at 1.
    layout->addWidget(boldLabel(heading), 0, 0, 1, 2);
    int row = 1;
    for (const auto &[caption, value] : rows) {
        // Top alignment keeps each caption level with the first line of its value when that value
        // wraps, as the Total value may.
        layout->addWidget(new QLabel(caption), row, 0, Qt::AlignTop);
        layout->addWidget(value, row, 1, Qt::AlignTop);
        ++row;
    }
    return panel;
}

} // namespace

// CustomizeWindowHint together with only the title and close hints leaves the title bar without
// minimize and maximize buttons.
TformCounter::TformCounter(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      deletedInfLbl(boldLabel(QString(), Qt::blue)), movedInfLbl(boldLabel(QString())),
      totalInfLbl(boldLabel(QString())), deletedInfAllLbl(boldLabel(QString(), Qt::blue)),
      movedInfAllLbl(boldLabel(QString())), cancelBtn(new QPushButton(QStringLiteral("Close")))
{
    setObjectName(QStringLiteral("formCounter"));
    setWindowTitle(QStringLiteral("Counter"));
    setModal(true);
    totalInfLbl->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(grid(QStringLiteral("This Session"), {{QStringLiteral("Deleted"), deletedInfLbl},
                                                            {QStringLiteral("Moved"), movedInfLbl},
                                                            {QStringLiteral("Total"), totalInfLbl}}));
    layout->addWidget(grid(QStringLiteral("All Session"), {{QStringLiteral("Deleted"), deletedInfAllLbl},
                                                           {QStringLiteral("Moved"), movedInfAllLbl}}));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    cancelBtn->setMinimumWidth(90);
    cancelBtn->setDefault(true);
    bottom->addWidget(cancelBtn);
    layout->addLayout(bottom);
    // Esc reaches reject() as well.
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Fixed border: the window takes the size its texts need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TformCounter::RefreshCounterTexts(const TInfo &info, const TKCounter *lifetime)
{
    // All five texts come from one call, so both grids change together; a null lifetime is passed
    // straight on to CounterLabelTexts.
    const TCounterTexts texts = CounterLabelTexts(info, lifetime);
    deletedInfLbl->setText(texts.deletedInfLbl);
    movedInfLbl->setText(texts.movedInfLbl);
    totalInfLbl->setText(texts.totalInfLbl);
    deletedInfAllLbl->setText(texts.deletedInfAllLbl);
    movedInfAllLbl->setText(texts.movedInfAllLbl);
}

void TformCounter::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // By the time the show event arrives, rect() is the size the layout settled on, so the
    // centring uses it; with no screen the window keeps the position the window system gives it.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}
