#pragma once

// The parts of the all postings screen: the filter panel (search, period, Retrieve and Refresh,
// the group chooser, the sort chooser with its direction, the status line) and the rows (the
// band and the table on a wide window, cards on a narrow one). Each part only shows and
// signals; AllPostingsState holds the data and the screen decides.

#include "enquiries/services/account_transaction.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace transaction_list {
class TransactionList;
}

namespace ui {
class CardList;
class CardModel;
class FieldBox;
class RecordTable;
} // namespace ui

class AllPostingsFilters : public QWidget {
    Q_OBJECT
public:
    explicit AllPostingsFilters(QWidget *parent = nullptr);

    QLineEdit *searchEdit() const;
    QPushButton *periodButton() const { return m_period; }
    QPushButton *retrieveButton() const { return m_retrieve; }
    QPushButton *refreshButton() const { return m_refresh; }
    QComboBox *groupList() const { return m_groups; }
    QComboBox *sortList() const { return m_sorts; }
    QPushButton *directionButton() const { return m_direction; }
    QLabel *statusLine() const { return m_status; }

    void show(const transaction_list::TransactionList &list, const QString &period, const QString &status);
    void setEnabledFor(bool loading, bool failed);

signals:
    void searchEdited(const QString &text); // the user's typing (and the clear mark)
    void searchChanged(const QString &text);
    void periodClicked();
    void loadRequested();
    void groupChosen(int entry);
    void sortChosen(int sort);
    void directionClicked();

private:
    ui::FieldBox *m_search;
    QPushButton *m_period;
    QPushButton *m_retrieve;
    QPushButton *m_refresh;
    QComboBox *m_groups;
    QComboBox *m_sorts;
    QPushButton *m_direction;
    QLabel *m_status;
    bool m_filling = false;
};

// The rows after the filters: the table (at least 840 px wide, sideways scrolling) under its
// band, or the cards.
class AllPostingsRows : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTableWidth = 840;

    explicit AllPostingsRows(QWidget *parent = nullptr);
    ~AllPostingsRows() override;

    ui::RecordTable *table() const { return m_table; }
    ui::CardList *cards() const { return m_cards; }
    QLabel *band() const { return m_band; }

    void show(QList<AccountTransaction> rows, const QString &band);
    void setNarrow(bool narrow);
    bool isNarrow() const { return m_narrow; }
    const AccountTransaction *rowAt(int index) const;

signals:
    void rowActivated(int index);
    void accountActivated(int index);

private:
    QList<AccountTransaction> m_rows;
    bool m_narrow = false;
    QStackedWidget *m_stack;
    QLabel *m_band;
    ui::RecordTable *m_table;
    ui::CardModel *m_cardModel;
    ui::CardList *m_cards;
};
