#pragma once

// The cards of the bank reconciliation screen: one list widget for its three lists (the
// statement rows, the cashbook postings, the comparison results), drawn by one painter on the
// kit's card list (no widget per card). A card is an entry card (a statement row or a cashbook
// posting) or a pair card (a matched or suggested pair).
//
//   auto *rows = new ReconciliationCardList(state, this);          // the statement rows
//   rows->showStatementRows(state->periodStatement());
//   connect(rows, &ReconciliationCardList::editRequested, ...);     // "Edit", or a tap on the card
//
//   cashbook->showCashbook(entries, state->selectedCashbookId());  // taps: detailRequested
//   results->showComparison(*state->result(), state->periodStart(), state->periodEnd());
//   results->setFilter(QStringLiteral("Suggestions"));            // the cards of one category
//   cashbook->scrollToEntry(id);                                   // the card's top to the list's top, 200 ms
//
// - The list reads the state for what the cards show beside their entries: whether it is busy
//   (the editing actions are disabled and taps do nothing), the comparison (a "Matched" entry),
//   the period ("Outside period: posting delay") and whether a PDF is held ("View PDF"). Call a
//   show function again after the state changed (the screen does after each changed()).
// - It never changes the state: every action is a signal. The screen connects them to the
//   state's operations (for the statement rows too: the statement pane only places the list and
//   shows its rows).
// - The texts and actions of a card are readable for tests: cardText(row), cardActions(row).

#include "core/ui/card_list.h"
#include "reconciliation/services/reconciliation_records.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class BusinessBankReconciliationScreenState;
class QPropertyAnimation;

namespace reconciliation_text {
// "R1 234,56" (no-break space between the groups, a decimal comma).
QString money(qint64 cents);
// "05 Mar 2025".
QString date(QDate date);
// "Payment", "Deposit" or "Choose payment/deposit".
QString direction(ReconciliationDirection direction);
// "Payments R1 234,56  |  Deposits R0,00": the payments and deposits summed; an entry without a
// direction counts in neither. A sum beyond 64-bit cents shows "too large to add up".
QString totals(const std::vector<ReconciliationEntry> &entries);
// The "Cashbook posting" dialog's text: the date, the description, "Reference: ", "Account: ",
// the direction and amount, the note (when there is one) and, for a matched posting,
// "Matched statement: " with the statement row's date and description; an empty line between.
QString cashbookDetail(const ReconciliationEntry &entry, const ReconciliationPair *matched);
} // namespace reconciliation_text

// One card of a list.
struct ReconciliationCard {
    enum class Kind { statementEntry, cashbookEntry, matchedPair, suggestion };
    Kind kind = Kind::statementEntry;
    ReconciliationEntry entry; // an entry card's entry
    ReconciliationPair pair;   // a pair card's pair
    bool selected = false;     // an entry card filled and outlined as the selected one

    bool isPair() const { return kind == Kind::matchedPair || kind == Kind::suggestion; }
};

// The buttons a card may carry, in the order they stand.
enum class ReconciliationCardAction { edit, viewPdf, remove, confirm, review, viewBeside, undo };

class ReconciliationCardPainter;

class ReconciliationCardList : public ui::CardList {
    Q_OBJECT
public:
    // The state must outlive the list (the screen owns both).
    explicit ReconciliationCardList(const BusinessBankReconciliationScreenState *state, QWidget *parent = nullptr);
    ~ReconciliationCardList() override;

    // Statement rows: entry cards with "Edit", "View PDF" (an entry with a page while a PDF is
    // held) and the waste bin "Remove imported row"; a tap edits. The one with selectedId is
    // shown selected. The list shares the entries (no copy of a long list).
    void showStatementRows(std::shared_ptr<const std::vector<ReconciliationEntry>> entries,
                           const std::optional<QString> &selectedId);
    void showStatementRows(const std::vector<ReconciliationEntry> &entries);
    // Cashbook postings, as given; the one with selectedId is shown selected; a tap asks for the
    // detail. The list shares the entries (no copy of a long list).
    void showCashbook(std::shared_ptr<const std::vector<ReconciliationEntry>> entries,
                      const std::optional<QString> &selectedId);
    void showCashbook(const std::vector<ReconciliationEntry> &entries, const std::optional<QString> &selectedId);
    // The comparison: matched pairs, unmatched statement rows, the cashbook-only postings of the
    // period, suggestions, in that order. The list shares the result.
    void showComparison(std::shared_ptr<const ReconciliationResult> result, QDate periodStart, QDate periodEnd);
    void showComparison(const ReconciliationResult &result, QDate periodStart, QDate periodEnd);
    // Any cards.
    void showCards(std::vector<ReconciliationCard> cards);

    // The comparison's categories: "All", "Matched", "Statement unmatched", "Cashbook only",
    // "Suggestions". Anything else shows all.
    void setFilter(const QString &filter);
    QString filter() const { return m_filter; }
    // Redraws the cards (busy or PDF changed) without rebuilding the rows.
    void redraw();
    // Marks the entry card of that id as the selected one (none: no card) and redraws, keeping
    // the rows and the scroll position.
    void setSelectedEntry(const std::optional<QString> &entryId);

    // The number of cards shown (after the filter), and the card of a row (a copy).
    int count() const { return int(m_rows.size()); }
    ReconciliationCard card(int row) const;
    // The row of the entry card with that entry id (-1: none shown).
    int rowOf(const QString &entryId) const;
    // Scrolls, animated over 200 ms, until the card of that entry stands at the top of the
    // visible area (or as near as the list allows). False when no card of it is shown.
    bool scrollToEntry(const QString &entryId);

    // The card's lines as drawn, one per line; and its buttons with their enabling.
    QString cardText(int row) const;
    QList<ui::CardPainter::Action> cardActions(int row) const;
    QList<ReconciliationCardAction> cardActionKinds(int row) const;

signals:
    void editRequested(const ReconciliationEntry &entry);     // "Edit" or a tap on a statement card
    void viewPdfRequested(const ReconciliationEntry &entry);  // "View PDF"
    void removeRequested(const QString &entryId);             // "Remove imported row"
    void detailRequested(const ReconciliationEntry &entry);   // a tap on a cashbook card
    void confirmRequested(const ReconciliationPair &pair);    // "Confirm match"
    void reviewRequested(const ReconciliationEntry &entry);   // "Review row": the pair's statement row
    void viewBesideRequested(const ReconciliationPair &pair); // "View beside PDF"
    void undoRequested(const ReconciliationPair &pair);       // "Undo confirmation"

private:
    friend class ReconciliationCardPainter;
    // A card as the list keeps it: its entry or pair stays where it was given.
    struct Item {
        ReconciliationCard::Kind kind;
        const ReconciliationEntry *entryPtr = nullptr;
        const ReconciliationPair *pairPtr = nullptr;
        bool selected = false;

        const ReconciliationEntry &entry() const { return *entryPtr; }
        const ReconciliationPair &pair() const { return *pairPtr; }
        bool isPair() const { return pairPtr != nullptr; }
    };
    const Item &item(int row) const { return m_cards[std::size_t(m_rows[std::size_t(row)])]; }
    void showEntries(ReconciliationCard::Kind kind, std::shared_ptr<const std::vector<ReconciliationEntry>> entries,
                     const std::optional<QString> &selectedId);
    void showItems(std::vector<Item> items);
    ReconciliationCardList(const BusinessBankReconciliationScreenState *state, ReconciliationCardPainter *painter,
                           ui::CardModel *model, QWidget *parent);
    void rebuildRows();
    void act(int row, int action);
    void tap(int row);

    const BusinessBankReconciliationScreenState *m_state;
    ReconciliationCardPainter *m_painter;
    ui::CardModel *m_model;
    // What the cards point into: the entries, the comparison or the cards given.
    std::shared_ptr<const std::vector<ReconciliationEntry>> m_entries;
    std::shared_ptr<const ReconciliationResult> m_result;
    std::vector<ReconciliationCard> m_given;
    std::vector<Item> m_cards;
    std::vector<int> m_rows; // the cards shown, by their place in m_cards
    QHash<QString, int> m_entryRows;
    QString m_filter = QStringLiteral("All");
    QPointer<QPropertyAnimation> m_scroll;
};
