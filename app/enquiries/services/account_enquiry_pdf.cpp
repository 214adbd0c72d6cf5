/*
 * Builds the account enquiry's PDF documents and hands the rendered bytes on. contentOf snapshots
 * the transaction view into a Content: its selected rows, the trust-only flag and the summary
 * line. createPdf turns that into a page frame, the particulars lines and one table, whose columns
 * come from shownColumns and accountTable and whose rows come from rowOf. transactionDetailPdf
 * lays out a single row as label and value pairs. deliver prints or saves finished bytes, and
 * renderAndDeliver first renders a built document and drops the result if its owner has gone.
 */
#include "enquiries/services/account_enquiry_pdf.h"

#include "core/pdf/pdf_report.h"
#include "core/pdf/pdf_save.h"
#include "core/platform/platform.h"
#include "core/util/date_text.h"
#include "enquiries/services/account_enquiry_view.h"
#include "enquiries/services/enquiry_text.h"

#include <cmath>
#include <vector>

namespace account_enquiry_pdf {
namespace {

// Point size of the particulars lines and of every cell in the account table.
constexpr qreal kTextSize = 7;

// The amount columns, in order: which the trust-only view shows, and the row's amount.
struct AmountColumn {
    const char *heading;
    bool inTrustView;
    // A pointer to member, so rowOf and the sums loop read any column's amount as row.*amount; a
    // new amount column needs only a new entry in amountColumns().
    double AccountTransaction::*amount;
    bool summed; // debits and credits are summed; the balance is not
};

const std::vector<AmountColumn> &amountColumns()
{
    // Built once on first use and never changed, so the pointers that shownColumns hands out stay
    // valid. Its order is the table's column order and the index order of createPdf's sums.
    static const std::vector<AmountColumn> columns{
        {"Business\nDebit (R)", false, &AccountTransaction::businessDebit, true},
        {"Business\nCredit (R)", false, &AccountTransaction::businessCredit, true},
        {"Trust\nDebit (R)", true, &AccountTransaction::trustDebit, true},
        {"Trust\nCredit (R)", true, &AccountTransaction::trustCredit, true},
        {"Ledger\nBalance (R)", false, &AccountTransaction::balance, false},
    };
    return columns;
}

// In the trust-only view only entries with inTrustView pass, so five amount columns become two:
// Trust Debit and Trust Credit.
std::vector<const AmountColumn *> shownColumns(bool trustOnly)
{
    std::vector<const AmountColumn *> shown;
    for (const AmountColumn &c : amountColumns())
        if (!trustOnly || c.inTrustView)
            shown.push_back(&c);
    return shown;
}

bool hasTrustMoney(const AccountTransaction &row)
{
    // NaN or infinity counts as no money, so a row whose trust amounts are only non-finite or zero
    // is dropped from the Trust group.
    const auto money = [](double amount) { return std::isfinite(amount) && amount != 0; };
    return money(row.trustCredit) || money(row.trustDebit);
}

// Turns a sum kept in whole cents back into amount text.
QString centsText(qint64 cents)
{
    return Money::fromCents(cents).plain();
}

pdf::Line totalRule()
{
    return {0.6, pdf::ink::text()};
}

pdf::Table accountTable(const std::vector<const AmountColumn *> &shown, bool trustOnly)
{
    // Date and Type have fixed widths; the rest shares the free width by weight. In the full view
    // the weights are 2.6 + 1.1 + 5 × 1.4 = 10.7, so Description gets 2.6/10.7. In the trust view
    // they are 3.2 + 1.1 + 2 × 1.4 = 7.1, which gives the description more room.
    std::vector<pdf::Column> columns{{.width = 51}, {.width = 38}, {.weight = trustOnly ? 3.2 : 2.6}, {.weight = 1.1}};
    for (size_t i = 0; i < shown.size(); ++i)
        columns.push_back({.weight = 1.4, .align = Qt::AlignRight});
    pdf::Table table(std::move(columns));
    table.text = {.size = kTextSize};
    table.cellPadding = QMarginsF(2, 2, 2, 2);
    table.repeatHeading = true;

    pdf::TableRow heading{{"Date", "Type", "Description", "Reference"},
                          {.text = {.bold = true}, .ruleBelow = {0.5, pdf::ink::text()}}};
    for (const AmountColumn *c : shown)
        heading.cells.emplace_back(QString::fromUtf8(c->heading));
    table.heading = std::move(heading);
    return table;
}

pdf::TableRow rowOf(const AccountTransaction &row, const std::vector<const AmountColumn *> &shown)
{
    const QString code = row.typeCode();
    // Four text cells, then one per shown amount column in the same order, so the row has as many
    // cells as the table has columns.
    pdf::TableRow out{{documentDate(row.date), code, row.description, row.reference}};
    for (const AmountColumn *c : shown)
        out.cells.emplace_back(enquiry_text::plainAmount(row.*(c->amount)));
    // A server TOTAL row takes the same bold style between rules as the totals row that createPdf
    // computes.
    if (code == u"TOTAL")
        out.style = {.text = {.bold = true}, .ruleAbove = totalRule(), .ruleBelow = totalRule()};
    return out;
}

QString codesText(const QStringList &codes)
{
    if (codes.isEmpty())
        return QStringLiteral("All");
    // Sorted on a copy, so the order in which codes were picked does not change the summary line.
    QStringList sorted = codes;
    std::sort(sorted.begin(), sorted.end());
    return sorted.join(QStringLiteral(", "));
}

} // namespace

bool isTrustOnly(const transaction_list::TransactionList &list)
{
    // A chosen type code overrides the group, so the document keeps every column even when a trust
    // group is set.
    if (list.settings().typeCode)
        return false;
    const auto group = TransactionGroup(list.settings().group);
    return group == TransactionGroup::trust || group == TransactionGroup::trustReceipts ||
           group == TransactionGroup::trustDebit;
}

QList<AccountTransaction> selectRows(const transaction_list::TransactionList &list)
{
    QList<AccountTransaction> rows = list.filteredRows();
    // Only the Trust group itself filters here; Trust Receipts and Trust Debit keep the view's
    // rows as they are. With TOTAL rows removed, createPdf holds nothing back and adds its own
    // total whenever any row is counted.
    if (!list.settings().typeCode && TransactionGroup(list.settings().group) == TransactionGroup::trust)
        rows.removeIf([](const AccountTransaction &row) {
            const QString code = row.typeCode();
            return code == u"OPENING" || code == u"TOTAL" || !hasTrustMoney(row);
        });
    return rows;
}

QString summaryLine(const transaction_list::TransactionList &list)
{
    QStringList parts;
    if (isTrustOnly(list))
        parts << QStringLiteral("Group: ") + list.group().label;
    parts << QStringLiteral("Filter codes: ") + codesText(list.selectedCodes());
    // Ledger order has no direction, so ascending or descending is named only for the other sorts.
    if (list.settings().sort == int(TransactionSort::ledgerOrder))
        parts << QStringLiteral("Order: Ledger order");
    else
        parts << QStringLiteral("Order: %1 (%2)")
                     .arg(list.sort().label,
                          list.settings().ascending ? QStringLiteral("ascending") : QStringLiteral("descending"));
    // The test is on list.query(), but the text shown is the settings' search text, trimmed.
    if (!list.query().isEmpty())
        parts << QStringLiteral("Search: ") + list.settings().searchText.trimmed();
    return parts.join(QStringLiteral("  |  "));
}

Content contentOf(const transaction_list::TransactionList &list, const AccountEnquiryReport &report,
                  const QString &account, QDate start, QDate end)
{
    Content content;
    content.account = account;
    content.start = start;
    content.end = end;
    content.info = report.account;
    // The count before any filtering. createPdf uses it for "Rows shown: n of m" and to tell
    // whether the view left rows out.
    content.reportRows = report.transactions.size();
    // Held as a shared pointer to const, so copies of the Content share one list of rows.
    content.rows = std::make_shared<const QList<AccountTransaction>>(selectRows(list));
    content.trustOnly = isTrustOnly(list);
    content.summary = summaryLine(list);
    return content;
}

pdf::Document createPdf(const Content &content, const pdf::FontSet &fonts)
{
    // A Content with no rows pointer is treated as an empty view and gets the "No transactions"
    // text.
    const auto rows = content.rows ? content.rows : std::make_shared<const QList<AccountTransaction>>();
    const QString start = date_text::dayMonthYear(content.start);
    const QString end = date_text::dayMonthYear(content.end);

    pdf::Document doc;
    doc.pageSize = QPageSize(QPageSize::A4);
    doc.orientation = content.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    doc.margins = QMarginsF(28, 18, 28, 22);
    doc.info.title = QStringLiteral("Account Enquiry - ") + content.account;
    doc.info.author = content.lawFirm;
    doc.info.subject = start + QStringLiteral(" - ") + end;
    doc.fonts = fonts;

    const QString firm = content.lawFirm;
    const QString title = date_text::dayMonthYear(content.created.date()) + QStringLiteral(" - Account Enquiry ") +
                          start + QStringLiteral(" - ") + end;
    const pdf::Blocks accountLine{pdf::gap(2), pdf::text(QStringLiteral("Account: ") + content.account,
                                                         {.bold = true, .size = 9, .align = Qt::AlignHCenter})};
    // The lambda holds its own copies of the strings, so the page header does not depend on
    // content once doc is built.
    doc.header = [firm, title, accountLine](const pdf::PageInfo &page) {
        return pdf::reportHeader(firm, title, page, accountLine);
    };
    doc.footer = [](const pdf::PageInfo &page) { return pdf::reportFooter(page); };

    const pdf::TextStyle body{.size = kTextSize};
    doc.add(pdf::text(QStringLiteral("Parties: ") + content.info.party1 + QStringLiteral(" / ") + content.info.party2,
                      body));
    doc.add(pdf::gap(2));
    // Joined, not filled in: the server's texts may hold "%1".
    doc.add(pdf::text(QStringLiteral("Opened: ") + documentDate(content.info.openedDate) +
                          QStringLiteral("  |  Status: ") + content.info.active + QStringLiteral("  |  Rows shown: ") +
                          QString::number(rows->size()) + QStringLiteral(" of ") + QString::number(content.reportRows),
                      body));
    doc.add(pdf::gap(2));
    doc.add(pdf::text(content.summary, body));
    doc.add(pdf::gap(6));

    const std::vector<const AmountColumn *> shown = shownColumns(content.trustOnly);
    // Stays 0 for an empty view, so the last line then reads "Transactions: 0".
    qsizetype counted = 0;
    if (rows->isEmpty()) {
        doc.add(pdf::text(content.trustOnly ? QStringLiteral("No trust transactions in this view.")
                                            : QStringLiteral("No transactions in this view."),
                          body));
    } else {
        pdf::Table table = accountTable(shown, content.trustOnly);
        std::vector<qint64> sums(shown.size(), 0);
        // Server TOTAL rows wait here, so they print after the computed totals row.
        std::vector<pdf::TableRow> heldBack;
        for (const AccountTransaction &row : *rows) {
            const QString code = row.typeCode();
            if (code == u"TOTAL") {
                heldBack.push_back(rowOf(row, shown));
                continue;
            }
            table.addRow(rowOf(row, shown));
            // An OPENING row is drawn but adds nothing to counted or to the sums.
            if (code == u"OPENING")
                continue;
            ++counted;
            // The balance column has summed false, so its sum stays 0 and its totals cell is left
            // empty.
            for (size_t i = 0; i < shown.size(); ++i)
                if (shown[i]->summed)
                    enquiry_text::addCents(sums[i], row.*(shown[i]->amount));
        }
        // Example: a report of 40 rows shown whole, with a server TOTAL, gets no computed row.
        // Filtered to 12 rows, it gets "Totals" followed by the held-back server row. Both sizes
        // include OPENING and TOTAL rows.
        if (counted > 0 && (heldBack.empty() || rows->size() != content.reportRows)) {
            pdf::TableRow totals{{QString(), QString(),
                                  content.trustOnly ? QStringLiteral("Total") : QStringLiteral("Totals"), QString()},
                                 {.text = {.bold = true}, .ruleAbove = totalRule(), .ruleBelow = totalRule()}};
            for (size_t i = 0; i < shown.size(); ++i)
                totals.cells.emplace_back(shown[i]->summed ? centsText(sums[i]) : QString());
            table.addRow(std::move(totals));
        }
        for (pdf::TableRow &row : heldBack)
            table.addRow(std::move(row));
        doc.add(pdf::table(std::move(table)));
    }
    doc.add(pdf::gap(4));
    // counted leaves out OPENING and TOTAL rows, so it can be smaller than "Rows shown".
    doc.add(pdf::text(QStringLiteral("Transactions: %1").arg(counted), body));
    return doc;
}

QString fileName(const Content &content)
{
    // The request's millisecond timestamp keeps names apart when the same account and period are
    // exported more than once.
    return QStringLiteral("account_enquiry_") + enquiry_text::fileNamePart(content.account) + u'_' +
           date_text::compact(content.start) + u'_' + date_text::compact(content.end) + u'_' +
           QString::number(content.created.toMSecsSinceEpoch()) + QStringLiteral(".pdf");
}

pdf::Document transactionDetailPdf(const AccountTransaction &row, const pdf::FontSet &fonts)
{
    pdf::Document doc;
    doc.pageSize = QPageSize(QPageSize::A4);
    doc.orientation = QPageLayout::Portrait;
    // 72 points to the inch and 2.54 cm to the inch give about 56.7 points.
    const qreal twoCentimetres = 72.0 * 2 / 2.54;
    doc.margins = QMarginsF(twoCentimetres, twoCentimetres, twoCentimetres, twoCentimetres);
    doc.info.title = QStringLiteral("Transaction details ") + row.account;
    doc.fonts = fonts;

    doc.add(pdf::text(QStringLiteral("TRANSACTION DETAILS"), {.bold = true, .size = 17}));
    doc.add(pdf::gap(12));
    // The label column has a fixed width of 125 and bold text; the value column takes the rest of
    // the width.
    pdf::Table table({{.width = 125, .body = {.bold = true}}, {.weight = 1}});
    table.text = {.size = 10};
    table.cellPadding = QMarginsF(0, 4, 0, 4);
    const auto money = [](double amount) { return enquiry_text::plainAmount(amount); };
    const QList<std::pair<const char *, QString>> lines{
        {"Account", row.account},
        {"Date", account_enquiry_view::_displayDate(row.date)},
        {"Time", row.time},
        {"Type", row.type},
        {"Description", row.description},
        {"Reference", row.reference},
        {"Business Debit", money(row.businessDebit)},
        {"Business Credit", money(row.businessCredit)},
        {"Trust Debit", money(row.trustDebit)},
        {"Trust Credit", money(row.trustCredit)},
        {"Balance", money(row.balance)},
        {"Flags", row.flags},
        {"Kids", row.kids},
    };
    for (const auto &[label, value] : lines)
        table.addRow({{QString::fromUtf8(label), value}});
    doc.add(pdf::table(std::move(table)));
    return doc;
}

QString transactionFileName(const AccountTransaction &row)
{
    return QStringLiteral("transaction_") + enquiry_text::fileNamePart(row.account) + u'_' + QString::number(row.id) +
           QStringLiteral(".pdf");
}

QString documentDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A date that rearrangedDate recognises is returned in its rearranged form; any other text
    // only has its slashes changed to dashes.
    if (const auto rearranged = enquiry_text::rearrangedDate(trimmed, u'-'))
        return *rearranged;
    QString out = trimmed;
    return out.replace(u'/', u'-');
}

QCoro::Task<std::optional<QString>> deliver(Action action, QByteArray pdf, QString name, QString filterLabel)
{
    if (action == Action::print) {
        auto printing = platform::printPdfData(std::move(pdf), name);
        // The task is moved into co_await. A false result means no job was submitted, and that
        // gives none.
        const bool submitted = co_await std::move(printing);
        if (!submitted)
            co_return std::nullopt;
        co_return printSubmittedText();
    }
    pdf::SaveRequest request(name);
    request.filterLabel = filterLabel;
    auto saving = pdf::savePdf(std::move(pdf), request);
    const QString path = co_await std::move(saving);
    // An empty path is read as no file written, and gives none.
    if (path.isEmpty())
        co_return std::nullopt;
    co_return savedText(path);
}

QCoro::Task<std::optional<QString>> renderAndDeliver(std::function<pdf::Document()> build, Action action, QString name,
                                                     QString filterLabel, QPointer<QObject> owner)
{
    // build() runs here on the calling thread before any await; only rendering runs in the
    // background.
    auto rendering = pdf::renderAsync(build());
    QByteArray bytes = co_await std::move(rendering);
    // The QPointer becomes null once the owner is destroyed. It is checked after rendering, so no
    // dialog opens for a screen that has closed.
    if (!owner)
        co_return std::nullopt;
    auto delivering = deliver(action, std::move(bytes), std::move(name), std::move(filterLabel));
    co_return co_await std::move(delivering);
}

QString savedText(const QString &path)
{
    return QStringLiteral("PDF saved to ") + path;
}

QString printSubmittedText()
{
    return QStringLiteral("Print job submitted.");
}

QString failureText(Action action, const QString &reason)
{
    // The action picks the verb; the reason is appended as given.
    return (action == Action::save ? QStringLiteral("Unable to save PDF: ") : QStringLiteral("Unable to print PDF: ")) +
           reason;
}

QString transactionFailureText(const QString &reason)
{
    return QStringLiteral("Unable to export transaction: ") + reason;
}

} // namespace account_enquiry_pdf
