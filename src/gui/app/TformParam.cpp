/*
 * Edits a private copy of the caller's search criteria on three tabs: Criteria, Scope and
 * Additional. The copy is written back to the target only when Ok passes its checks. The
 * constructor copies the target, builds the pages and loads the controls through showCriteria.
 * okBtnClick reads the controls back, converts sizes and dates, assigns the copy to the target and
 * accepts. Cancel rejects without touching the target. The free helpers turn a byte count into a
 * number plus a KB/MB/GB unit and back.
 */
#include "app/TformParam.h"

#include "foundation/DateTime.h"
#include "foundation/Error.h"
#include "widgets/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Binary units: each step up is 1024 times the one below.
constexpr qint64 kKB = 1024;
constexpr qint64 kMB = 1048576;
constexpr qint64 kGB = 1073741824;

// The return after the switch makes any value outside the three cases count as KB.
qint64 unitBytes(TSizeUnit unit)
{
    switch (unit) {
    case TSizeUnit::KB:
        return kKB;
    case TSizeUnit::MB:
        return kMB;
    case TSizeUnit::GB:
        return kGB;
    }
    return kKB;
}

QLabel *heading(const QString &text)
{
    auto *label = new QLabel(text);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QComboBox *unitBox()
{
    auto *box = new QComboBox;
    box->addItems({QStringLiteral("KB"), QStringLiteral("MB"), QStringLiteral("GB")});
    box->setCurrentIndex(0);
    return box;
}

// The picker starts at today. A short locale format with a two-digit year is widened, so "M/d/yy"
// becomes "M/d/yyyy". A format that already has "yyyy" is left as it is.
QDateEdit *datePicker()
{
    auto *picker = new QDateEdit(QDate::currentDate());
    picker->setCalendarPopup(true);
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    picker->setDisplayFormat(format);
    return picker;
}

// Indents a control below the one it depends on.
QHBoxLayout *indented(QWidget *w)
{
    auto *row = new QHBoxLayout;
    row->addSpacing(22);
    row->addWidget(w);
    return row;
}

} // namespace

// Picks the largest unit the value reaches and prints it with two decimals in the current locale.
// For example, 1572864 bytes is at least kMB but below kGB, so it shows as MB "1.50". 512 bytes
// stays in KB as "0.50".
void SizeLimitToText(qint64 bytes, QString &number, TSizeUnit &unit)
{
    if (bytes >= kGB)
        unit = TSizeUnit::GB;
    else if (bytes >= kMB)
        unit = TSizeUnit::MB;
    else
        unit = TSizeUnit::KB;
    number = QLocale().toString(double(bytes) / double(unitBytes(unit)), 'f', 2);
}

// Empty text means no limit and gives 0. Otherwise the trimmed text is parsed in the current
// locale, non-numbers and infinities raise TKError, and the result is rounded to whole bytes. For
// example, "1.5" with MB gives 1572864.
qint64 SizeLimitFromText(const QString &number, TSizeUnit unit)
{
    if (number.isEmpty())
        return 0;
    bool ok = false;
    const double value = QLocale().toDouble(number.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        throw TKError(QStringLiteral("'%1' is not a valid floating point value").arg(number));
    const double bytes = std::round(value * double(unitBytes(unit)));
    // Far beyond any file; a larger number would not fit the byte count.
    if (std::fabs(bytes) > 9.0e18)
        throw TKError(QStringLiteral("'%1' is too large a size").arg(number));
    return qint64(bytes);
}

// The window flags give a title bar without the usual close buttons. All edits go to m_criteria,
// so the target changes only in okBtnClick.
TformParam::TformParam(TSearchCriteria &target, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_target(target)
{
    m_criteria.Assign(target);
    setWindowTitle(QStringLiteral("Parameters"));

    pages = new QTabWidget;
    buildCriteriaPage();
    buildScopePage();
    buildAdditionalPage();
    pages->setCurrentIndex(0);

    okBtn = new QPushButton(QStringLiteral("Ok"));
    cancelBtn = new QPushButton(QStringLiteral("Cancel"));
    okBtn->setDefault(true);
    okBtn->setMinimumWidth(85);
    cancelBtn->setMinimumWidth(85);
    connect(okBtn, &QPushButton::clicked, this, &TformParam::okBtnClick);
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okBtn);
    buttons->addWidget(cancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(pages);
    layout->addLayout(buttons);

    // Must run after all three pages are built, because it sets controls on each of them.
    showCriteria();
    // Fixed to the layout's preferred size, but never narrower than 470 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(470, 0)));
}

void TformParam::buildCriteriaPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addWidget(heading(QStringLiteral("Duplicates must have :")));
    cmpNameCK = new QCheckBox(QStringLiteral("Same file name"));
    cmpExtCK = new QCheckBox(QStringLiteral("Same file type"));
    cmpDateCK = new QCheckBox(QStringLiteral("Same file date"));
    cmpSizeCK = new QCheckBox(QStringLiteral("Same size"));
    cmpContentCK = new QCheckBox(QStringLiteral("Same content (Byte to byte)"));
    layout->addWidget(cmpNameCK);
    layout->addLayout(indented(cmpExtCK));
    layout->addWidget(cmpDateCK);

    auto *white = new QFrame;
    white->setFrameShape(QFrame::StyledPanel);
    white->setAutoFillBackground(true);
    QPalette pal = white->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    white->setPalette(pal);
    auto *whiteLayout = new QVBoxLayout(white);
    whiteLayout->setContentsMargins(8, 6, 8, 6);
    whiteLayout->addWidget(cmpSizeCK);
    whiteLayout->addWidget(cmpContentCK);
    layout->addWidget(white);
    layout->addStretch(1);

    // "Same file type" depends on "Same file name". Toggling the name box enables and checks the
    // type box, or disables and clears it.
    cmpExtCK->setEnabled(false);
    connect(cmpNameCK, &QCheckBox::toggled, this, [this](bool on) {
        cmpExtCK->setEnabled(on);
        cmpExtCK->setChecked(on);
    });
    // Content comparison implies equal size. Checking content forces size on and locks it;
    // unchecking content unlocks size but leaves it checked.
    connect(cmpContentCK, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            cmpSizeCK->setChecked(true);
        cmpSizeCK->setEnabled(!on);
    });
    pages->addTab(page, QStringLiteral("Criteria"));
}

void TformParam::buildScopePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addWidget(heading(QStringLiteral("Duplicates must :")));
    excludeSYSCK = new QCheckBox(QStringLiteral("Not reside in program && system folder"));
    skipZeroCK = new QCheckBox(QStringLiteral("Not zero size"));
    fzCK = new QCheckBox(QStringLiteral("Have size between"));
    layout->addWidget(excludeSYSCK);
    layout->addWidget(skipZeroCK);
    layout->addWidget(fzCK);

    minSZEdit = new QLineEdit;
    maxSZEdit = new QLineEdit;
    minSZCmb = unitBox();
    maxSZCmb = unitBox();
    for (QLineEdit *edit : {minSZEdit, maxSZEdit}) {
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(90);
    }
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addSpacing(22);
    sizeRow->addWidget(minSZEdit);
    sizeRow->addWidget(minSZCmb);
    sizeRow->addWidget(new QLabel(QStringLiteral("-")));
    sizeRow->addWidget(maxSZEdit);
    sizeRow->addWidget(maxSZCmb);
    sizeRow->addStretch(1);
    layout->addLayout(sizeRow);

    fdCK = new QCheckBox(QStringLiteral("Have date between"));
    layout->addWidget(fdCK);
    minDateCmb = datePicker();
    maxDateCmb = datePicker();
    auto *dateRow = new QHBoxLayout;
    dateRow->addSpacing(22);
    dateRow->addWidget(minDateCmb);
    dateRow->addWidget(new QLabel(QStringLiteral("-")));
    dateRow->addWidget(maxDateCmb);
    dateRow->addStretch(1);
    layout->addLayout(dateRow);
    layout->addStretch(1);

    // The controls start disabled to match the unchecked boxes. Later toggles enable or disable
    // them as a group.
    auto sizeEnable = [this](bool on) {
        for (QWidget *w : std::initializer_list<QWidget *>{minSZEdit, minSZCmb, maxSZEdit, maxSZCmb})
            w->setEnabled(on);
    };
    auto dateEnable = [this](bool on) {
        minDateCmb->setEnabled(on);
        maxDateCmb->setEnabled(on);
    };
    sizeEnable(false);
    dateEnable(false);
    connect(fzCK, &QCheckBox::toggled, this, sizeEnable);
    connect(fdCK, &QCheckBox::toggled, this, dateEnable);
    pages->addTab(page, QStringLiteral("Scope"));
}

void TformParam::buildAdditionalPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addWidget(heading(QStringLiteral("Additional tasks :")));
    srcSaveAndShutCK =
        new QCheckBox(QStringLiteral("Save && shutdown (auto save session and shutdown PC after search)"));
    forceCk = new QCheckBox(QStringLiteral("Force shutdown"));
    layout->addWidget(srcSaveAndShutCK);
    layout->addLayout(indented(forceCk));
    layout->addStretch(1);
    forceCk->setEnabled(false);
    // Force only applies with save and shutdown, so unchecking that box also clears force.
    connect(srcSaveAndShutCK, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            forceCk->setChecked(false);
        forceCk->setEnabled(on);
    });
    pages->addTab(page, QStringLiteral("Additional"));
}

// A limit of zero or below means no limit and leaves the controls as showCriteria cleared them. A
// positive bound checks the size range box, so either bound alone turns the range on. The unit
// index relies on the enum order matching the combo items KB, MB, GB.
void TformParam::showSizeLimit(qint64 bytes, QLineEdit *edit, QComboBox *unitBox)
{
    if (bytes <= 0)
        return;
    fzCK->setChecked(true);
    QString number;
    TSizeUnit unit = TSizeUnit::KB;
    SizeLimitToText(bytes, number, unit);
    edit->setText(number);
    unitBox->setCurrentIndex(int(unit));
}

void TformParam::showCriteria()
{
    const TSearchCriteria &c = m_criteria;
    excludeSYSCK->setChecked(c.isExcludeSysFolder);
    skipZeroCK->setChecked(c.isSkipZeroFile);
    // The name box is set before the type box because the name toggle handler overwrites the type
    // check.
    cmpNameCK->setChecked(c.isCompareFilename);
    cmpExtCK->setChecked(c.isCompareFileExt);
    cmpDateCK->setChecked(c.isCompareFileDate);
    // Content is set first; while it is on, the size box stays forced on and the stored size flag
    // is not shown.
    cmpContentCK->setChecked(c.isCompareFileContent);
    if (!c.isCompareFileContent)
        cmpSizeCK->setChecked(c.isCompareFileSize);
    srcSaveAndShutCK->setChecked(c.isSavenShut);
    forceCk->setChecked(c.isForceShutdown);

    // The range controls are reset first so that only the bounds stored in the copy turn them back
    // on.
    fzCK->setChecked(false);
    minSZEdit->clear();
    maxSZEdit->clear();
    fdCK->setChecked(false);
    minDateCmb->setDate(QDate::currentDate());
    maxDateCmb->setDate(QDate::currentDate());

    showSizeLimit(c.minFileSize, minSZEdit, minSZCmb);
    showSizeLimit(c.maxFileSize, maxSZEdit, maxSZCmb);
    // A date above zero counts as set; okBtnClick stores -1 for an unset date.
    if (c.minFileDate > 0) {
        fdCK->setChecked(true);
        minDateCmb->setDate(QtFromDateTime(c.minFileDate).date());
    }
    if (c.maxFileDate > 0) {
        fdCK->setChecked(true);
        maxDateCmb->setDate(QtFromDateTime(c.maxFileDate).date());
    }
    // Once the search has finished the criteria are read-only; okBtnClick refuses while Ok is
    // disabled.
    okBtn->setEnabled(!c.isSearchFinish);
}

// Returns true only when the criteria were stored and the dialog accepted. At least one of date,
// name, content or size must be checked; the type box alone does not count.
bool TformParam::okBtnClick()
{
    if (!okBtn->isEnabled())
        return false;
    if (!cmpDateCK->isChecked() && !cmpNameCK->isChecked() && !cmpContentCK->isChecked() &&
        !cmpSizeCK->isChecked()) {
        ShowInformation(QStringLiteral("Please select at least a criteria"));
        return false;
    }
    TSearchCriteria &c = m_criteria;
    // These two flags are fixed on every accept, whatever the controls show.
    c.isSearchReadOnly = true;
    c.isSearchSystem = false;
    c.isExcludeSysFolder = excludeSYSCK->isChecked();
    c.isSkipZeroFile = skipZeroCK->isChecked();
    c.isCompareFilename = cmpNameCK->isChecked();
    c.isCompareFileExt = cmpExtCK->isChecked();
    c.isCompareFileDate = cmpDateCK->isChecked();
    c.isCompareFileContent = cmpContentCK->isChecked();
    c.isCompareFileSize = cmpSizeCK->isChecked();
    c.isSavenShut = srcSaveAndShutCK->isChecked();
    c.isForceShutdown = forceCk->isChecked();
    // On a bad size the error is shown and the dialog stays open. The flags above are already in
    // the copy, but the target is untouched.
    try {
        if (fzCK->isChecked()) {
            c.minFileSize = SizeLimitFromText(minSZEdit->text(), TSizeUnit(minSZCmb->currentIndex()));
            c.maxFileSize = SizeLimitFromText(maxSZEdit->text(), TSizeUnit(maxSZCmb->currentIndex()));
        } else {
            // With the range unchecked both bounds become 0, the same as an empty field.
            c.minFileSize = 0;
            c.maxFileSize = 0;
        }
    } catch (const TKError &e) {
        ShowError(e.message());
        return false;
    }
    // Dates default to -1, meaning unset, and checked dates are stored at midnight of the chosen
    // day.
    c.minFileDate = -1.0;
    c.maxFileDate = -1.0;
    if (fdCK->isChecked()) {
        if (minDateCmb->date().isValid())
            c.minFileDate = DateTimeFromQt(QDateTime(minDateCmb->date(), QTime(0, 0)));
        if (maxDateCmb->date().isValid())
            c.maxFileDate = DateTimeFromQt(QDateTime(maxDateCmb->date(), QTime(0, 0)));
    }
    // The target receives the whole edited copy only after every field converted without error.
    m_target.Assign(c);
    accept();
    return true;
}
