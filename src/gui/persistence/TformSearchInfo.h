#pragma once

#include "foundation/Records.h"

#include <QDialog>
#include <QLocale>

class QPlainTextEdit;
class QPushButton;

// "Search info": the report of the last finished search. One instance lives for the whole run and
// keeps its report until the next finished search replaces it.
class TformSearchInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TformSearchInfo(QWidget *parent = nullptr);

    // Puts the report of a finished search into the memo (nothing of the previous one stays) and
    // refreshes the result figures and the start and finish times of `searchInfo`.
    void makeSearchInfo(const TSearchCriteria &searchCriteria, TInfo &searchInfo, const TResultList &list,
                        double searchStartTime, double searchFinishTime, const QLocale &locale = QLocale());

    // The memo's text with "\r\n" line ends, as the report is saved.
    QString reportText() const;

    // "Save": asks for a text file and writes the memo's lines into it; a failed write is shown
    // as an error and leaves any previous file as it was.
    void saveBtnClick();
    // "Clear": empties the memo once the user agrees; an empty memo asks nothing.
    void BitBtn1Click();

    QPlainTextEdit *memo;
    QPushButton *saveBtn;
    QPushButton *BitBtn1;
    QPushButton *closeBtn;
};
