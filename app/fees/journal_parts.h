#pragma once

// The journal screen's parts, each a small widget with signals; JournalScreen composes them and
// holds the journal (journal::Lines) and the picked accounts.
//
// - JournalAppBar: the title bar with the screens the journal leads to, as five buttons or, in
//   the compact form, an information button and a "More screens" menu.
// - JournalInfoBanner: the banner under the compact bar that opens the help.
// - JournalEntryForm: the debit and credit account fields, amount, date, reference and the Clear
//   and Add buttons, in two rows or (below its narrow width) one column.
// - JournalPanel: the journal's cards with their total, or the note that it is empty; the cards
//   go compact below their narrow width.
// - JournalBottomBar: "TJA", the status, Clear All and Post Journal; below its narrow width only
//   the two buttons, sharing the width.
//
// A narrow width of 0 means never narrow.

#include "core/ui/app_bar.h"
#include "core/ui/state_panel.h"
#include "fees/services/journal_posting.h"

#include <QDateTime>
#include <QFrame>
#include <QPushButton>

class QGridLayout;
class QLabel;

namespace ui {
class AccountField;
class BusyButton;
class CalendarDateField;
class CardList;
class CardModel;
class FieldBox;
} // namespace ui

namespace journal_parts {
// The page a quick action ("accounts", "fees", "receipt", "cheque", "balances") opens; empty for
// any other value.
QString quickActionPage(const QString &value);
} // namespace journal_parts

class JournalAppBar : public ui::AppBar {
    Q_OBJECT
public:
    JournalAppBar(bool compact, QWidget *parent = nullptr);
    // The back arrow and the actions, in Tab order.
    QList<QWidget *> tabStops() const { return m_stops; }

signals:
    void screenChosen(const QString &value);
    void helpRequested();

private:
    QList<QWidget *> m_stops;
};

class JournalInfoBanner : public QPushButton {
    Q_OBJECT
public:
    explicit JournalInfoBanner(QWidget *parent = nullptr);
};

class JournalEntryForm : public QWidget {
    Q_OBJECT
public:
    JournalEntryForm(int narrowBelow, int resultsMaxHeight, QWidget *parent = nullptr);

    ui::AccountField *debit() const { return m_debit; }
    ui::AccountField *credit() const { return m_credit; }
    ui::FieldBox *amount() const { return m_amount; }
    ui::CalendarDateField *date() const { return m_date; }
    ui::FieldBox *reference() const { return m_reference; }

    // The form as it stands, for the line's checks.
    journal::LineInput input(bool debitPicked, bool creditPicked) const;
    // A refused line: the field in error, scrolled into view with its label, takes the cursor.
    void showField(journal::LineField field);
    // Amount or reference typed: work that leaving would lose.
    bool holdsTypedWork() const;
    // The credit account and amount emptied, a new reference and today's date.
    void startNewLine(const QDateTime &now);
    bool isNarrow() const { return m_narrow; }
    // The fields and buttons in Tab order.
    QList<QWidget *> tabStops() const;

signals:
    void clearRequested();
    void addRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(bool narrow);

    int m_narrowBelow;
    bool m_narrow = false;
    ui::AccountField *m_debit;
    ui::AccountField *m_credit;
    ui::FieldBox *m_amount;
    ui::CalendarDateField *m_date;
    ui::FieldBox *m_dateBox;
    ui::FieldBox *m_reference;
    QLabel *m_note;
    QPushButton *m_clear;
    QPushButton *m_add;
    QGridLayout *m_grid;
};

class JournalPanel : public ui::StatePanel {
    Q_OBJECT
public:
    // Reads the lines it shows from *lines, which outlives the panel. scrollTogether: the panel
    // sits in a scrolling page with the form (the cards take their own height, the empty note
    // stands at the top).
    JournalPanel(const QList<TransferJournalEntry> *lines, bool scrollTogether, int narrowBelow,
                 QWidget *parent = nullptr);

    // After the lines changed: the cards, the total, and the list or the empty note.
    void showLines(const QString &totalText);
    ui::CardList *list() const { return m_list; }
    bool cardsAreNarrow() const { return m_narrow; }

signals:
    void removeRequested(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    const QList<TransferJournalEntry> *m_lines;
    int m_narrowBelow;
    bool m_narrow = false;
    QLabel *m_total;
    ui::CardModel *m_model;
    ui::CardList *m_list;
};

class JournalBottomBar : public QFrame {
    Q_OBJECT
public:
    JournalBottomBar(int narrowBelow, QWidget *parent = nullptr);

    void setStatus(const QString &text);
    // Clear All's and Post Journal's states; busy shows "Posting..." on the post button.
    void setButtons(bool clearAllEnabled, bool busy, bool postEnabled);
    QPushButton *clearAllButton() const { return m_clearAll; }
    QPushButton *postButton() const;
    bool isNarrow() const { return m_narrow; }

signals:
    void clearAllRequested();
    void postRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(bool narrow);

    int m_narrowBelow;
    bool m_narrow = false;
    QLabel *m_tja;
    QLabel *m_status;
    QPushButton *m_clearAll;
    ui::BusyButton *m_post;
};
