// The account enquiry's documents and the posting document, written and read back with poppler:
// the page frame, the rows the view selects, totals in whole cents, the trust-only view, the
// names and the messages.

#include "await.h"
#include "failure_text.h"
#include "fake_file_selection.h"
#include "fake_platform_services.h"
#include "pdf_text.h"
#include "test_env.h"

#include "core/pdf/pdf_fonts.h"
#include "core/platform/platform.h"
#include "enquiries/services/account_enquiry_pdf.h"
#include "enquiries/services/account_enquiry_view.h"
#include "enquiries/services/posting_detail_pdf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <limits>

using transaction_list::TransactionList;

namespace {

// Only the id, type, description and two amounts vary. Each row also gets a fixed account, the
// date 20250301, the reference REF plus the id, and a balance of 1000 plus the id. For example,
// row 2 shows reference REF2 and ledger balance 1002.00.
AccountTransaction row(qint64 id, const char *type, const char *description, double trustCredit = 0,
                       double businessDebit = 0)
{
    AccountTransaction t;
    t.id = id;
    t.account = QStringLiteral("AB/12 3");
    t.date = QStringLiteral("20250301");
    t.type = QString::fromUtf8(type);
    t.description = QString::fromUtf8(description);
    t.reference = QStringLiteral("REF%1").arg(id);
    t.trustCredit = trustCredit;
    t.businessDebit = businessDebit;
    t.balance = 1000 + id;
    return t;
}

// The parties, status and opened date are fixed. The opened date "2015/02/01" appears in the
// header as 2015-02-01.
AccountEnquiryReport report(QList<AccountTransaction> rows)
{
    AccountEnquiryReport r;
    r.account = {QStringLiteral("Smith"), QStringLiteral("Jones"), QStringLiteral("Y"), QStringLiteral("2015/02/01")};
    r.transactions = std::move(rows);
    return r;
}

// A fixed UTC creation time keeps the header date 05-03-2025 and the millisecond suffix of the
// file name the same on every run.
const QDateTime kCreated(QDate(2025, 3, 5), QTime(10, 0), QTimeZone::utc());

// The firm name and creation time are set after `contentOf` returns, so the document does not
// depend on the machine's clock or settings. The account and date range passed here are the ones
// the header and metadata tests check.
account_enquiry_pdf::Content contentOf(const TransactionList &list, const AccountEnquiryReport &r)
{
    account_enquiry_pdf::Content c =
        account_enquiry_pdf::contentOf(list, r, QStringLiteral("AB/12 3"), QDate(2017, 3, 5), QDate(2025, 3, 5));
    c.lawFirm = QStringLiteral("Kestova Law");
    c.created = kCreated;
    return c;
}

using testing::loadPdf;
using testing::pageText;

// The account document of the view, read back.
std::unique_ptr<Poppler::Document> accountDocument(const TransactionList &list, const AccountEnquiryReport &r,
                                                   bool landscape = false)
{
    // Renders with the asset fonts and parses the bytes back with poppler, so the tests read text
    // as it appears on the page. Portrait is the default.
    account_enquiry_pdf::Content c = contentOf(list, r);
    c.landscape = landscape;
    return loadPdf(pdf::render(account_enquiry_pdf::createPdf(c, pdf::assetFonts())));
}

} // namespace

class EnquiryPdfsTest : public QObject {
    Q_OBJECT
private slots:
    void frameAndFilteredTotals();
    void serverTotalAlone();
    void trustOnlyViews_data();
    void trustOnlyViews();
    void nothingCounted_data();
    void nothingCounted();
    void summaryLines_data();
    void summaryLines();
    void pagesAndOrientation();
    void names();
    void delivery();
    void transactionDocument();
    void postingDocument_data();
    void postingDocument();
};

// Searching for "Rent" leaves 4 of the 6 rows. The view's own totals add March's 0.10 and April's
// 0.20 to give 0.30. The server's TOTAL row follows, and its 7.00 is not added in. "Transactions:
// 3" counts March, April and May but not the TOTAL row.
void EnquiryPdfsTest::frameAndFilteredTotals()
{
    // Rent May's business debit has no cents that fit: written as it is, added as 0.
    const AccountEnquiryReport r = report({row(1, "OPENING", "Opening balance", 500), row(2, "TCR", "Rent March", 0.1),
                                           row(3, "TCR", "Rent April", 0.2), row(4, "BDT", "Cheque", 0, 7),
                                           row(5, "TOTAL", "Rent total", 500.3, 7),
                                           row(6, "TCR", "Rent May", std::numeric_limits<double>::quiet_NaN(), 1e17)});
    TransactionList list(account_enquiry_view::config());
    list.setRows(r.transactions);
    // The search is stored with its blanks, and the header shows it trimmed as "Search: Rent".
    list.setSearchText(QStringLiteral("  Rent "));

    const auto doc = accountDocument(list, r);
    QVERIFY(doc);
    // The metadata title joins the account to the document name, and the subject gives the range
    // as dd-MM-yyyy.
    QCOMPARE(doc->info(QStringLiteral("Title")), QStringLiteral("Account Enquiry - AB/12 3"));
    QCOMPARE(doc->info(QStringLiteral("Author")), QStringLiteral("Kestova Law"));
    QCOMPARE(doc->info(QStringLiteral("Subject")), QStringLiteral("05-03-2017 - 05-03-2025"));
    QCOMPARE(doc->info(QStringLiteral("Creator")), QStringLiteral("Kestova"));
    QCOMPARE(doc->numPages(), 1);
    const QSizeF size = doc->page(0)->pageSizeF();
    QVERIFY(size.height() > size.width());

    const QString text = pageText(*doc, 0);
    const QStringList expected{
        QStringLiteral("Kestova Law 05-03-2025 - Account Enquiry 05-03-2017 - 05-03-2025 Page 1 Account: AB/12 3"),
        QStringLiteral("Parties: Smith / Jones Opened: 2015-02-01 | Status: Y | Rows shown: 4 of 6"),
        QStringLiteral("Filter codes: All | Order: Ledger order | Search: Rent"),
        QStringLiteral("Date Type Description Reference Business Business Trust Trust Ledger"),
        QStringLiteral("01-03-2025 TCR Rent March REF2 0.00 0.00 0.00 0.10 1002.00"),
        QStringLiteral("01-03-2025 TCR Rent April REF3 0.00 0.00 0.00 0.20 1003.00"),
        QStringLiteral("01-03-2025 TCR Rent May REF6"),
        // The view's own totals, then the server's total row.
        QStringLiteral("Totals 0.00 0.00 0.00 0.30"),
        QStringLiteral("01-03-2025 TOTAL Rent total REF5 7.00 0.00 0.00 500.30 1005.00"),
        QStringLiteral("Transactions: 3 Page 1"),
    };
    // Each part must appear after the end of the one before it. This checks order while letting
    // other text, such as Rent May's amounts, sit in between.
    qsizetype from = 0;
    for (const QString &part : expected) {
        const qsizetype at = text.indexOf(part, from);
        QVERIFY2(at >= 0, qPrintable(part + QStringLiteral(" not found in order in: ") + text));
        from = at + part.size();
    }
    // The BDT cheque matches no search term, so it is absent even though it comes before the
    // total.
    QVERIFY(!text.contains(QStringLiteral("Cheque")));
}

void EnquiryPdfsTest::serverTotalAlone()
{
    // Unfiltered, with the server's total row: that row alone closes the table; OPENING is shown
    // but not counted.
    const AccountEnquiryReport r = report(
        {row(1, "OPENING", "Opening balance", 500), row(2, "TCR", "Rent", 0.1), row(3, "TOTAL", "Total", 500.1)});
    // The unfiltered view shows all three rows but counts only the TCR row, giving "Transactions:
    // 1". No separate "Totals" line is drawn.
    TransactionList list(account_enquiry_view::config());
    list.setRows(r.transactions);
    const auto doc = accountDocument(list, r);
    QVERIFY(doc);
    const QString text = pageText(*doc, 0);
    QVERIFY2(text.contains(QStringLiteral("Opening balance REF1 0.00 0.00 0.00 500.00 1001.00")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Totals")));
    QVERIFY(text.contains(QStringLiteral("TOTAL Total REF3 0.00 0.00 0.00 500.10 1003.00 Transactions: 1")));
    QVERIFY(text.contains(QStringLiteral("Rows shown: 3 of 3")));
}

// Both groups give a trust debit total of 0.00. The trust credit total is 0.30 = 0.10 + 0.20, from
// the receipt and the transfer. The trust group also drops the TCR row with no money, so it shows
// 2 rows against 3.
void EnquiryPdfsTest::trustOnlyViews_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("rowsShown");
    QTest::addColumn<QString>("totals");

    // Trust keeps only rows with trust money; the other two take the view's rows as they are.
    QTest::newRow("trust") << int(TransactionGroup::trust)
                           << QStringLiteral("Group: Trust | Filter codes: TCR, TDT | Order: Ledger order")
                           << QStringLiteral("Rows shown: 2 of 6") << QStringLiteral("Total 0.00 0.30 Transactions: 2");
    QTest::newRow("trust receipts") << int(TransactionGroup::trustReceipts)
                                    << QStringLiteral("Group: Trust Receipts | Filter codes: EFT, TCR, TKK | Order: "
                                                      "Ledger order")
                                    << QStringLiteral("Rows shown: 3 of 6")
                                    << QStringLiteral("Total 0.00 0.30 Transactions: 3");
}

// Trust-only views swap the table for trust debit and credit columns alone. The Business columns
// and the Ledger Balance column are gone. The totals line reads "Total" rather than "Totals", and
// the opening row is not shown.
void EnquiryPdfsTest::trustOnlyViews()
{
    QFETCH(int, group);
    QFETCH(QString, summary);
    QFETCH(QString, rowsShown);
    QFETCH(QString, totals);
    const AccountEnquiryReport r =
        report({row(1, "OPENING", "Opening", 50), row(2, "TCR", "Receipt", 0.1), row(3, "TCR", "Nothing"),
                row(4, "EFT", "Transfer in", 0.2), row(5, "BDT", "Cheque", 0, 7), row(6, "TOTAL", "Total", 50.3)});
    TransactionList list(account_enquiry_view::config());
    list.setRows(r.transactions);
    list.setGroup(group);
    const auto doc = accountDocument(list, r);
    QVERIFY(doc);
    const QString text = pageText(*doc, 0);
    QVERIFY2(text.contains(summary), qPrintable(text));
    QVERIFY2(text.contains(rowsShown), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Date Type Description Reference Trust Trust Debit (R) Credit (R)")),
             qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Business")));
    QVERIFY(!text.contains(QStringLiteral("Ledger Balance")));
    QVERIFY2(text.contains(totals), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Totals")));
    QVERIFY(!text.contains(QStringLiteral("Opening")));
    // The row with no trust money survives only in the receipts group.
    QCOMPARE(text.contains(QStringLiteral("Nothing")), group != int(TransactionGroup::trust));
}

// Three ways to reach a count of 0: a search that matches nothing, a group with no trust rows, and
// a type code that keeps only the OPENING row. That row is shown but not counted.
void EnquiryPdfsTest::nothingCounted_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no rows") << int(TransactionGroup::all) << QString() << QStringLiteral("nowhere")
                             << QStringLiteral("Rows shown: 0 of 2 Filter codes: All | Order: Ledger order | Search: "
                                               "nowhere No transactions in this view. Transactions: 0");
    QTest::newRow("no trust rows") << int(TransactionGroup::trustDebit) << QString() << QString()
                                   << QStringLiteral("No trust transactions in this view. Transactions: 0");
    QTest::newRow("only the opening row")
        << int(TransactionGroup::all) << QStringLiteral("OPENING") << QString()
        << QStringLiteral("Opening REF1 0.00 0.00 0.00 50.00 1001.00 Transactions: 0");
}

// A type code is set only when the row gives one. In every case no line containing "Total" is
// written.
void EnquiryPdfsTest::nothingCounted()
{
    QFETCH(int, group);
    QFETCH(QString, code);
    QFETCH(QString, search);
    QFETCH(QString, expected);
    const AccountEnquiryReport r = report({row(1, "OPENING", "Opening", 50), row(2, "TCR", "Receipt", 0.1)});
    TransactionList list(account_enquiry_view::config());
    list.setRows(r.transactions);
    list.setGroup(group);
    if (!code.isEmpty())
        list.setTypeCode(code);
    list.setSearchText(search);
    const auto doc = accountDocument(list, r);
    QVERIFY(doc);
    const QString text = pageText(*doc, 0);
    QVERIFY2(text.contains(expected), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Total")));
}

// The summary parts are joined with a bar and two spaces on each side. The "Group:" part appears
// only for the trust group. A type code replaces both the group part and the group's codes, in
// upper case ("zzz" becomes "ZZZ"). A blank search is left out and any other search is trimmed.
void EnquiryPdfsTest::summaryLines_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("sort");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("summary");

    QTest::newRow("plain") << int(TransactionGroup::all) << QString() << int(TransactionSort::ledgerOrder) << false
                           << QString() << QStringLiteral("Filter codes: All  |  Order: Ledger order");
    QTest::newRow("business, descending") << int(TransactionGroup::business) << QString()
                                          << int(TransactionSort::businessDebit) << false << QStringLiteral(" Rent ")
                                          << QStringLiteral("Filter codes: BCR, BDT  |  Order: Business debit "
                                                            "(descending)  |  Search: Rent");
    QTest::newRow("trust, ascending") << int(TransactionGroup::trust) << QString() << int(TransactionSort::date) << true
                                      << QString()
                                      << QStringLiteral("Group: Trust  |  Filter codes: TCR, TDT  |  Order: Date "
                                                        "(ascending)");
    QTest::newRow("one code") << int(TransactionGroup::trust) << QStringLiteral("zzz") << int(TransactionSort::balance)
                              << true << QStringLiteral("   ")
                              << QStringLiteral("Filter codes: ZZZ  |  Order: Balance (ascending)");
}

// `summaryLine` is called on a list with no rows, so it is built from the list's settings alone.
void EnquiryPdfsTest::summaryLines()
{
    QFETCH(int, group);
    QFETCH(QString, code);
    QFETCH(int, sort);
    QFETCH(bool, ascending);
    QFETCH(QString, search);
    QFETCH(QString, summary);
    TransactionList list(account_enquiry_view::config());
    list.setGroup(group);
    if (!code.isEmpty())
        list.setTypeCode(code);
    list.setSort(sort);
    list.setAscending(ascending);
    list.setSearchText(search);
    QCOMPARE(account_enquiry_pdf::summaryLine(list), summary);
}

// 200 receipts of 1.00 each in landscape need at least three pages. The last page must repeat the
// full header and column titles and end with the totals, 200.00 over 200 transactions, and then
// its page footer.
void EnquiryPdfsTest::pagesAndOrientation()
{
    QList<AccountTransaction> rows;
    for (int i = 1; i <= 200; ++i)
        rows.append(row(i, "TCR", "Receipt", 1));
    const AccountEnquiryReport r = report(rows);
    TransactionList list(account_enquiry_view::config());
    list.setRows(rows);
    const auto doc = accountDocument(list, r, true);
    QVERIFY(doc);
    QVERIFY(doc->numPages() >= 3);
    const QSizeF size = doc->page(0)->pageSizeF();
    QVERIFY(size.width() > size.height());
    const int last = doc->numPages() - 1;
    const QString text = pageText(*doc, last);
    QVERIFY2(text.startsWith(QStringLiteral("Kestova Law 05-03-2025 - Account Enquiry 05-03-2017 - 05-03-2025 Page %1 "
                                            "Account: AB/12 3 Date Type Description")
                                 .arg(last + 1)),
             qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("Totals 0.00 0.00 0.00 200.00 Transactions: 200 Page %1").arg(last + 1)),
             qPrintable(text));
}

// Slashes and blanks in the account become underscores, so "AB/12 3" becomes "AB_12_3". The range
// is written as yyyyMMdd, followed by the creation time in milliseconds. The print job name keeps
// the raw account.
void EnquiryPdfsTest::names()
{
    TransactionList list(account_enquiry_view::config());
    const account_enquiry_pdf::Content c = contentOf(list, report({}));
    QCOMPARE(account_enquiry_pdf::fileName(c),
             QStringLiteral("account_enquiry_AB_12_3_20170305_20250305_%1.pdf").arg(kCreated.toMSecsSinceEpoch()));
    AccountTransaction t = row(7, "TCR", "x");
    QCOMPARE(account_enquiry_pdf::transactionFileName(t), QStringLiteral("transaction_AB_12_3_7.pdf"));
    QCOMPARE(posting_detail_pdf::fileName(t), QStringLiteral("transaction_AB_12_3_7.pdf"));
    QCOMPARE(posting_detail_pdf::jobName(t), QStringLiteral("Transaction_AB/12 3"));
    t.account.clear();
    // An empty account leaves two underscores before the id and nothing after "Transaction_".
    QCOMPARE(posting_detail_pdf::fileName(t), QStringLiteral("transaction__7.pdf"));
    QCOMPARE(posting_detail_pdf::jobName(t), QStringLiteral("Transaction_"));

    using namespace account_enquiry_pdf;
    QCOMPARE(savedText(QStringLiteral("/tmp/a.pdf")), QStringLiteral("PDF saved to /tmp/a.pdf"));
    QCOMPARE(printSubmittedText(), QStringLiteral("Print job submitted."));
    QCOMPARE(failureText(Action::save, QStringLiteral("disk full")), QStringLiteral("Unable to save PDF: disk full"));
    QCOMPARE(failureText(Action::print, QStringLiteral("x")), QStringLiteral("Unable to print PDF: x"));
    QCOMPARE(transactionFailureText(QStringLiteral("x")), QStringLiteral("Unable to export transaction: x"));
    // `documentDate` trims its input and turns yyyy/MM/dd into yyyy-MM-dd. It turns yyyy-MM-dd
    // into dd-MM-yyyy, and empty input stays empty.
    QCOMPARE(documentDate(QStringLiteral(" 2015/02/01 ")), QStringLiteral("2015-02-01"));
    QCOMPARE(documentDate(QStringLiteral("2015-02-01")), QStringLiteral("01-02-2015"));
    QCOMPARE(documentDate(QString()), QString());
}

// The fake chooser and printer are registered for the whole process. `setServices(nullptr)` at the
// end removes these pointers to stack objects before they are destroyed.
void EnquiryPdfsTest::delivery()
{
    using account_enquiry_pdf::Action;
    using account_enquiry_pdf::deliver;
    TestEnv env;
    QTemporaryDir dir;
    FakeFileSelection files;
    FakePrinting printer;
    platform::ServiceRegistry registry;
    registry.add(&env.secureStore());
    registry.add(static_cast<platform::FileSelection *>(&files));
    registry.add(static_cast<platform::Printing *>(&printer));
    platform::setServices(&registry);
    const QByteArray bytes =
        pdf::render(account_enquiry_pdf::transactionDetailPdf(row(1, "TCR", "x"), pdf::sansFonts()));

    // The fake chooser returns this path. Clearing it further down acts as a cancelled dialog.
    files.answer = dir.filePath(QStringLiteral("chosen.pdf"));
    // A save passes the suggested name and the default filter to the chooser, writes the exact
    // bytes, and returns the saved message with the chosen path.
    QCOMPARE(testing::await(deliver(Action::save, bytes, QStringLiteral("account_enquiry_P1.pdf"))),
             QStringLiteral("PDF saved to ") + files.answer);
    QCOMPARE(files.questions.value(0).suggestedName, QStringLiteral("account_enquiry_P1.pdf"));
    QCOMPARE(files.questions.value(0).nameFilters, QStringList{QStringLiteral("PDF files (*.pdf)")});
    QFile saved(files.answer);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), bytes);

    // Cancelled: nothing written, nothing to show; one transaction offers "PDF".
    files.answer.clear();
    QCOMPARE(
        testing::await(deliver(Action::save, bytes, QStringLiteral("transaction_P1_1.pdf"), QStringLiteral("PDF"))),
        std::nullopt);
    QCOMPARE(files.questions.value(1).nameFilters, QStringList{QStringLiteral("PDF (*.pdf)")});
    // Only the file from the first save exists, so a cancelled save writes nothing.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("chosen.pdf")});

    // A file that cannot be written fails, and leaves nothing behind.
    files.answer = dir.filePath(QStringLiteral("missing/folder/out.pdf"));
    QVERIFY(!testing::failureOf(deliver(Action::save, bytes, QStringLiteral("x.pdf"))).isEmpty());
    QVERIFY(!QFile::exists(files.answer));

    QCOMPARE(testing::await(deliver(Action::print, bytes, QStringLiteral("Transaction_P1"))),
             QStringLiteral("Print job submitted."));
    QCOMPARE(printer.jobs.size(), 1);
    QCOMPARE(printer.jobs[0].name, QStringLiteral("Transaction_P1"));
    QCOMPARE(printer.jobs[0].pdf, bytes);
    printer.refuse = true;
    // A refused print gives an empty result rather than a failure.
    QCOMPARE(testing::await(deliver(Action::print, bytes, QStringLiteral("Transaction_P1"))), std::nullopt);
    platform::setServices(nullptr);
}

// The type " tcr" is trimmed but keeps its case. The date is shown as dd/MM/yyyy, and a NaN amount
// is written as "NaN". Balance 1007.00 is 1000 + 7. The Author is empty because this document is
// built without a firm name.
void EnquiryPdfsTest::transactionDocument()
{
    AccountTransaction t = row(7, " tcr", "Deposit", 0, 1234.5);
    t.account = QStringLiteral("P 1");
    t.time = QStringLiteral("10:15");
    t.trustDebit = std::numeric_limits<double>::quiet_NaN();
    t.flags = QStringLiteral("F1");
    t.kids = QStringLiteral("K1");
    const auto doc = loadPdf(pdf::render(account_enquiry_pdf::transactionDetailPdf(t, pdf::sansFonts())));
    QVERIFY(doc);
    QCOMPARE(doc->numPages(), 1);
    QCOMPARE(doc->info(QStringLiteral("Title")), QStringLiteral("Transaction details P 1"));
    QCOMPARE(doc->info(QStringLiteral("Author")), QString());
    QCOMPARE(pageText(*doc, 0),
             QStringLiteral("TRANSACTION DETAILS Account P 1 Date 01/03/2025 Time 10:15 Type tcr Description Deposit "
                            "Reference REF7 Business Debit 1234.50 Business Credit 0.00 Trust Debit NaN Trust Credit "
                            "0.00 Balance 1007.00 Flags F1 Kids K1"));
}

// Month 13 makes the second date unreadable, so it is printed trimmed but otherwise as given. An
// empty account leaves the title ending in "- ".
void EnquiryPdfsTest::postingDocument_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("lines");

    QTest::newRow("posting") << QStringLiteral("A/1 2") << QStringLiteral("20250301")
                             << QStringLiteral("Transaction Details - A/1 2")
                             << QStringLiteral("Account A/1 2 Date 01/03/2025");
    QTest::newRow("no account, unreadable date")
        << QString() << QStringLiteral(" 20241301 ") << QStringLiteral("Transaction Details - ")
        << QStringLiteral("Account Date 20241301");
}

// Unlike the transaction detail document, this one groups thousands with a space and uses a
// decimal comma: 1234.5 prints as "1 234,50" and the balance 1009 as "1 009,00". The firm name is
// both the Author and the first text on the page.
void EnquiryPdfsTest::postingDocument()
{
    QFETCH(QString, account);
    QFETCH(QString, date);
    QFETCH(QString, title);
    QFETCH(QString, lines);
    AccountTransaction t = row(9, "eft", "Deposit", 0, 1234.5);
    t.account = account;
    t.date = date;
    t.time = QStringLiteral("10:15");
    t.trustDebit = -50;
    const auto doc =
        loadPdf(pdf::render(posting_detail_pdf::createPdf(t, QStringLiteral("Kestova Law"), pdf::sansFonts())));
    QVERIFY(doc);
    QCOMPARE(doc->numPages(), 1);
    QCOMPARE(doc->info(QStringLiteral("Title")), title);
    QCOMPARE(doc->info(QStringLiteral("Author")), QStringLiteral("Kestova Law"));
    QCOMPARE(pageText(*doc, 0), QStringLiteral("Kestova Law Transaction Details ") + lines +
                                    QStringLiteral(" Time 10:15 Type eft Description Deposit Reference REF9 Business "
                                                   "Debit 1 234,50 Business Credit 0,00 Trust Debit -50,00 Trust "
                                                   "Credit 0,00 Balance 1 009,00"));
}

// QTEST_MAIN picks the application object from the Qt modules linked in, unlike the GUI-less main
// of the service tests.
QTEST_MAIN(EnquiryPdfsTest)
#include "tst_enquiry_pdfs.moc"
