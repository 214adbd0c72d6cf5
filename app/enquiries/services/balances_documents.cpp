/*
 * Lays out the two PDF documents and the text report from a LoadedBalances. Both PDFs start from
 * frame(), then add a one-row titles table and a rule, then add the account rows segment by
 * segment. segmentEnds() cuts the accounts where a Z group opens, and each segment becomes its own
 * table whose rows are made on demand from the shared report. Between segments the balances PDF
 * puts a double short rule, while the trial balance puts the first three summary lines. Both
 * documents end with the report's account and transaction counts. Amounts are rounded to cents
 * through balances::cents before formatting.
 */
#include "enquiries/services/balances_documents.h"

#include "core/pdf/pdf_ink.h"
#include "core/pdf/pdf_report.h"
#include "core/util/date_text.h"

#include <QStringList>

namespace balances_documents {
namespace {

// A short rule: 8.4 cm long at the right edge of the body.
constexpr qreal kShortRule = 238.11;
constexpr qreal kMargin = 10;

pdf::Block shortRule()
{
    // The weight-1 empty part takes all the width the fixed-width rule leaves, which pushes the
    // rule to the right edge.
    return pdf::columns(
        {pdf::Part{.weight = 1}, pdf::Part{.blocks = {pdf::rule(0.5, pdf::ink::text(), 1)}, .width = kShortRule}});
}

qreal cellSize(const Content &content)
{
    return content.landscape ? 9 : 8;
}

// The page format, frame and metadata shared by both documents.
pdf::Document frame(const Content &content, const pdf::FontSet &fonts)
{
    pdf::Document doc;
    doc.pageSize = QPageSize(QPageSize::A4);
    doc.orientation = content.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    doc.margins = QMarginsF(kMargin, kMargin, kMargin, kMargin);
    doc.info.title = QStringLiteral("Trial Balance");
    doc.info.author = content.lawFirm;
    doc.fonts = fonts;
    const QString firm = content.lawFirm;
    // The title is the print date as date_text::dayMonthYear writes it, then " - TRIAL BALANCE ",
    // then the edate text as the server sent it. The balances enquiry's document carries this same
    // title. With no report, the title ends in the trailing blank.
    const QString title = date_text::dayMonthYear(content.today) + QStringLiteral(" - TRIAL BALANCE ") +
                          (content.loaded ? content.loaded->report.edate : QString());
    // The lambdas capture copies of the strings, so they can be called for each page after frame()
    // has returned.
    doc.header = [firm, title](const pdf::PageInfo &page) { return pdf::reportHeader(firm, title, page); };
    doc.footer = [](const pdf::PageInfo &page) { return pdf::reportFooter(page); };
    return doc;
}

pdf::Table tableOf(std::vector<pdf::Column> columns, qreal size)
{
    pdf::Table table(std::move(columns));
    table.text = {.size = size, .maxLines = 3};
    table.cellPadding = QMarginsF(2, 0, 2, 0);
    // The column titles are a separate table added once at the top, so the account tables repeat
    // no heading on later pages.
    table.repeatHeading = false;
    return table;
}

pdf::RowStyle titleStyle()
{
    return {.text = {.bold = true, .vAlign = Qt::AlignVCenter}, .padTop = 1, .padBottom = 1};
}

pdf::RowStyle accountStyle()
{
    return {.text = {.vAlign = Qt::AlignTop}, .padTop = 1, .padBottom = 1};
}

// The positions where a Z group opens, then the report's end: the account rows run in segments
// between them.
QList<qsizetype> segmentEnds(const QList<BalanceAccount> &accounts)
{
    // The loop starts at 1 because a Z group at index 0 needs no cut: callers test begin itself
    // for it. Example: accounts A1, B2, Z1, Z2 give ends {2, 4}, so the segments are [0,2) and
    // [2,4).
    QList<qsizetype> ends;
    for (qsizetype i = 1; i < accounts.size(); ++i)
        if (balances_listing::isFirstZAccount(accounts, i))
            ends.append(i);
    ends.append(accounts.size());
    return ends;
}

// The account rows [begin, end) of a report as one table made row by row.
template <typename MakeRow>
pdf::Block accountRows(std::vector<pdf::Column> columns, qreal size, qsizetype begin, qsizetype end, MakeRow makeRow)
{
    pdf::Table table = tableOf(std::move(columns), size);
    // The table asks for rows by index within the segment, so the lambda adds begin back to reach
    // the report's account.
    table.setRowSource(end - begin, [begin, makeRow](qsizetype i) { return makeRow(begin + i); });
    return pdf::table(std::move(table));
}

QString accountsLine(const BalancesAccountsReport &report)
{
    // These are the report's own counts from the server, not the number of rows listed.
    return QStringLiteral("Accounts: %1    Transactions: %2").arg(report.accountCount).arg(report.transactionCount);
}

// ---- the balances enquiry ----

std::vector<pdf::Column> balancesColumns()
{
    return {{.weight = 6},
            {.weight = 13},
            {.weight = 40},
            {.weight = 18, .align = Qt::AlignRight},
            {.weight = 20, .align = Qt::AlignRight}};
}

// ---- the trial balance ----

std::vector<pdf::Column> trialColumns()
{
    return {{.weight = 13},
            {.weight = 40},
            {.weight = 16, .align = Qt::AlignRight},
            {.weight = 16, .align = Qt::AlignRight},
            {.weight = 20, .align = Qt::AlignRight}};
}

// _pdfTrialBalanceSummaryRow: the label and the three figures of lines [first, last].
pdf::Block summaryRows(const BalancesSummary &summary, qreal size, int first, int last)
{
    pdf::Table table = tableOf({{.weight = 50},
                                {.weight = 17, .align = Qt::AlignRight},
                                {.weight = 17, .align = Qt::AlignRight},
                                {.weight = 17, .align = Qt::AlignRight}},
                               size);
    const QList<BalanceSummaryItem> lines = summary.lines();
    const QStringList labels = summaryLabels();
    for (int i = first; i <= last; ++i) {
        const BalanceSummaryItem &line = lines.at(i);
        const bool bold = i == lines.size() - 1;
        table.addRow({{labels.at(i), _pdfMoney(line.business), _pdfMoney(line.trust), _pdfMoney(line.balance)},
                      {.text = {.bold = bold, .vAlign = Qt::AlignVCenter}, .padTop = 1, .padBottom = 1}});
    }
    return pdf::table(std::move(table));
}

} // namespace

QString _pdfMoney(double amount)
{
    // Goes through Money so that row figures and running totals (already Money) format the same
    // way; a figure that balances::cents cannot take prints as zero.
    return balances::cents(amount).grouped();
}

QStringList summaryLabels()
{
    // Same order as BalancesSummary::lines(). summaryRows indexes both lists with the same i, so
    // they must keep their seven entries in step.
    return {QStringLiteral("A-Y ACCOUNTS"),
            QStringLiteral("CASHBOOK"),
            QStringLiteral("DIFFERENCE A-Y ACCOUNTS / CASHBOOK"),
            QStringLiteral("Z ACCOUNTS"),
            QStringLiteral("CASHBOOK FINAL"),
            QStringLiteral("FINAL DIFFERENCE"),
            QStringLiteral("TRIAL BALANCE")};
}

pdf::Document balancesPdf(const Content &content, const pdf::FontSet &fonts)
{
    pdf::Document doc = frame(content, fonts);
    const qreal size = cellSize(content);
    // Without a report, an empty LoadedBalances is used, so the document has titles, no account
    // rows and zero counts.
    const auto loaded = content.loaded ? content.loaded : std::make_shared<const LoadedBalances>();
    const QString amountTitle =
        loaded->accountType == u"trust" ? QStringLiteral("Trust Balance") : QStringLiteral("Business Balance");

    pdf::Table titles = tableOf(balancesColumns(), size);
    titles.addRow({{"No.", "Account", "Parties", amountTitle, "Running Balance"}, titleStyle()});
    doc.add(pdf::table(std::move(titles))).add(pdf::rule(0.5));

    const auto row = [loaded](qsizetype i) {
        const BalanceAccount &a = loaded->report.accounts.at(i);
        // Numbering runs from 1 over the whole report, not per listing page. The amount is the
        // loaded row amount, and the last column is its running sum from LoadedBalances.
        return pdf::TableRow{{QString::number(i + 1), a.acno, a.parties, _pdfMoney(loaded->rowAmount(i)),
                              loaded->runningAt(i).grouped()},
                             accountStyle()};
    };
    qsizetype begin = 0;
    for (const qsizetype end : segmentEnds(loaded->report.accounts)) {
        // The double rule opens each Z group, including one that starts the report at index 0.
        if (balances_listing::isFirstZAccount(loaded->report.accounts, begin))
            doc.add(pdf::gap(10)).add(shortRule()).add(pdf::gap(2)).add(shortRule()).add(pdf::gap(10));
        // A segment is empty only when the report has no accounts, since segmentEnds then returns
        // {0}.
        if (end > begin)
            doc.add(accountRows(balancesColumns(), size, begin, end, row));
        begin = end;
    }

    doc.add(pdf::gap(10)).add(shortRule()).add(pdf::gap(2));
    doc.add(pdf::text(accountsLine(loaded->report), {.size = 7}));
    return doc;
}

pdf::Document trialBalancePdf(const Content &content, const pdf::FontSet &fonts)
{
    pdf::Document doc = frame(content, fonts);
    const qreal size = cellSize(content);
    const auto loaded = content.loaded ? content.loaded : std::make_shared<const LoadedBalances>();
    const BalancesSummary &summary = loaded->report.summary;

    pdf::Table titles = tableOf(trialColumns(), size);
    titles.addRow({{"Account", "Parties", "Business", "Trust", "Balance"}, titleStyle()});
    doc.add(pdf::table(std::move(titles))).add(pdf::rule(0.5));

    // The fifth column carries the running total of "balance", not the account's own.
    const auto row = [loaded](qsizetype i) {
        const BalanceAccount &a = loaded->report.accounts.at(i);
        return pdf::TableRow{{a.acno, a.parties, _pdfMoney(a.businessBalance), _pdfMoney(a.trustBalance),
                              loaded->runningAt(i).grouped()},
                             accountStyle()};
    };
    qsizetype begin = 0;
    for (const qsizetype end : segmentEnds(loaded->report.accounts)) {
        if (balances_listing::isFirstZAccount(loaded->report.accounts, begin))
            doc.add(pdf::gap(10))
                .add(shortRule())
                .add(pdf::gap(2))
                .add(summaryRows(summary, size, 0, 2))
                .add(shortRule())
                .add(pdf::gap(10));
        if (end > begin)
            doc.add(accountRows(trialColumns(), size, begin, end, row));
        begin = end;
    }

    doc.add(pdf::gap(10)).add(shortRule()).add(pdf::gap(2));
    // The full seven-line summary closes the document, followed by a short rule and a full-width
    // 0.6 rule.
    doc.add(summaryRows(summary, size, 0, 6));
    doc.add(shortRule()).add(pdf::gap(1)).add(pdf::gap(1)).add(pdf::rule(0.6)).add(pdf::gap(4));
    doc.add(pdf::text(accountsLine(loaded->report), {.size = 7}));
    return doc;
}

QString fileName(QDate edate, const QString &orientationWord)
{
    // For example, edate 5 March 2024 with "Horizontal" gives "Trial Balance 20240305
    // Horizontal.pdf". Both documents are named Trial Balance.
    return QStringLiteral("Trial Balance ") + balances_listing::edateText(edate) + u' ' + orientationWord +
           QStringLiteral(".pdf");
}

QString printJobName(QDate edate)
{
    return QStringLiteral("trial_balance_") + balances_listing::edateText(edate) + QStringLiteral(".pdf");
}

QString textReport(const LoadedBalances &loaded)
{
    const BalancesAccountsReport &report = loaded.report;
    // Amounts are written with two decimals and no grouping, the plain counterpart of _pdfMoney.
    const auto plain = [](double amount) { return balances::cents(amount).plain(); };
    QString out;
    const auto line = [&out](const QString &text) {
        out += text;
        out += u'\n';
    };
    line(QStringLiteral("TRIAL BALANCE"));
    line(QStringLiteral("TYPE: ") + loaded.accountType.toUpper());
    line(QStringLiteral("EDATE: ") + report.edate);
    line(QStringLiteral("ACCOUNTS: ") + QString::number(report.accountCount));
    line(QStringLiteral("TRANSACTIONS: ") + QString::number(report.transactionCount));
    line(QString());
    line(QStringLiteral("TRIAL BALANCE SUMMARY"));
    // These labels are shorter than summaryLabels() and end in a colon for the text lines; both
    // lists must stay in the order of lines().
    static const QStringList labels{QStringLiteral("A-Y ACCOUNTS: "),   QStringLiteral("CASHBOOK: "),
                                    QStringLiteral("A-Y DIFFERENCE: "), QStringLiteral("Z ACCOUNTS: "),
                                    QStringLiteral("CASHBOOK FINAL: "), QStringLiteral("FINAL DIFFERENCE: "),
                                    QStringLiteral("TRIAL BALANCE: ")};
    const QList<BalanceSummaryItem> lines = report.summary.lines();
    for (qsizetype i = 0; i < lines.size(); ++i)
        line(labels.at(i) + plain(lines.at(i).business) + QStringLiteral(" | ") + plain(lines.at(i).trust) +
             QStringLiteral(" | ") + plain(lines.at(i).balance));
    line(QString());
    line(QStringLiteral("Account | Parties | Business | Trust | Balance"));
    // A row of 74 hyphens under the column names.
    line(QString(74, u'-'));
    for (qsizetype i = 0; i < report.accounts.size(); ++i) {
        const BalanceAccount &a = report.accounts.at(i);
        // The previous line already ends in a line feed, so this leaves three blank lines before
        // each Z group's first account.
        if (balances_listing::isFirstZAccount(report.accounts, i))
            out += QStringLiteral("\n\n\n");
        // Each account line carries six fields: after the account's own balance comes its running
        // total from LoadedBalances.
        line(QStringList{a.acno, a.parties, plain(a.businessBalance), plain(a.trustBalance), plain(a.balance),
                         loaded.runningAt(i).plain()}
                 .join(QStringLiteral(" | ")));
    }
    return out;
}

} // namespace balances_documents
