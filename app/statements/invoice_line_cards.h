#pragma once

// InvoiceLineCards: the statement's narrow form, one card per line of InvoiceLinesModel, one
// below the other: "ITEM n" with the date and the menu button ("Options"), the description,
// quantity and fee fields, the line total and the running balance (red on light red when it is
// below zero). Edits go to the model as in the table; the cards follow its changes. With no
// lines only "Search for an account to load transactions." shows.
//
// The list scrolls over every line, but cards exist only for the lines in view (and one beyond
// each edge): scrolling binds the cards that leave the view to the lines that come into it, so a
// statement of any length shows, and follows an edit, at once. The card holding the focus keeps
// its line while it is scrolled away. Tab runs through the cards in line order, and a card that
// takes the focus scrolls into view. A read-only line (generated, or an item already saved)
// shows its fields read-only in normal text on a tinted card, with the reason as their tooltip.

#include <QAbstractScrollArea>
#include <QFrame>
#include <QHash>
#include <QList>

class InvoiceLinesModel;
class QLabel;
class QLineEdit;
class QToolButton;

class InvoiceLineCard;

class InvoiceLineCards : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kCardGap = 10;

    explicit InvoiceLineCards(InvoiceLinesModel *model, QWidget *parent = nullptr);

    // The lines the list shows (the model's).
    int cardCount() const;
    // The card of that line, scrolled into view (nullptr outside the lines).
    InvoiceLineCard *card(int row);
    // The cards made so far (the lines in view and a few more, never one per line).
    int cardsMade() const { return int(m_pool.size()); }
    // Scrolls the line's card fully into view.
    void ensureLineVisible(int row);

signals:
    void menuRequested(int row);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void linesChanged();
    void follow(int row);
    void layoutCards();
    int cardHeight();
    int lineTop(int row) const;
    InvoiceLineCard *makeCard();

    InvoiceLinesModel *m_model;
    QLabel *m_empty;
    QList<InvoiceLineCard *> m_pool;
    QHash<int, InvoiceLineCard *> m_bound; // line -> its card
    int m_cardHeight = 0;
    bool m_stale = true;
};

// One line as a card, bound to a line of the model.
class InvoiceLineCard : public QFrame {
    Q_OBJECT
public:
    explicit InvoiceLineCard(InvoiceLinesModel *model, QWidget *parent = nullptr);
    // Shows that line (-1: none).
    void bind(int row);
    int row() const { return m_row; }
    // The model's values: the figures always, the texts where they differ from the fields.
    void refresh();

    QLineEdit *descriptionField() const { return m_description; }
    QLineEdit *quantityField() const { return m_quantity; }
    QLineEdit *feeField() const { return m_fee; }
    QLabel *dateLabel() const { return m_date; }
    QLabel *lineTotalLabel() const { return m_total; }
    QLabel *runningBalanceLabel() const { return m_balance; }
    QFrame *balanceBox() const { return m_balanceBox; }
    QToolButton *menuButton() const { return m_menu; }

signals:
    void menuRequested(int row);

private:
    void setLocked(bool locked, const QString &reason);

    InvoiceLinesModel *m_model;
    int m_row = -1;
    QLabel *m_tag;
    QLabel *m_date;
    QToolButton *m_menu;
    QLineEdit *m_description;
    QLineEdit *m_quantity;
    QLineEdit *m_fee;
    QLabel *m_total;
    QFrame *m_balanceBox;
    QLabel *m_balance;
    int m_negative = -1; // the balance's colours drawn: -1 none yet
    int m_locked = -1;   // the fields' look drawn: -1 none yet
};
