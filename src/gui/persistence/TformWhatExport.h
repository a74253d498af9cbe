#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

// "Export Session": which parts of the session go into the HTML document. Made for one export and
// freed afterwards, so every box starts unticked.
class TformWhatExport : public QDialog
{
    Q_OBJECT
public:
    explicit TformWhatExport(QWidget *parent = nullptr);

    // "OK": closes with Accepted only when at least one part is ticked.
    void okBtnClick();

    QCheckBox *searchCK;
    QCheckBox *resultCK;
    QCheckBox *historyCK;
    QPushButton *okBtn;
    QPushButton *cancelBtn;
};
