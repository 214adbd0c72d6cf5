/*
 * Turns one cashbook report page into what the screen's table and summary show. Wide and narrow
 * column lists name their cells by the same key constants that records(), openingRow() and
 * totalsRow() fill in, so every column finds its value under one shared key. Each amount is stored
 * as converted by cashbook_format::cents rather than as the raw double. CashbookSummary holds its
 * own copy of the report and the narrow flag, and throws away and rebuilds all four cards whenever
 * either changes.
 */
#include "cashbooks/cashbook_table.h"

#include "cashbooks/services/cashbook_format.h"
#include "core/ui/elided_label.h"
#include "core/ui/flow_layout.h"
#include "core/ui/style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace cashbook_table {
namespace {

// Keys shared by the column lists and the record builders below; changing one changes both sides
// together.
const QString kDate = QStringLiteral("date");
const QString kTime = QStringLiteral("time");
const QString kAccount = QStringLiteral("account");
const QString kDescription = QStringLiteral("description");
const QString kRefer = QStringLiteral("refer");
const QString kBank = QStringLiteral("bank");
const QString kPayments = QStringLiteral("payments");
const QString kDeposits = QStringLiteral("deposits");
const QString kBalance = QStringLiteral("balance");
const QString kAmount = QStringLiteral("amount");
// kTone holds a ui::CellTone stored as an int, read by the narrow Amount column through its
// toneKey; kIndex is in every record but no column shows it.
const QString kTone = QStringLiteral("tone");
const QString kIndex = QStringLiteral("index");

// The amount goes into the QVariant as converted by cashbook_format::cents, not as the double
// itself.
QVariant money(double amount)
{
    return QVariant::fromValue(cashbook_format::cents(amount));
}

} // namespace

// Nine columns whose weights add to 100 (8+7+9+24+10+7+11+11+13), so each weight acts as a share
// of the table width; only the last three use the Money format.
QList<ui::TableColumn> wideColumns()
{
    using ui::CellFormat;
    return {{.title = QStringLiteral("Date"), .key = kDate, .weight = 8},
            {.title = QStringLiteral("Time"), .key = kTime, .weight = 7},
            {.title = QStringLiteral("Account"), .key = kAccount, .weight = 9},
            {.title = QStringLiteral("Description"), .key = kDescription, .weight = 24},
            {.title = QStringLiteral("Refer"), .key = kRefer, .weight = 10},
            {.title = QStringLiteral("Bank"), .key = kBank, .weight = 7},
            {.title = QStringLiteral("Payments"), .key = kPayments, .format = CellFormat::Money, .weight = 11},
            {.title = QStringLiteral("Deposits"), .key = kDeposits, .format = CellFormat::Money, .weight = 11},
            {.title = QStringLiteral("Balance"),
             .key = kBalance,
             .format = CellFormat::Money,
             .weight = 13,
             .bodyWeight = ui::CellWeight::SemiBold}};
}

// Three columns whose weights also add to 100 (52+22+26); the date is shown as a sub-line under a
// description of up to two lines, and Amount takes its colour from the record's tone.
QList<ui::TableColumn> narrowColumns()
{
    using ui::CellFormat;
    return {
        {.title = QStringLiteral("Description"),
         .key = kDescription,
         .weight = 52,
         .maxLines = 2,
         .subKey = kDate,
         .placeholder = QStringLiteral("No description")},
        {.title = QStringLiteral("Amount"), .key = kAmount, .format = CellFormat::Rand, .weight = 22, .toneKey = kTone},
        {.title = QStringLiteral("Balance"),
         .key = kBalance,
         .format = CellFormat::Rand,
         .weight = 26,
         .bodyWeight = ui::CellWeight::Bold}};
}

// Only index, date, description and balance go into both layouts; narrow adds amount and tone,
// wide adds time, account, reference, bank, payments and deposits, so each record carries just the
// keys its own columns read.
QList<ui::Record> records(const CashbookReport &report, bool narrow)
{
    using namespace cashbook_format;
    QList<ui::Record> out;
    out.reserve(report.transactions.size());
    for (qsizetype i = 0; i < report.transactions.size(); ++i) {
        const CashbookTransaction &t = report.transactions[i];
        ui::Record r;
        r.insert(kIndex, int(i));
        r.insert(kDate, _displayDate(t.datum));
        r.insert(kDescription, t.besk);
        r.insert(kBalance, money(t.balance));
        if (narrow) {
            r.insert(kAmount, money(_mobileAmount(t)));
            // Deposits get the Success tone and anything else gets Danger, which sets the colour
            // of the single Amount figure.
            r.insert(kTone, int(isDeposit(t) ? ui::CellTone::Success : ui::CellTone::Danger));
        } else {
            r.insert(kTime, _displayTime(t.tyd));
            r.insert(kAccount, t.acno);
            r.insert(kRefer, t.ref);
            r.insert(kBank, t.bank);
            r.insert(kPayments, money(t.dt));
            r.insert(kDeposits, money(t.kt));
        }
        out.append(std::move(r));
    }
    return out;
}

// The opening row uses the report's start date and opening balance and is pinned above the rows
// with a light shade.
ui::PinnedRow openingRow(const CashbookReport &report, bool narrow)
{
    ui::Record r;
    // In narrow layout the date only feeds the description's sub-line, so leaving it out keeps
    // "Opening Balance" on a line of its own.
    if (!narrow)
        r.insert(kDate, cashbook_format::_displayDate(report.startDate));
    r.insert(kDescription, QStringLiteral("Opening Balance"));
    r.insert(kBalance, money(report.openingBalance));
    return {.values = r, .bold = true, .shade = ui::PinnedRow::Shade::Light, .name = QStringLiteral("openingRow")};
}

// The totals row shows the closing balance under Balance and the period's movement under the
// amount columns, pinned with a strong shade.
ui::PinnedRow totalsRow(const CashbookReport &report, bool narrow)
{
    ui::Record r;
    r.insert(kDescription, QStringLiteral("TOTAL"));
    r.insert(kBalance, money(report.closingBalance));
    if (narrow) {
        // Narrow has one Amount column, so the net is deposits less payments, taken after both are
        // converted: deposits 1500.00 and payments 400.25 give 1099.75.
        r.insert(kAmount, QVariant::fromValue(cashbook_format::cents(report.deposits) -
                                              cashbook_format::cents(report.payments)));
    } else {
        r.insert(kPayments, money(report.payments));
        r.insert(kDeposits, money(report.deposits));
    }
    return {.values = r, .bold = true, .shade = ui::PinnedRow::Shade::Strong, .name = QStringLiteral("totalsRow")};
}

} // namespace cashbook_table

// ---- summary

CashbookSummary::CashbookSummary(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("cashbookSummary"));
    // m_report is still empty here, so this first rebuild only hides the frame until a report
    // arrives.
    rebuild();
}

void CashbookSummary::setReport(const std::optional<CashbookReport> &report)
{
    m_report = report;
    // Rebuilds on every call, even when the report is unchanged.
    rebuild();
}

void CashbookSummary::setNarrow(bool narrow)
{
    // A repeated value returns early, so resizing without crossing the breakpoint does not rebuild
    // the cards.
    if (m_narrow == narrow)
        return;
    m_narrow = narrow;
    rebuild();
}

// Reads the figures back from the widgets rather than from m_report, so it reports what is
// actually displayed; a card without exactly two labels is skipped, and the caption comes before
// the value because it was created first.
QList<QPair<QString, QString>> CashbookSummary::cards() const
{
    QList<QPair<QString, QString>> out;
    for (QFrame *card : findChildren<QFrame *>(QStringLiteral("summaryCard"))) {
        const auto labels = card->findChildren<ui::ElidedLabel *>();
        if (labels.size() == 2)
            out.append({labels[0]->fullText(), labels[1]->fullText()});
    }
    return out;
}

void CashbookSummary::rebuild()
{
    // Removes the old cards and then the old layout; the layout must go too, because a widget
    // keeps only one layout and the new one made below would not be installed while the old one
    // remains.
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    delete layout();
    // With no report nothing is built and the frame stays hidden.
    if (!m_report) {
        setVisible(false);
        return;
    }
    setVisible(true);
    const QList<QPair<QString, double>> figures{
        {m_narrow ? QStringLiteral("Opening") : QStringLiteral("Opening Balance"), m_report->openingBalance},
        {QStringLiteral("Payments"), m_report->payments},
        {QStringLiteral("Deposits"), m_report->deposits},
        {m_narrow ? QStringLiteral("Closing") : QStringLiteral("Closing Balance"), m_report->closingBalance}};

    QLayout *layout = nullptr;
    // Narrow puts all four cards in one row; with an Ignored horizontal policy and a stretch of 1
    // each they share the width equally whatever their text, while wide cards are fixed at 200 px
    // and wrap in a flow layout with 10 px gaps.
    if (m_narrow) {
        auto *row = new QHBoxLayout(this);
        row->setSpacing(6);
        layout = row;
    } else {
        layout = new ui::FlowLayout(this, 10, 10);
    }
    layout->setContentsMargins(m_narrow ? 8 : 16, 4, m_narrow ? 8 : 16, 4);
    for (const auto &[label, amount] : figures) {
        auto *card = new QFrame(this);
        card->setObjectName(QStringLiteral("summaryCard"));
        ui::setStyleProperty(card, "compact", m_narrow);
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(m_narrow ? 8 : 14, 6, m_narrow ? 8 : 14, 6);
        column->setSpacing(2);
        auto *caption = new ui::ElidedLabel(1, card);
        caption->setFullText(label);
        ui::setRole(caption, m_narrow ? "detail" : "muted");
        auto *value = new ui::ElidedLabel(1, card);
        value->setObjectName(QStringLiteral("summaryValue"));
        value->setFullText(QStringLiteral("R ") + cashbook_format::_money(amount));
        ui::setStyleProperty(value, "compact", m_narrow);
        column->addWidget(caption);
        column->addWidget(value);
        if (m_narrow) {
            card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            static_cast<QHBoxLayout *>(layout)->addWidget(card, 1);
        } else {
            card->setFixedWidth(200);
            layout->addWidget(card);
        }
    }
}
