#pragma once

// The parts of the account enquiry screen: the filter panel (account field with its
// suggestions, transaction search, period, Retrieve, Save PDF, Print), the account header with
// the view's controls, and the transaction view (page bars, the table on a wide window, cards on
// a narrow one, the box shown when no row is on the page). Each part only shows and signals; the
// screen holds the state (AccountEnquiryState) and decides.

#include "core/clients/client.h"
#include "enquiries/services/account_transaction.h"

#include <QDate>
#include <QList>
#include <QWidget>

class AccountSearch;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace transaction_list {
class TransactionList;
}

namespace ui {
class AccountField;
class CaptionedDateButton;
class CardList;
class CardModel;
class FieldBox;
class PageBar;
class RecordTable;
class StatePanel;
} // namespace ui

class AccountEnquiryFilters : public QWidget {
    Q_OBJECT
public:
    AccountEnquiryFilters(AccountSearch *search, QWidget *parent = nullptr);

    ui::AccountField *accountField() const { return m_account; }
    QLineEdit *searchEdit() const;
    ui::CaptionedDateButton *startButton() const { return m_start; }
    ui::CaptionedDateButton *endButton() const { return m_end; }
    QPushButton *retrieveButton() const { return m_retrieve; }
    QPushButton *savePdfButton() const { return m_savePdf; }
    QPushButton *printButton() const { return m_print; }
    QLabel *suggestionNote() const { return m_note; }

    void setDates(QDate start, QDate end);
    // What may be pressed: busy (a load or export runs), exporting, a report on show.
    void setEnabledFor(bool loading, bool exporting, bool hasReport);
    // The line under the account field while suggestions are shown; empty hides it.
    void setSuggestionNote(const QString &text, bool isError);
    void setNarrow(bool narrow);

signals:
    void retrieveRequested();
    void startClicked();
    void endClicked();
    void savePdfClicked();
    void printClicked();
    // Every change of the transaction search text, by the user or the screen.
    void searchChanged(const QString &text);

private:
    ui::AccountField *m_account;
    QLabel *m_note;
    ui::FieldBox *m_search;
    ui::CaptionedDateButton *m_start;
    ui::CaptionedDateButton *m_end;
    QPushButton *m_retrieve;
    QPushButton *m_savePdf;
    QPushButton *m_print;
};

// "ACCOUNT: ...", "PARTIES: ...", the type list, the sort list, the direction button and the
// row count.
class AccountEnquiryHeader : public QWidget {
    Q_OBJECT
public:
    explicit AccountEnquiryHeader(QWidget *parent = nullptr);

    QLabel *accountLabel() const { return m_account; }
    QLabel *partiesLabel() const { return m_parties; }
    QComboBox *typeList() const { return m_types; }
    QComboBox *sortList() const { return m_sorts; }
    QToolButton *directionButton() const { return m_direction; }
    QLabel *countLabel() const { return m_count; }

    void show(const QString &account, const AccountInfo &info, const transaction_list::TransactionList &list,
              const QString &countText);
    void setControlsEnabled(bool enabled);

signals:
    void typeChosen(int entry);
    void sortChosen(int sort);
    void directionClicked();

private:
    QLabel *m_account;
    QLabel *m_parties;
    QComboBox *m_types;
    QComboBox *m_sorts;
    QToolButton *m_direction;
    QLabel *m_count;
    bool m_filling = false;
};

// The rows of the page: a page bar above and below, the table or the cards, or the box that
// stands in when the page has no rows.
class AccountTransactionView : public QWidget {
    Q_OBJECT
public:
    explicit AccountTransactionView(QWidget *parent = nullptr);
    ~AccountTransactionView() override;

    ui::PageBar *topBar() const { return m_top; }
    ui::PageBar *bottomBar() const { return m_bottom; }
    ui::RecordTable *table() const { return m_table; }
    ui::CardList *cards() const { return m_cards; }
    ui::StatePanel *panel() const { return m_panel; }

    // The page's rows; the summary row's label, period and count; whether filters are active.
    void show(const QList<AccountTransaction> &rows, const transaction_list::TransactionList &list,
              const QString &period, qsizetype reportRows);
    void setNarrow(bool narrow);
    bool isNarrow() const { return m_narrow; }
    void setBusy(bool busy, bool exporting);
    // The row of the page at that place.
    const AccountTransaction *rowAt(int index) const;

signals:
    void pageRequested(int page);
    void rowActivated(int index);
    void clearFiltersRequested();

private:
    QList<AccountTransaction> m_rows;
    bool m_narrow = false;
    ui::PageBar *m_top;
    ui::PageBar *m_bottom;
    ui::StatePanel *m_panel;
    QStackedWidget *m_stack;
    ui::RecordTable *m_table;
    ui::CardModel *m_cardModel;
    ui::CardList *m_cards;
    QWidget *m_cardHeading;
    QLabel *m_cardCount;
    QLabel *m_cardPeriod;
    QLabel *m_cardFilter;
};
