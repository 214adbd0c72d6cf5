#pragma once

// InvoiceLinesTable: the statement's wide form, a table over InvoiceLinesModel with editors on
// the lines: Item 75, Date 120, Description (the rest, at least kMinimumDescription), Quantity
// 100, Fee 150 ("R " before it), Line Total 150, Balance 150 and a 48-pixel menu column; lines 58
// high, the heading 42 high, white on dark. The table is never narrower than its columns need
// and scrolls sideways below that; a description cut short shows in full in its tooltip.
//
// Keys follow the spreadsheet convention: moving onto a cell selects it; typing, F2 or Enter
// starts editing it (typing replaces its text); Left and Right at the edge of the text, and Up
// and Down, leave the cell; Enter in an editor ends the edit. A click on a line's menu sign, or
// Enter, Space or the menu key on it, asks for its row menu.
//
// InvoiceTotalsBar: the "CLOSING BALANCE" and "TOTAL INTEREST" rows below the table's lines,
// their labels under the Description column and their figures under the Balance column (red on
// light red for a closing balance below zero, amber for the interest). They never scroll away:
// when the table is narrower than its columns the figures stay at the bar's right edge, so both
// totals always show whole.

#include <QTableView>
#include <QWidget>

class InvoiceLinesModel;

class InvoiceLinesTable : public QTableView {
    Q_OBJECT
public:
    static constexpr int kMinimumDescription = 240;

    explicit InvoiceLinesTable(InvoiceLinesModel *model, QWidget *parent = nullptr);
    InvoiceLinesModel *linesModel() const { return m_model; }
    // Moves the current cell one step that way, the table keeping the focus (an editor ended by
    // an arrow key).
    void step(Qt::Key arrow);

signals:
    // The line's menu was asked for; rect is the sign's place in the view's viewport.
    void menuRequested(int row, const QRect &rect);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    void fitDescription();

    InvoiceLinesModel *m_model;
};

class QLabel;

class InvoiceTotalsBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 58;

    explicit InvoiceTotalsBar(InvoiceLinesTable *table, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void place();

    InvoiceLinesTable *m_table;
    QLabel *m_closingLabel;
    QLabel *m_closingValue;
    QLabel *m_interestLabel;
    QLabel *m_interestValue;
    bool m_negative = false;
};
