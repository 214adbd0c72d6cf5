#pragma once

// The rows of the balances listing for one page of a loaded report: the table's columns and
// records (a group gap before every account that opens a Z group, the grand total row on the
// last page) and the painter of the narrow window's cards. Amounts are written with two
// decimals and no grouping; the running balance is green above 0, red below and grey at 0 (on
// the trial balance with a rising, flat or falling mark before it).
//
//   const balances_rows::Page page = balances_rows::page(*loaded, state.pageRange(), state.page(), state.isLastPage());
//   table->setColumns(balances_rows::columns(settings, loaded->accountType));
//   table->setRecords(balances_rows::records(page, settings));

#include "core/ui/card_list.h"
#include "core/ui/table_columns.h"
#include "enquiries/services/balances_listing.h"

#include <QList>
#include <QString>
#include <memory>

namespace balances_rows {

// One place of the page: a group gap, an account (its position in the report), nothing to show,
// or the grand total.
struct Slot {
    enum class Kind { Gap, Account, None, GrandTotal };
    Kind kind = Kind::Account;
    qsizetype index = -1;
};

struct Page {
    std::shared_ptr<const LoadedBalances> loaded;
    int number = 1;
    QList<Slot> places; // the accounts with their gaps; the grand total last on the last page
};

// The places of a page [begin, end) of the report.
Page page(std::shared_ptr<const LoadedBalances> loaded, std::pair<qsizetype, qsizetype> range, int number,
          bool lastPage);

// The balances enquiry's listing (the row amount of the account type, one amount column), or
// the trial balance's (business, trust and balance).
bool isEnquiry(const BalancesListingSettings &settings);

// The table: its columns, the least width it takes, and its rows (the body only; gaps are empty
// rows) with the grand total row below on the last page.
QList<ui::TableColumn> columns(const BalancesListingSettings &settings, const QString &accountType);
int tableWidth(const BalancesListingSettings &settings);
QList<ui::Record> records(const Page &page, const BalancesListingSettings &settings);
QList<ui::PinnedRow> grandTotal(const Page &page, const BalancesListingSettings &settings);

// "1234.50", "-0.01"
QString amount(double value);
QString amount(Money value);
// The trial balance's mark before a running balance: rising, flat or falling.
QString trend(Money value);

// The cards of the narrow window.
class CardPainter final : public ui::CardPainter {
public:
    CardPainter(const BalancesListingSettings &settings, const Page *page) : m_settings(settings), m_page(page) {}

    int height(int row, int width) const override;
    void paint(QPainter *painter, const QRect &rect, int row) const override;
    bool activates(int row) const override;
    bool isHeading(int row) const override;
    // What a card says, line by line (tests, accessibility).
    QString text(int row) const;

private:
    const BalancesListingSettings &m_settings;
    const Page *m_page;
};

} // namespace balances_rows
