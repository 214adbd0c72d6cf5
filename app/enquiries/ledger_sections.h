#pragma once

// The ledger accounts screen's account sections, one card each in one model/view list: the
// account number, the client's name, party 1, party 2 and the income account when not blank, the
// business and trust balances, then the period's lines under the column headings ("Date",
// "Description", "Bus-Dr", "Bus-Cr", "Tst-Dr", "Tst-Cr", "TST-BAL") and the totals line in bold.
// Amounts are ledger_accounts::money ("1 234,50").
//
// A list shows no card taller than 32,767 pixels, so an account of more than kLinesPerCard lines
// goes on in further cards, each headed "Account number: <number> (continued)" and the column
// headings; its totals end its last card. Only the lines in view are drawn.
//
//   m_cards = LedgerSectionPainter::cards(*m_accounts);           // when the accounts change
//   m_columns = LedgerSectionPainter::Columns(*m_accounts, m_list->font()); // ... or the font
//   auto *painter = new LedgerSectionPainter(&m_accounts, &m_cards, &m_columns);
//   m_list = new ui::CardList(m_model, painter, this);
//   m_model->setCount(int(m_cards.size()));

#include "core/ui/card_list.h"
#include "enquiries/services/ledger_accounts.h"

#include <QFont>
#include <QList>
#include <QStringList>
#include <memory>

class LedgerSectionPainter final : public ui::CardPainter {
public:
    // The widths of the lines' columns ("Date" ... "TST-BAL"), by the table kit's rules
    // (ui::columnEdges): each column is at least its usual width (70, 220, 70, 70, 70, 70 and 80
    // pixels) and shares more room in those proportions, so the lines use the width they have; a
    // date or amount column is never narrower than its widest text (heading, lines and totals of
    // every account, in the font they are drawn in), so no figure is ever cut. Narrower than
    // minimumWidth(), the lines scroll sideways.
    class Columns {
    public:
        // The usual widths alone (nothing measured).
        Columns();
        // Measured for these accounts drawn in `font`.
        Columns(const QList<LedgerAccount> &accounts, const QFont &font);
        int minimumWidth() const;
        // The left edge of each column and the right edge of the last, for lines `width` wide
        // (never narrower than minimumWidth()).
        QList<int> edges(int width) const;

    private:
        QList<int> m_floors;
    };
    // The space left and right of a cell's text.
    static constexpr int kCellPadding = 3;
    // The height of one line of a section.
    static constexpr int kLineHeight = 20;
    // The most lines one card holds (well under the list's 32,767 pixels a card).
    static constexpr qsizetype kLinesPerCard = 1000;

    // One card: the lines [first, last) of an account; the first card of an account carries its
    // particulars, the last its totals.
    struct Card {
        qsizetype account = 0;
        qsizetype first = 0;
        qsizetype last = 0;
        bool opens = true;  // the account's first card
        bool closes = true; // the account's last card
    };
    // The cards of the accounts, in order.
    static QList<Card> cards(const QList<LedgerAccount> &accounts);

    LedgerSectionPainter(const std::shared_ptr<const QList<LedgerAccount>> *accounts, const QList<Card> *cards,
                         const Columns *columns)
        : m_accounts(accounts), m_cards(cards), m_columns(columns)
    {
    }
    // The edges of the lines' columns in a card `cardWidth` wide.
    QList<int> columnEdges(int cardWidth) const;

    int height(int row, int width) const override;
    void paint(QPainter *painter, const QRect &rect, int row) const override;

    // A card's lines as shown, the cells of a table line joined by " | " (tests, accessibility).
    static QStringList lines(const LedgerAccount &account, const Card &card);
    // The whole section of an account as one card shows it.
    static QStringList lines(const LedgerAccount &account);

private:
    const std::shared_ptr<const QList<LedgerAccount>> *m_accounts;
    const QList<Card> *m_cards;
    const Columns *m_columns;
};
