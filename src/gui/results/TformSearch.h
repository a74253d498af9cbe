#pragma once

#include "results/FindText.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

// "Search Text": the text to find and the direction. The direction is kept between uses; the text
// the user confirmed with OK is kept in searchText(), and Cancel leaves it as it was.
class TformSearch : public QDialog
{
    Q_OBJECT
public:
    explicit TformSearch(QWidget *parent = nullptr);

    // Empties the edit box and puts the focus into it, as every showing does.
    void prepareToShow();
    QString searchText() const { return m_searchText; }
    TFindDirection direction() const;

    void accept() override;

    QLineEdit *srcEdit;
    QRadioButton *forwardRB;
    QRadioButton *backwardRB;

private:
    QString m_searchText;
};
