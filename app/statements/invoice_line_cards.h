#pragma once

// InvoiceLineCards: the statement's narrow form, one card per line of InvoiceLinesModel, one
// below the other: "ITEM n" with the date and the menu button ("Options"), the description,
// quantity and fee fields, the line total and the running balance (red on light red when it is
// below -0.005). Edits go to the model as in the table; the cards follow its changes. With no
// lines only "Search for an account to load transactions." shows. Cards are made while the
// form shows (a hidden form catches up when it is shown).

#include <QList>
#include <QScrollArea>

class InvoiceLinesModel;
class QLabel;
class QVBoxLayout;

class InvoiceLineCard;

class InvoiceLineCards : public QScrollArea {
    Q_OBJECT
public:
    explicit InvoiceLineCards(InvoiceLinesModel *model, QWidget *parent = nullptr);

    int cardCount() const { return int(m_cards.size()); }
    InvoiceLineCard *card(int row) const { return m_cards.value(row); }

signals:
    void menuRequested(int row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void follow(int row);

    InvoiceLinesModel *m_model;
    QWidget *m_column;
    QVBoxLayout *m_layout;
    QLabel *m_empty;
    QList<InvoiceLineCard *> m_cards;
    bool m_stale = true;
};

class QLineEdit;
class QToolButton;

// One line as a card.
class InvoiceLineCard : public QFrame {
    Q_OBJECT
public:
    InvoiceLineCard(InvoiceLinesModel *model, int row, QWidget *parent = nullptr);
    // The model's values: the figures always, the texts where they differ from the fields.
    void refresh();

    QLineEdit *descriptionField() const { return m_description; }
    QLineEdit *quantityField() const { return m_quantity; }
    QLineEdit *feeField() const { return m_fee; }
    QLabel *runningBalanceLabel() const { return m_balance; }
    QFrame *balanceBox() const { return m_balanceBox; }
    QToolButton *menuButton() const { return m_menu; }

signals:
    void menuRequested(int row);

private:
    InvoiceLinesModel *m_model;
    int m_row;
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
};
