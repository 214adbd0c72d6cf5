#pragma once

// The cashbook table and summary of a cashbook screen: which columns the wide table (nine) and
// the narrow list (three) show, the rows made from a report page, the opening and totals rows,
// and the four summary figures.

#include "cashbooks/services/cashbook_records.h"
#include "core/ui/record_table.h"

#include <QFrame>

class QHBoxLayout;

namespace cashbook_table {

QList<ui::TableColumn> wideColumns();
QList<ui::TableColumn> narrowColumns();
// One record per transaction, in the report's order; "index" is the row's place in the report.
QList<ui::Record> records(const CashbookReport &report, bool narrow);
ui::PinnedRow openingRow(const CashbookReport &report, bool narrow);
ui::PinnedRow totalsRow(const CashbookReport &report, bool narrow);

} // namespace cashbook_table

// The four figures of the report: Opening Balance, Payments, Deposits and Closing Balance, each
// as "R " and the amount. Wide, cards side by side that wrap; narrow, one row of four equal cards
// with the shorter labels.
class CashbookSummary : public QFrame {
    Q_OBJECT
public:
    explicit CashbookSummary(QWidget *parent = nullptr);

    // None shows nothing.
    void setReport(const std::optional<CashbookReport> &report);
    void setNarrow(bool narrow);
    bool isNarrow() const { return m_narrow; }
    // The cards as shown: "Opening Balance" / "R 100.00" ... (tests).
    QList<QPair<QString, QString>> cards() const;

private:
    void rebuild();

    bool m_narrow = false;
    std::optional<CashbookReport> m_report;
};
