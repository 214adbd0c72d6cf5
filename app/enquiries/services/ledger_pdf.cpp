/*
 * Builds the ledger accounts report as a pdf::Document. Each page carries a header with the firm
 * and a title line made of the print date and the period, plus a footer. The body holds one
 * section per account, with a gap between sections. Each section stacks the particulars, the two
 * balances side by side, and three separate tables: headings, posting lines and totals. All tables
 * in a document share one ColumnGroup, so their eight columns line up across every account.
 * Amounts go through ledger_accounts::money and dates through displayDate.
 */
#include "enquiries/services/ledger_pdf.h"

#include "core/pdf/pdf_ink.h"
#include "core/pdf/pdf_report.h"

namespace ledger_pdf {
namespace {

// Point size of every table cell's text.
constexpr qreal kCell = 10;

// The eight columns by their shares of 125. A date or an amount is never split over two lines:
// its column is as wide as the widest it holds anywhere in the document (the shares when they
// are enough). The description keeps room for some 20 characters a line and the reference for
// some 7; when the figures leave less, the table's text is made smaller.
std::vector<pdf::Column> ledgerColumns()
{
    const Qt::Alignment right = Qt::AlignRight;
    // In order: date, description, reference, then business debit, business credit, trust debit,
    // trust credit and trust balance, the last five right-aligned; 11+42+11+4×12+13 makes the 125.
    return {{.weight = 11, .fit = true},
            {.weight = 42, .minWidth = 124},
            {.weight = 11, .minWidth = 46},
            {.weight = 12, .align = right, .fit = true},
            {.weight = 12, .align = right, .fit = true},
            {.weight = 12, .align = right, .fit = true},
            {.weight = 12, .align = right, .fit = true},
            {.weight = 13, .align = right, .fit = true}};
}

// Every table of the document (each account's headings, lines and totals) lines up in `group`.
pdf::Table ledgerTable(const std::shared_ptr<const pdf::ColumnGroup> &group)
{
    pdf::Table table(ledgerColumns());
    // Cell text may wrap to at most three lines.
    table.text = {.size = kCell, .maxLines = 3};
    table.cellPadding = QMarginsF(2, 0, 2, 0);
    // Headings are a table of their own at the top of each section, so no table repeats a heading
    // row on a new page.
    table.repeatHeading = false;
    table.group = group;
    return table;
}

// A bold 10.5 pt line from detailText; party2 is appended to every detail line.
pdf::Block detailLine(const QString &label, const QString &value, const QString &party2)
{
    return pdf::text(detailText(label, value, party2), {.bold = true, .size = 10.5});
}

// _pdfAccountSection
pdf::Blocks accountSection(const LedgerAccount &a, const std::shared_ptr<const pdf::ColumnGroup> &group)
{
    using ledger_accounts::money;
    pdf::Blocks out;
    // Particulars come first: the account number and client's name always, then Parties and Income
    // account only when they are non-blank after trimming, each followed by a 2 pt gap.
    out.push_back(pdf::text(QStringLiteral("Account number: ") + a.accountNumber, {.bold = true, .size = 9}));
    out.push_back(pdf::gap(2));
    out.push_back(detailLine(QStringLiteral("Client's Name"), a.name, a.party2));
    out.push_back(pdf::gap(2));
    if (!a.party1.trimmed().isEmpty()) {
        out.push_back(detailLine(QStringLiteral("Parties"), a.party1, a.party2));
        out.push_back(pdf::gap(2));
    }
    if (!a.incomeAccount.trimmed().isEmpty()) {
        out.push_back(detailLine(QStringLiteral("Income account"), a.incomeAccount, a.party2));
        out.push_back(pdf::gap(2));
    }
    out.push_back(pdf::gap(2));
    const pdf::TextStyle balanceStyle{.bold = true, .size = 8.5};
    // The business and trust balances share one line in two columns.
    out.push_back(pdf::columns(
        {pdf::Part{.blocks = {pdf::text(QStringLiteral("Bus Bal: R ") + money(a.businessBalance), balanceStyle)}},
         pdf::Part{.blocks = {pdf::text(QStringLiteral("Tst Bal: R ") + money(a.trustBalance), balanceStyle)}}}));
    out.push_back(pdf::gap(1));
    // Drawn in the paper ink, unlike the default-ink rules below.
    out.push_back(pdf::rule(0.6, pdf::ink::paper()));
    out.push_back(pdf::gap(1));

    // _pdfTransactionHeader
    pdf::Table heading = ledgerTable(group);
    // A separate table in the same group, so the labels line up with the posting lines and totals
    // below.
    heading.addRow({{"Date", "Description", "Refer", "Bus-Dr", "Bus-Cr", "Tst-Dr", "Tst-Cr", "TST-BAL"},
                    {.padTop = 1, .padBottom = 1}});
    out.push_back(pdf::table(std::move(heading)));
    out.push_back(pdf::gap(1));
    out.push_back(pdf::rule(0.6));

    // _pdfTransactionRow
    if (a.transactions.isEmpty()) {
        out.push_back(pdf::gap(1));
        out.push_back(pdf::text(QStringLiteral("No transactions."), {.size = 8}));
        out.push_back(pdf::gap(1));
    } else {
        pdf::Table lines = ledgerTable(group);
        // One row of eight cells per posting; every amount is printed, a zero as "0,00".
        for (const LedgerTransaction &t : a.transactions)
            lines.addRow({{t.date, t.description, t.reference, money(t.businessDebit), money(t.businessCredit),
                           money(t.trustDebit), money(t.trustCredit), money(t.trustBalance)},
                          {.padTop = 1, .padBottom = 1}});
        out.push_back(pdf::table(std::move(lines)));
    }
    out.push_back(pdf::gap(1));
    out.push_back(pdf::rule(0.6));

    // _pdfTotals
    pdf::Table totals = ledgerTable(group);
    const pdf::CellStyle bold{.bold = true};
    // The date and reference cells are empty and the description cell says Totals; the last column
    // repeats the account's trust balance rather than a sum of the lines.
    totals.addRow(
        {{QString(), pdf::Cell(QStringLiteral("Totals"), bold), QString(), pdf::Cell(money(a.businessDebitTotal), bold),
          pdf::Cell(money(a.businessCreditTotal), bold), pdf::Cell(money(a.trustDebitTotal), bold),
          pdf::Cell(money(a.trustCreditTotal), bold), pdf::Cell(money(a.trustBalance), bold)},
         {.padTop = 4, .padBottom = 4}});
    out.push_back(pdf::table(std::move(totals)));
    out.push_back(pdf::gap(1));
    out.push_back(pdf::rule(0.6));
    return out;
}

} // namespace

QString detailText(const QString &label, const QString &value, const QString &party2)
{
    // ("Client's Name", "A Client", "B Party") gives "Client's Name: A Client B Party ** Case
    // description"; an empty party2 still leaves the space before the asterisks.
    return label + QStringLiteral(": ") + value + u' ' + party2 + QStringLiteral(" ** Case description");
}

pdf::Document createPdf(const Content &content, const pdf::FontSet &fonts)
{
    using ledger_accounts::displayDate;
    pdf::Document doc;
    doc.pageSize = QPageSize(QPageSize::A4);
    // Only the orientation depends on the content; the size and margins are fixed.
    doc.orientation = content.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    doc.margins = QMarginsF(28, 18, 28, 22);
    doc.info.title = QStringLiteral("Ledger Accounts");
    doc.info.author = content.lawFirm;
    doc.fonts = fonts;

    const QString firm = content.lawFirm;
    // A print date of 15-12-2026 and a period of 14-09-2026 to 13-12-2026 give "15-12-2026 -
    // LEDGER ACCOUNTS 14-09-2026 - 13-12-2026".
    const QString title = displayDate(content.today) + QStringLiteral(" - LEDGER ACCOUNTS ") +
                          displayDate(content.start) + QStringLiteral(" - ") + displayDate(content.end);
    // The firm and title are captured by value, so the header needs nothing from content once
    // createPdf returns.
    doc.header = [firm, title](const pdf::PageInfo &page) { return pdf::reportHeader(firm, title, page); };
    doc.footer = [](const pdf::PageInfo &page) { return pdf::reportFooter(page); };

    // A null account list gives a document with only its header and footer.
    if (!content.accounts)
        return doc;
    // Made once here and passed to every section, so column widths are settled across all accounts
    // of this document; another document gets its own group.
    const std::shared_ptr<const pdf::ColumnGroup> group = pdf::columnGroup();
    for (qsizetype i = 0; i < content.accounts->size(); ++i) {
        // A 7 pt gap between accounts, none before the first.
        if (i > 0)
            doc.add(pdf::gap(7));
        doc.add(accountSection(content.accounts->at(i), group));
    }
    return doc;
}

QString fileName(QDate end, bool landscape)
{
    // The end date is written yyyyMMdd through apiDate.
    return QStringLiteral("Ledger Accounts ") + ledger_accounts::apiDate(end) + u' ' +
           (landscape ? QStringLiteral("Horizontal") : QStringLiteral("Vertical")) + QStringLiteral(".pdf");
}

QString savedText(bool landscape)
{
    return QStringLiteral("The ") + (landscape ? QStringLiteral("horizontal") : QStringLiteral("vertical")) +
           QStringLiteral(" A4 ledger accounts PDF has been saved successfully.");
}

} // namespace ledger_pdf
