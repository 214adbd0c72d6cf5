#pragma once

// InvoiceLinesTable: the statement's wide form, a table over InvoiceLinesModel with editors on
// the lines: Item 75, Date 120, Description (the rest), Quantity 100, Fee 150 ("R " before it),
// Line Total 150, Balance 150 and a 48-pixel menu column; lines 58 high, the heading 42 high,
// white on dark. The table is never narrower than its columns need (Description at least 160)
// and scrolls sideways below that. Typing in a field hands each keystroke to the model; a click
// on a line's menu sign, or the menu key on a line, asks for its row menu.

#include <QTableView>

class InvoiceLinesModel;

class InvoiceLinesTable : public QTableView {
    Q_OBJECT
public:
    static constexpr int kMinimumDescription = 160;

    explicit InvoiceLinesTable(InvoiceLinesModel *model, QWidget *parent = nullptr);
    InvoiceLinesModel *linesModel() const { return m_model; }

signals:
    // The line's menu was asked for; rect is the sign's place in the view's viewport.
    void menuRequested(int row, const QRect &rect);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitDescription();

    InvoiceLinesModel *m_model;
};
