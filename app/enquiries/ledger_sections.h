#pragma once

// The ledger accounts screen's account sections, one card each in one model/view list: the
// account number, the client's name, party 1, party 2 and the income account when not blank, the
// business and trust balances, then the period's lines under the column headings ("Date",
// "Description", "Bus-Dr", "Bus-Cr", "Tst-Dr", "Tst-Cr", "TST-BAL") and the totals line in bold.
// Amounts are ledger_accounts::money ("1 234,50").
//
//   auto *painter = new LedgerSectionPainter(&m_accounts);        // the screen's list of accounts
//   m_list = new ui::CardList(m_model, painter, this);
//   m_list->setMinimumWidth(LedgerSectionPainter::kTableWidth + 40);

#include "core/ui/card_list.h"
#include "enquiries/services/ledger_accounts.h"

#include <QList>
#include <QStringList>
#include <memory>

class LedgerSectionPainter final : public ui::CardPainter {
public:
    // The columns' widths in logical pixels, and the whole line.
    static const QList<int> &columnWidths();
    static constexpr int kTableWidth = 666;

    explicit LedgerSectionPainter(const std::shared_ptr<const QList<LedgerAccount>> *accounts) : m_accounts(accounts) {}

    int height(int row, int width) const override;
    void paint(QPainter *painter, const QRect &rect, int row) const override;

    // The section's lines as shown, the cells of a table line joined by " | " (tests, accessibility).
    static QStringList lines(const LedgerAccount &account);

private:
    const std::shared_ptr<const QList<LedgerAccount>> *m_accounts;
};
