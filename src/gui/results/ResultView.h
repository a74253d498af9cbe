#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTreeView>

class TKApplicationOption;

// The header of the results list: its height follows the row-height rule rather than its font.
class TResultHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit TResultHeader(QWidget *parent = nullptr);

    void setHeightHint(int height);
    int heightHint() const { return m_height; }
    QSize sizeHint() const override;

private:
    int m_height = 0;
};

// Paints a cell over its group colour, with the grid line between columns, at the row height of
// the list.
class TResultDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TResultDelegate(QObject *parent = nullptr);

    void setGroupColors(const QColor &band1, const QColor &band0);
    QColor groupColor(bool band) const { return band ? m_band1 : m_band0; }
    void setRowHeight(int height) { m_rowHeight = height; }
    int rowHeight() const { return m_rowHeight; }
    void setShowGrid(bool on) { m_showGrid = on; }
    bool showGrid() const { return m_showGrid; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // RGB 217, 217, 217.
    static QColor gridColor();

private:
    QColor m_band1 = Qt::white;
    QColor m_band0 = Qt::white;
    int m_rowHeight = 20;
    bool m_showGrid = true;
};

// The list control of the results window: a flat tree with check boxes whose keys and mouse
// releases are reported to the window instead of being handled here.
class TResultTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit TResultTreeView(QWidget *parent = nullptr);

    TResultHeader *resultHeader() const { return m_header; }
    TResultDelegate *resultDelegate() const { return m_delegate; }

    // Typing letters jumps to no row: that search would make the text of rows off screen.
    void keyboardSearch(const QString &) override {}

Q_SIGNALS:
    void spacePressed();
    void enterPressed();
    void mouseReleased(Qt::MouseButton button, const QPoint &globalPos);
    void rowDoubleClicked(const QModelIndex &index);
    void keyboardMenuRequested(const QPoint &globalPos);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    bool onCheckIndicator(const QModelIndex &index, const QPoint &pos) const;

    TResultHeader *m_header;
    TResultDelegate *m_delegate;
};

// The row-height rule applied to the list and its header, for the height of "W" in `font`.
void ApplyRowHeight(TResultTreeView *tree, int viewMode, const QFont &font);

// Selection colour, font and row height of the list from the options.
void applyVSTPreferences(TResultTreeView *tree, const TKApplicationOption &option);
