// The balances documents read back with poppler: the balances enquiry's PDF and the trial
// balance PDF (every account of the report in order, running totals, the Z-group marks, the
// summary lines, page format and type size by orientation, the Courier frame), their file and
// print job names, and the trial balance's text report.

#include "enquiries/services/balances_documents.h"

#include "core/pdf/pdf_fonts.h"

#include <QDebug>
#include <QTest>
#include <memory>
#include <poppler-qt6.h>

namespace {

// Parses the reply text, builds the report from it and loads it for the given type under the trial
// balance or the balances enquiry settings. The Edate is fixed at 2024-03-05, which the PDF
// headers and the text report read back as 20240305.
std::shared_ptr<const LoadedBalances> loadedOf(const char *replyJson, const QString &type, bool trialBalance)
{
    const BalancesListingSettings &settings =
        trialBalance ? BalancesListingSettings::trialBalance() : BalancesListingSettings::balancesEnquiry();
    return balances_listing::loaded(BalancesAccountsReport::fromJson(*json::parse(QByteArray(replyJson))), type,
                                    QDate(2024, 3, 5), settings);
}

// `count` accounts P0001 ... each with business 1, trust 2 and balance 3.
std::shared_ptr<const LoadedBalances> manyAccounts(int count, const QString &type, bool trialBalance)
{
    // Account numbers are padded to four digits, so i = 7 gives P0007 and i = 151 gives P0151.
    // Each one can then be searched for in the extracted text without one number matching inside
    // another.
    ordered_json accounts = ordered_json::array();
    for (int i = 1; i <= count; ++i)
        accounts.push_back({{"acno", QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')).toStdString()},
                            {"par1", "Party"},
                            {"business_balance", 1},
                            {"trust_balance", 2},
                            {"balance", 3}});
    // The reply carries no summary block; account_count follows `count`, and transaction_count is
    // always 9.
    const ordered_json reply{{"success", true},
                             {"edate", "20240305"},
                             {"account_count", count},
                             {"transaction_count", 9},
                             {"accounts", accounts}};
    // The reply goes through text and back through loadedOf, so it is read by the same parser as
    // kTrial.
    return loadedOf(json::dump(reply).toUtf8().constData(), type, trialBalance);
}

// Returns null both for data poppler cannot open and for a locked document, so one QVERIFY on the
// result covers both cases.
std::unique_ptr<Poppler::Document> load(const QByteArray &pdf)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    return doc && !doc->isLocked() ? std::move(doc) : nullptr;
}

// A null QRectF asks poppler for the whole page's text. A newline separates the pages, so a part
// searched for cannot run across a page break.
QString allText(const Poppler::Document &doc)
{
    QString text;
    for (int p = 0; p < doc.numPages(); ++p)
        text += doc.page(p)->text(QRectF()) + u'\n';
    return text;
}

// The texts occur in this order (each after the one before); the first missing one otherwise.
QString missingInOrder(const QString &text, const QStringList &parts)
{
    // `at` moves to just past the end of each match, so every part must begin after the previous
    // one ends. A short part such as "1" still matches its first occurrence after the cursor,
    // wherever that falls.
    qsizetype at = 0;
    for (const QString &part : parts) {
        const qsizetype found = text.indexOf(part, at);
        if (found < 0)
            return part;
        at = found + part.size();
    }
    return {};
}

// The height of the first word box with this text on the page.
qreal boxHeight(const Poppler::Document &doc, const QString &word)
{
    // Only the first page is searched, and a box must equal the word exactly. The result is 0 when
    // no box matches, which callers must allow for (balancesPdf checks small > 0).
    for (const std::unique_ptr<Poppler::TextBox> &box : doc.page(0)->textList())
        if (box->text() == word)
            return box->boundingBox().height();
    return 0;
}

// "Accounts: 4    Transactions: 9" in 7-point Courier: four blanks between the two counts
// (poppler gives the words; the gap between them shows the blanks).
bool countsLine(const Poppler::Document &doc)
{
    // The counts line is looked for on the last page, where it ends the document.
    const int last = doc.numPages() - 1;
    QRectF accounts;
    QRectF transactions;
    for (const std::unique_ptr<Poppler::TextBox> &box : doc.page(last)->textList()) {
        if (box->text() == QStringLiteral("Accounts:"))
            accounts = box->boundingBox();
        if (box->text() == QStringLiteral("Transactions:"))
            transactions = box->boundingBox();
    }
    // Courier glyphs are 600/1000 em wide, so one character at 7 points advances 4.2 points. The
    // six characters " 4    " should therefore leave a gap of 25.2 points, with a tolerance of
    // half a character (2.1).
    const qreal advance = 0.6 * 7; // one Courier character at 7 points
    // " 4    " stands between the two words.
    const qreal gap = transactions.left() - accounts.right();
    // If "Transactions:" is missing, its box stays null and the gap comes out negative, so the
    // check fails. The boxes and the gap are logged to show why.
    if (accounts.isNull() || qAbs(gap - 6 * advance) > advance / 2)
        qWarning() << "counts line" << accounts << transactions << gap;
    // The height check confirms the 7-point size, allowing 2 points for the extra height poppler's
    // box puts around the glyphs.
    return !accounts.isNull() && qAbs(gap - 6 * advance) <= advance / 2 && qAbs(accounts.height() - 7) < 2;
}

// The firm name becomes the PDF author and the first header text. `today` sets the date the header
// prints as 13-12-2026.
balances_documents::Content content(std::shared_ptr<const LoadedBalances> loaded, bool landscape)
{
    return {.loaded = std::move(loaded),
            .lawFirm = QStringLiteral("Firm A"),
            .today = QDate(2026, 12, 13),
            .landscape = landscape};
}

const char *kTrial = R"({"success":true,"edate":"20240305","account_count":4,"transaction_count":9,
    "summary":{"business_and_trust_balances_ay":{"business":1,"trust":2,"balance":3},
               "cashbook_balances":{"business":4,"trust":5,"balance":6},
               "difference_ay_accounts_and_cashbooks":{"business":7,"trust":8,"balance":9},
               "z_account_balances":{"business":10,"trust":11,"balance":12},
               "cashbook_balances_final":{"business":13,"trust":14,"balance":15},
               "difference_final":{"business":16,"trust":17,"balance":18},
               "trial_balance":{"business":0,"trust":0,"balance":0}},
    "accounts":[{"acno":"A1","par1":"Smith","par2":"Jones","business_balance":-1234.5,"trust_balance":0,"balance":-1234.5},
                {"acno":"Z1","business_balance":0,"trust_balance":1000,"balance":1000},
                {"acno":"B1","name":"Estate","business_balance":1234567.891,"trust_balance":0.5,"balance":0.5},
                {"acno":"z2","business_balance":0,"trust_balance":0,"balance":"0.00"}]})";

} // namespace

class BalancesDocumentsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void balancesPdf_data();
    void balancesPdf();
    void trialBalancePdf();
    void everyAccountWhateverThePage();
    void namesAndAmounts();
    void textReport();

private:
    // Filled once in initTestCase and passed to every render.
    pdf::FontSet m_fonts;
};

void BalancesDocumentsTest::initTestCase()
{
    m_fonts = pdf::assetFonts();
}

void BalancesDocumentsTest::balancesPdf_data()
{
    // Each row gives the type, the heading of its amount column and the last running balance as
    // printed.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("amountTitle");
    QTest::addColumn<QString>("lastRunning");
    // Trust running total: 0 + 1000 + 0.5 + 0 = 1000.50.
    QTest::newRow("trust") << "trust"
                           << "Trust Balance"
                           << "1,000.50";
    // Business running total: -1234.5 + 0 + 1234567.891 + 0 = 1233333.391, printed as
    // 1,233,333.39.
    QTest::newRow("business") << "business"
                              << "Business Balance"
                              << "1,233,333.39";
}

void BalancesDocumentsTest::balancesPdf()
{
    QFETCH(QString, type);
    QFETCH(QString, amountTitle);
    QFETCH(QString, lastRunning);
    // false picks the balances enquiry settings.
    const auto loaded = loadedOf(kTrial, type, false);

    const auto portrait = load(pdf::render(balances_documents::balancesPdf(content(loaded, false), m_fonts)));
    const auto landscape = load(pdf::render(balances_documents::balancesPdf(content(loaded, true), m_fonts)));
    QVERIFY(portrait && landscape);
    // The document title is "Trial Balance" even for the balances enquiry.
    QCOMPARE(portrait->info(QStringLiteral("Title")), QStringLiteral("Trial Balance"));
    QCOMPARE(portrait->info(QStringLiteral("Author")), QStringLiteral("Firm A"));
    QVERIFY(portrait->page(0)->pageSizeF().height() > portrait->page(0)->pageSizeF().width());
    QVERIFY(landscape->page(0)->pageSizeF().width() > landscape->page(0)->pageSizeF().height());
    // 595.28 points is the width of an A4 page, so portrait uses A4.
    QVERIFY(qAbs(portrait->page(0)->pageSizeF().width() - 595.28) < 1);
    // Cells are 9 points in landscape, 8 in portrait.
    const qreal big = boxHeight(*landscape, QStringLiteral("Running"));
    const qreal small = boxHeight(*portrait, QStringLiteral("Running"));
    QVERIFY2(small > 0 && qAbs(big / small - 9.0 / 8.0) < 0.05,
             qPrintable(QStringLiteral("%1 %2").arg(big).arg(small)));

    const QString text = allText(*portrait);
    // The header reads the print date as dd-MM-yyyy, then the Edate as yyyyMMdd and the page. Rows
    // are numbered 1 to 4 before each account number, the two parties are joined with " * ", and
    // the footer "Page 1" follows the counts.
    const QString missing = missingInOrder(text, {QStringLiteral("Firm A"),
                                                  QStringLiteral("13-12-2026 - TRIAL BALANCE 20240305 Page 1"),
                                                  QStringLiteral("No."),
                                                  QStringLiteral("Account"),
                                                  QStringLiteral("Parties"),
                                                  amountTitle,
                                                  QStringLiteral("Running Balance"),
                                                  QStringLiteral("1"),
                                                  QStringLiteral("A1"),
                                                  QStringLiteral("Smith * Jones"),
                                                  QStringLiteral("2"),
                                                  QStringLiteral("Z1"),
                                                  QStringLiteral("3"),
                                                  QStringLiteral("B1"),
                                                  QStringLiteral("Estate"),
                                                  QStringLiteral("4"),
                                                  QStringLiteral("z2"),
                                                  lastRunning,
                                                  QStringLiteral("Accounts: 4"),
                                                  QStringLiteral("Transactions: 9"),
                                                  QStringLiteral("Page 1")});
    QVERIFY2(missing.isEmpty(), qPrintable(missing + QStringLiteral(" in\n") + text));
    // No grand total line and no summary lines in this document.
    QVERIFY(countsLine(*portrait));
    QVERIFY(!text.contains(QStringLiteral("GRAND")));
    QVERIFY(!text.contains(QStringLiteral("A-Y ACCOUNTS")));
}

void BalancesDocumentsTest::trialBalancePdf()
{
    // "all" with the trial balance settings, drawn in landscape.
    const auto loaded = loadedOf(kTrial, QStringLiteral("all"), true);
    const auto doc = load(pdf::render(balances_documents::trialBalancePdf(content(loaded, true), m_fonts)));
    QVERIFY(doc);
    QCOMPARE(doc->info(QStringLiteral("Title")), QStringLiteral("Trial Balance"));
    QVERIFY(doc->page(0)->pageSizeF().width() > doc->page(0)->pageSizeF().height());

    // The A-Y block before each Z group; the Balance column runs on through both.
    const QStringList block{QStringLiteral("A-Y ACCOUNTS"),
                            QStringLiteral("1.00"),
                            QStringLiteral("2.00"),
                            QStringLiteral("3.00"),
                            QStringLiteral("CASHBOOK"),
                            QStringLiteral("6.00"),
                            QStringLiteral("DIFFERENCE A-Y ACCOUNTS / CASHBOOK"),
                            QStringLiteral("9.00")};
    // The trial balance shows business, trust and balance for each row, followed by the running
    // balance.
    QStringList order{QStringLiteral("Account"),       QStringLiteral("Parties"),   QStringLiteral("Business"),
                      QStringLiteral("Trust"),         QStringLiteral("Balance"),   QStringLiteral("A1"),
                      QStringLiteral("Smith * Jones"), QStringLiteral("-1,234.50"), QStringLiteral("0.00"),
                      QStringLiteral("-1,234.50")};
    // The running balance continues through the blocks: -1,234.50, then -234.50 at Z1, -234.00 at
    // B1 and -234.00 at z2. The final summary adds the Z, cashbook-final, final-difference and
    // trial-balance lines before the counts.
    order << block << QStringLiteral("Z1") << QStringLiteral("1,000.00") << QStringLiteral("-234.50")
          << QStringLiteral("B1") << QStringLiteral("1,234,567.89") << QStringLiteral("0.50")
          << QStringLiteral("-234.00") << block << QStringLiteral("z2") << QStringLiteral("-234.00")
          << QStringLiteral("A-Y ACCOUNTS") << QStringLiteral("CASHBOOK")
          << QStringLiteral("DIFFERENCE A-Y ACCOUNTS / CASHBOOK") << QStringLiteral("Z ACCOUNTS")
          << QStringLiteral("12.00") << QStringLiteral("CASHBOOK FINAL") << QStringLiteral("15.00")
          << QStringLiteral("FINAL DIFFERENCE") << QStringLiteral("18.00") << QStringLiteral("TRIAL BALANCE")
          << QStringLiteral("0.00") << QStringLiteral("Accounts: 4") << QStringLiteral("Transactions: 9");
    const QString text = allText(*doc);
    const QString missing = missingInOrder(text, order);
    QVERIFY2(missing.isEmpty(), qPrintable(missing + QStringLiteral(" in\n") + text));
    // Three difference lines: one block before each of the two Z groups plus the final summary.
    QCOMPARE(text.count(QStringLiteral("DIFFERENCE A-Y ACCOUNTS / CASHBOOK")), 3);
    QVERIFY(countsLine(*doc));

    // Without Z accounts no block stands between the rows; a first Z account has it at the top.
    const auto plain = loadedOf(R"({"accounts":[{"acno":"A1"},{"acno":"B1"}]})", QStringLiteral("all"), true);
    const QString plainText =
        allText(*load(pdf::render(balances_documents::trialBalancePdf(content(plain, false), m_fonts))));
    QCOMPARE(plainText.count(QStringLiteral("DIFFERENCE A-Y ACCOUNTS / CASHBOOK")), 1);
    QVERIFY(plainText.indexOf(QStringLiteral("B1")) < plainText.indexOf(QStringLiteral("A-Y ACCOUNTS")));
    // When the first account is a Z account, its block comes before it at the top of the list.
    const auto zFirst = loadedOf(R"({"accounts":[{"acno":"Z1"},{"acno":"A1"}]})", QStringLiteral("all"), true);
    const QString zText =
        allText(*load(pdf::render(balances_documents::trialBalancePdf(content(zFirst, false), m_fonts))));
    QVERIFY(zText.indexOf(QStringLiteral("A-Y ACCOUNTS")) < zText.indexOf(QStringLiteral("Z1")));
}

void BalancesDocumentsTest::everyAccountWhateverThePage()
{
    // 151 accounts do not fit on one portrait trial balance page.
    const auto loaded = manyAccounts(151, QStringLiteral("all"), true);
    const auto trial = load(pdf::render(balances_documents::trialBalancePdf(content(loaded, false), m_fonts)));
    QVERIFY(trial);
    QVERIFY(trial->numPages() >= 2);
    const QString text = allText(*trial);
    for (int i = 1; i <= 151; ++i)
        QVERIFY2(text.contains(QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'))), qPrintable(QString::number(i)));
    // Each account's balance is 3, so the last running total is 151 × 3 = 453.00.
    QVERIFY(text.contains(QStringLiteral("453.00"))); // the running total of the last row
    // Each page repeats the header line with its own page number.
    QVERIFY(text.contains(QStringLiteral("13-12-2026 - TRIAL BALANCE 20240305 Page 2")));

    // An enquiry of 120 trust accounts: row number 120 appears and the running trust total reaches
    // 120 × 2 = 240.00. No 121st account exists to show.
    const auto balances = load(pdf::render(
        balances_documents::balancesPdf(content(manyAccounts(120, QStringLiteral("trust"), false), false), m_fonts)));
    const QString rows = allText(*balances);
    QVERIFY(rows.contains(QStringLiteral("120")));
    QVERIFY(rows.contains(QStringLiteral("240.00")));
    QVERIFY(!rows.contains(QStringLiteral("P0121")));

    // The text report has one line per account, each carrying the party "Party". With no Z
    // accounts, no blank lines are inserted, so the report ends on the last row.
    const QString report = balances_documents::textReport(*loaded);
    QCOMPARE(report.count(QStringLiteral(" | Party | ")), 151);
    QVERIFY(report.endsWith(QStringLiteral("P0151 | Party | 1.00 | 2.00 | 3.00 | 453.00\n")));
}

void BalancesDocumentsTest::namesAndAmounts()
{
    // The Edate prints as yyyyMMdd, and the orientation word is used exactly as given.
    QCOMPARE(balances_documents::fileName(QDate(2024, 3, 5), QStringLiteral("Horizontal")),
             QStringLiteral("Trial Balance 20240305 Horizontal.pdf"));
    QCOMPARE(balances_documents::fileName(QDate(2024, 3, 5), QStringLiteral("Vertical")),
             QStringLiteral("Trial Balance 20240305 Vertical.pdf"));
    QCOMPARE(balances_documents::printJobName(QDate(2024, 3, 5)), QStringLiteral("trial_balance_20240305.pdf"));

    // Thousands separators and two decimals. -0.001 rounds to "0.00" with no minus sign, 0.005
    // rounds up to "0.01", and NaN prints as "0.00".
    const QList<std::pair<double, const char *>> amounts{
        {1234.5, "1,234.50"},          {-1234.5, "-1,234.50"}, {0, "0.00"},           {-0.001, "0.00"},
        {1234567.891, "1,234,567.89"}, {0.005, "0.01"},        {std::nan(""), "0.00"}};
    for (const auto &[amount, text] : amounts)
        QCOMPARE(balances_documents::_pdfMoney(amount), QString::fromLatin1(text));
}

void BalancesDocumentsTest::textReport()
{
    // Trust type with the trial balance settings. The header names the type in capitals, and the
    // summary repeats kTrial's figures in a fixed order.
    const auto loaded = loadedOf(kTrial, QStringLiteral("trust"), true);
    // Rows have no thousands separators and end with the running total of the balance column even
    // for the trust type. Three empty lines come before each Z account, and a missing party leaves
    // nothing between the separators.
    const QString expected = QStringLiteral("TRIAL BALANCE\n"
                                            "TYPE: TRUST\n"
                                            "EDATE: 20240305\n"
                                            "ACCOUNTS: 4\n"
                                            "TRANSACTIONS: 9\n"
                                            "\n"
                                            "TRIAL BALANCE SUMMARY\n"
                                            "A-Y ACCOUNTS: 1.00 | 2.00 | 3.00\n"
                                            "CASHBOOK: 4.00 | 5.00 | 6.00\n"
                                            "A-Y DIFFERENCE: 7.00 | 8.00 | 9.00\n"
                                            "Z ACCOUNTS: 10.00 | 11.00 | 12.00\n"
                                            "CASHBOOK FINAL: 13.00 | 14.00 | 15.00\n"
                                            "FINAL DIFFERENCE: 16.00 | 17.00 | 18.00\n"
                                            "TRIAL BALANCE: 0.00 | 0.00 | 0.00\n"
                                            "\n"
                                            "Account | Parties | Business | Trust | Balance\n") +
                             QString(74, u'-') +
                             QStringLiteral("\n"
                                            "A1 | Smith * Jones | -1234.50 | 0.00 | -1234.50 | -1234.50\n"
                                            "\n\n\n"
                                            "Z1 |  | 0.00 | 1000.00 | 1000.00 | -234.50\n"
                                            "B1 | Estate | 1234567.89 | 0.50 | 0.50 | -234.00\n"
                                            "\n\n\n"
                                            "z2 |  | 0.00 | 0.00 | 0.00 | -234.00\n");
    QCOMPARE(balances_documents::textReport(*loaded), expected);
}

QTEST_MAIN(BalancesDocumentsTest)
#include "tst_balances_documents.moc"
