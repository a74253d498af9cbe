#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TInfo;
class TKCounter;

// "Counter": what this session deleted, moved and still lists, and what the program has deleted
// and moved over its whole life. Created once, shown modally each time.
class TformCounter : public QDialog
{
    Q_OBJECT
public:
    explicit TformCounter(QWidget *parent = nullptr);

    // Fills the five value labels; without lifetime counters their grid reads zero.
    void RefreshCounterTexts(const TInfo &info, const TKCounter *lifetime);

    QLabel *deletedInfLbl;
    QLabel *movedInfLbl;
    QLabel *totalInfLbl;
    QLabel *deletedInfAllLbl;
    QLabel *movedInfAllLbl;
    QPushButton *cancelBtn;

protected:
    void showEvent(QShowEvent *event) override;
};
