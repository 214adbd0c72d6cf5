// The statement of account as a PDF, read back with poppler: the letterhead from the settings,
// the references, the addressee, the lines and their amounts, the total, the banking details,
// the page footers, and the document saved where the user chooses and opened.
#include "await.h"
#include "pdf_text.h"
#include "statement_documents.h"

#include "core/pdf/pdf_fonts.h"
#include "core/util/settings.h"
#include "statements/services/statement_exports.h"
#include "statements/services/statement_pdf.h"

#include <QFileInfo>
#include <QTest>

using statement_documents::row;

using namespace Qt::StringLiterals;

namespace {

// Seven letterhead lines; the worked example expects them in the text in this order, joined by
// single spaces.
QStringList letterhead()
{
    return {
        QStringLiteral("12 Kerk Street"),    QStringLiteral("Paarl 7646"), QStringLiteral("E-mail: info@drevanti.test"),
        QStringLiteral("PO Box 44"),         QStringLiteral("Paarl 7620"), QStringLiteral("Tel: 021 555 0100"),
        QStringLiteral("Cell: 082 555 0101")};
}

QStringList bankLines()
{
    return {QStringLiteral("Bank: First Bank"), QStringLiteral("Account: 620 000 1234"),
            QStringLiteral("Branch code: 250 655"), QStringLiteral("BIC: FIRBZAJJ")};
}

// Writes the letterhead and banking lines into the shared Settings, which
// StatementLetterhead::fromSettings reads in render(), so it must run before rendering.
void useLetterhead()
{
    Settings settings = Settings::get();
    settings.letterhead = letterhead();
    settings.bankingDetails = bankLines();
    Settings::set(settings);
}

QByteArray render(const QList<StatementTransaction> &rows, const StatementAccountInfo &account,
                  const statement_rows::Quantities &quantities = {})
{
    // The content uses a fixed date, so the date line reads Friday, 01 March 2024.
    const StatementPdfContent content{account,
                                      statement_lines::build(rows, quantities),
                                      QStringLiteral("Drevanti Attorneys"),
                                      StatementLetterhead::fromSettings(),
                                      statement_pdf::logo(),
                                      QDate(2024, 3, 1)};
    // Rendered with the sans fonts and returned as PDF bytes.
    return pdf::render(statement_pdf::document(content, pdf::sansFonts()));
}

QString allText(const QByteArray &bytes)
{
    // When the bytes do not load as a PDF an empty string is returned, so every later contains()
    // check fails.
    const auto doc = testing::loadPdf(bytes);
    if (!doc)
        return QString();
    QStringList pages;
    for (int p = 0; p < doc->numPages(); ++p)
        pages << testing::pageText(*doc, p);
    // Pages are joined with newlines, so a phrase is only found within one page.
    return pages.join(u'\n');
}

} // namespace

class StatementPdfTest : public QObject {
    Q_OBJECT
private slots:
    void workedExample();
    void amounts_data();
    void amounts();
    void emptyStatement();
    void pagesAreCounted();
    void savedAndOpened_data();
    void savedAndOpened();
    void accountNumberIsNoPath();
    void failuresAreShown();
};

void StatementPdfTest::workedExample()
{
    statement_documents::Exports e;
    useLetterhead();
    StatementAccountInfo account = statement_documents::workedExampleReply().account;
    account.acno = QStringLiteral("A12");
    account.party1 = QStringLiteral("Bank & Co");
    account.party2 = QStringLiteral("J Jones");
    // The padded reference is printed trimmed as OR-7.
    account.otherReference = QStringLiteral(" OR-7 ");
    const QString text = allText(render(statement_documents::workedExampleRows(), account));
    const QStringList expected{letterhead().join(u' '),
                               u"OUR REF YOUR REF DATE"_s,
                               u"A12 OR-7 Friday, 01 March 2024"_s,
                               u"STATEMENT OF ACCOUNT"_s,
                               u"J Jones"_s,
                               u"RE: Bank & Co // J Jones"_s,
                               u"Item Date Description Qty Fee Balance"_s,
                               u"1 2024-01-01"_s,
                               u"TOTAL AMOUNT OWING: R 10471.75"_s,
                               u"BANKING DETAILS Drevanti Attorneys "_s + bankLines().join(u' '),
                               u"REF.NO: A12"_s,
                               u"Page 1 of 1"_s};
    for (const QString &part : expected)
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral("\n---\n") + text));
    // The closing words, the total and the firm name follow each other in the extracted text.
    QVERIFY(text.contains(QStringLiteral("Yours faithfully, TOTAL AMOUNT OWING: R 10471.75 Drevanti Attorneys")));
}

void StatementPdfTest::amounts_data()
{
    QTest::addColumn<QList<StatementTransaction>>("rows");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("total");

    // amounts() passes quantity 2 for row number 7 only, so this row shows 2.00 × R 100.00 = R
    // 200.00 and every other row keeps quantity 1.
    QTest::newRow("quantity 2 at 100") << QList<StatementTransaction>{row(7, QStringLiteral("FEE"), 100)}
                                       << u"1 2024-02-15 Fee 2.00 R 100.00 R 200.00"_s << u"R 200.00"_s;
    // A payment "towards interest" is a payment like any other: it lowers the total.
    QTest::newRow("payment towards interest")
        << QList<StatementTransaction>{row(1, QStringLiteral("FEE"), 300),
                                       row(2, QStringLiteral("TKK"), 0, 50, QStringLiteral("Payment towards Interest"))}
        << u"2 2024-02-15 Payment towards Interest 1.00 R -50.00 R 250.00"_s << u"R 250.00"_s;
    QTest::newRow("commission keeps its debit")
        << QList<StatementTransaction>{row(1, QStringLiteral(" commission "), 11.5, 400, QStringLiteral("Commission"))}
        << u"1 2024-02-15 Commission 1.00 R 11.50 R 11.50"_s << u"R 11.50"_s;
    QTest::newRow("interest row keeps its debit")
        << QList<StatementTransaction>{row(1, QStringLiteral("INTEREST"), 20, 5, QStringLiteral("INTEREST 15.50%"))}
        << u"1 2024-02-15 INTEREST 15.50% 1.00 R 20.00 R 20.00"_s << u"R 20.00"_s;
}

void StatementPdfTest::amounts()
{
    QFETCH(QList<StatementTransaction>, rows);
    QFETCH(QString, line);
    QFETCH(QString, total);
    statement_documents::Exports e;
    const QString text = allText(render(rows, statement_documents::account(), {{7, 2.0}}));
    QVERIFY2(text.contains(line), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("TOTAL AMOUNT OWING: ") + total), qPrintable(text));
}

void StatementPdfTest::emptyStatement()
{
    statement_documents::Exports e;
    StatementAccountInfo account;
    // The padded account number is printed trimmed as Z9, and both empty parties leave "RE: //".
    account.acno = QStringLiteral("  Z9 ");
    account.address = QStringLiteral("1 Long Street");
    const QString text = allText(render({}, account));
    QVERIFY2(text.contains(QStringLiteral("RE: // Item Date Description Qty Fee Balance")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("TOTAL AMOUNT OWING: R 0.00")));
    QVERIFY(text.contains(QStringLiteral("OUR REF YOUR REF DATE Z9 Friday")));

    // Empty addressee lines keep their place: the address stands on the second line below the title.
    const auto doc = testing::loadPdf(render({}, account));
    // Top edge of the first text box reading the word, or −1 when the page has none.
    auto top = [&](const QString &word) {
        for (const auto &box : doc->page(0)->textList()) {
            if (box->text() == word)
                return box->boundingBox().top();
        }
        return -1.0;
    };
    auto withParty = account;
    withParty.party2 = QStringLiteral("Someone");
    const auto docWithParty = testing::loadPdf(render({}, withParty));
    qreal longTop = -1;
    for (const auto &box : docWithParty->page(0)->textList()) {
        if (box->text() == QStringLiteral("Long"))
            longTop = box->boundingBox().top();
    }
    // The address line sits at the same height whether or not the second party is set.
    QCOMPARE(top(QStringLiteral("Long")), longTop);
}

void StatementPdfTest::pagesAreCounted()
{
    statement_documents::Exports e;
    QList<StatementTransaction> rows;
    // Ninety lines of 10 give R 900.00 and are enough to run past two pages.
    for (int i = 1; i <= 90; ++i)
        rows.append(row(i, QStringLiteral("FEE"), 10));
    const auto doc = testing::loadPdf(render(rows, statement_documents::account()));
    QVERIFY(doc);
    const int pages = doc->numPages();
    QVERIFY(pages >= 3);
    for (int p = 0; p < pages; ++p)
        QVERIFY(testing::pageText(*doc, p).endsWith(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages)));
    QVERIFY(testing::pageText(*doc, pages - 1).contains(QStringLiteral("TOTAL AMOUNT OWING: R 900.00")));
}

void StatementPdfTest::savedAndOpened_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    // The answer is the name given in the save dialog, and an empty answer means it was cancelled.
    QTest::newRow("name kept") << u"March.pdf"_s << u"March.pdf"_s;
    QTest::newRow("extension added") << u"March"_s << u"March.pdf"_s;
    // .pdf is appended only when missing, and an upper-case extension counts as present.
    QTest::newRow("capital extension kept") << u"March.PDF"_s << u"March.PDF"_s;
    QTest::newRow("cancelled") << u""_s << u""_s;
}

void StatementPdfTest::savedAndOpened()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    statement_documents::Exports e;
    e.answer(answer);
    const auto notice = testing::await(statement_exports::savePdf(statement_documents::snapshot(
        {row(1, QStringLiteral("FEE"), 100)}, statement_documents::account(u" X&calc& "_s))));
    QCOMPARE(e.files.questions.size(), 1);
    QCOMPARE(e.files.questions[0].title, QStringLiteral("Save Statement as PDF"));
    // The suggested name uses the trimmed account number, keeping its & characters.
    QCOMPARE(e.files.questions[0].suggestedName, QStringLiteral("Statement_X&calc&.pdf"));
    if (written.isEmpty()) {
        // A cancelled dialog yields no notice, writes no file and opens nothing.
        QVERIFY(!notice);
        QVERIFY(QDir(e.dir.path()).isEmpty());
        QVERIFY(e.env.urlLaunching().urls.isEmpty());
        return;
    }
    const QString path = e.dir.filePath(written);
    QVERIFY(notice && !notice->failure);
    QCOMPARE(notice->text, QStringLiteral("PDF saved successfully: ") + path);
    QCOMPARE(notice->durationMs, 4000);
    // Exactly the saved file is opened.
    QCOMPARE(e.env.urlLaunching().urls, QList<QUrl>{QUrl::fromLocalFile(path)});
    QVERIFY(allText(statement_documents::readFile(path)).contains(QStringLiteral("REF.NO: X&calc&")));
}

void StatementPdfTest::accountNumberIsNoPath()
{
    // The save dialog offers one name in its folder, whatever the server sent as account number.
    statement_documents::Exports e;
    e.answer(QString());
    testing::await(statement_exports::savePdf(
        statement_documents::snapshot({row(1, QStringLiteral("FEE"), 100)},
                                      statement_documents::account(u"x/../../../../Users/Public/Desktop/owned"_s))));
    QCOMPARE(e.files.questions.size(), 1);
    // The separators and parent-folder steps of the account number are replaced by underscores, so
    // the suggestion has no folder part.
    QCOMPARE(e.files.questions[0].suggestedName, u"Statement_x_________Users_Public_Desktop_owned.pdf"_s);
}

void StatementPdfTest::failuresAreShown()
{
    statement_documents::Exports e;
    // An empty snapshot is reported without asking for a file name.
    QCOMPARE(testing::await(statement_exports::savePdf(StatementSnapshot{}))->text,
             QStringLiteral("No statement available to export."));
    QVERIFY(e.files.questions.isEmpty());

    // The answer points into a folder that does not exist, so writing fails.
    e.files.answer = e.dir.filePath(QStringLiteral("missing/folder/out.pdf"));
    const auto notice =
        testing::await(statement_exports::savePdf(statement_documents::snapshot({row(1, QStringLiteral("FEE"), 1)})));
    QVERIFY(notice && notice->failure);
    QVERIFY2(notice->text.startsWith(QStringLiteral("Failed to create PDF: FileSystemException: ")),
             qPrintable(notice->text));
    QVERIFY(e.env.urlLaunching().urls.isEmpty());
    // "Failed to create PDF: " is 22 characters, so mid(22) is the reason that the log line
    // repeats after its own prefix.
    QVERIFY(e.env.log.contains(QStringLiteral("PDF EXPORT ERROR: ") + notice->text.mid(22)));
}

QTEST_MAIN(StatementPdfTest)
#include "tst_statement_pdf.moc"
