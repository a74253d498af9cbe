#pragma once

#include "foundation/Records.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

// Units of the size limits, in the order of the unit boxes.
enum class TSizeUnit { KB = 0, MB = 1, GB = 2 };

// A size limit as the dialog shows it: two decimals in the largest unit it reaches.
void SizeLimitToText(qint64 bytes, QString &number, TSizeUnit &unit);
// The limit in bytes for a number typed in the locale's format; an empty text is 0. Raises TKError
// with the conversion error for text that is not a number.
qint64 SizeLimitFromText(const QString &number, TSizeUnit unit);

// The parameters dialog: duplicate criteria, scope limits and the tasks after the search. It edits
// a private copy of the criteria and writes it back only on "Ok".
class TformParam : public QDialog
{
    Q_OBJECT
public:
    TformParam(TSearchCriteria &target, QWidget *parent = nullptr);

    const TSearchCriteria &privateCriteria() const { return m_criteria; }

    // Validates and stores; stays open (and returns false) when the input is refused.
    bool okBtnClick();

    QTabWidget *pages = nullptr;
    QCheckBox *cmpNameCK = nullptr;
    QCheckBox *cmpExtCK = nullptr;
    QCheckBox *cmpDateCK = nullptr;
    QCheckBox *cmpSizeCK = nullptr;
    QCheckBox *cmpContentCK = nullptr;
    QCheckBox *excludeSYSCK = nullptr;
    QCheckBox *skipZeroCK = nullptr;
    QCheckBox *fzCK = nullptr;
    QLineEdit *minSZEdit = nullptr;
    QComboBox *minSZCmb = nullptr;
    QLineEdit *maxSZEdit = nullptr;
    QComboBox *maxSZCmb = nullptr;
    QCheckBox *fdCK = nullptr;
    QDateEdit *minDateCmb = nullptr;
    QDateEdit *maxDateCmb = nullptr;
    QCheckBox *srcSaveAndShutCK = nullptr;
    QCheckBox *forceCk = nullptr;
    QPushButton *okBtn = nullptr;
    QPushButton *cancelBtn = nullptr;

private:
    void buildCriteriaPage();
    void buildScopePage();
    void buildAdditionalPage();
    void showCriteria();
    void showSizeLimit(qint64 bytes, QLineEdit *edit, QComboBox *unitBox);

    TSearchCriteria &m_target;
    TSearchCriteria m_criteria;
};
