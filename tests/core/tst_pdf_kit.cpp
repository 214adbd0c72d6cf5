// The PDF kit: documents are rendered and read back with poppler (pages, sizes, texts and where
// they stand, metadata, fonts, pixels), and saved through a fake save dialog.

#include "await.h"
#include "fake_file_selection.h"

#include "core/pdf/pdf_document.h"
#include "core/pdf/pdf_report.h"
#include "core/pdf/pdf_save.h"
#include "core/platform/platform.h"
#include "core/util/failures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <poppler-qt6.h>

namespace {

// One word of a page as poppler reports it: the text of a single TextBox and the rectangle it
// covers. The helpers below sort, count and find these words.
struct Word {
    QString text;
    QRectF box; // points, from the page's top left
};

// Returns null when poppler cannot parse the bytes or the document is locked, so every test checks
// the pointer with QVERIFY before using it.
std::unique_ptr<Poppler::Document> load(const QByteArray &pdf)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    if (!doc || doc->isLocked())
        return nullptr;
    return doc;
}

// The words of a page, top to bottom, left to right.
QList<Word> words(Poppler::Document &doc, int page)
{
    QList<Word> out;
    // Each poppler TextBox becomes one Word as it stands; no boxes are merged into lines or
    // phrases here.
    const std::unique_ptr<Poppler::Page> p = doc.page(page);
    for (const std::unique_ptr<Poppler::TextBox> &box : p->textList())
        out.append({box->text(), box->boundingBox()});
    // Boxes whose tops differ by at most one point count as one line and are ordered by their left
    // edges. For example, tops 100.2 and 100.9 compare by left, while tops 100 and 112 compare by
    // top. stable_sort keeps poppler's order for boxes that compare equal.
    std::stable_sort(out.begin(), out.end(), [](const Word &a, const Word &b) {
        if (std::abs(a.box.top() - b.box.top()) > 1)
            return a.box.top() < b.box.top();
        return a.box.left() < b.box.left();
    });
    return out;
}

// A null QRectF asks poppler for the text of the whole page as one string. The tests use it for
// substring checks where positions do not matter.
QString pageText(Poppler::Document &doc, int page)
{
    return doc.page(page)->text(QRectF());
}

// Counts exact matches only; a word that poppler joined with punctuation or a neighbour does not
// count.
int countOf(const QList<Word> &list, const QString &text)
{
    return int(std::count_if(list.begin(), list.end(), [&](const Word &w) { return w.text == text; }));
}

// Returns the first match in sorted order, so the topmost, leftmost one. The pointer points into
// the list and is valid only while that list lives unchanged.
const Word *find(const QList<Word> &list, const QString &text)
{
    for (const Word &w : list)
        if (w.text == text)
            return &w;
    return nullptr;
}

// Row ids are one-based and padded to four digits: i = 0 gives ROW0001 and i = 299 gives ROW0300.
// Each row's first word is therefore unique and findable.
QString rowId(qsizetype i)
{
    return QStringLiteral("ROW%1").arg(i + 1, 4, 10, QLatin1Char('0'));
}

// Nine columns whose weights sum to 139; the description column takes 45 of them. The last three
// columns hold right-aligned figures. As figureColumnsHoldTheirWidestText checks, width is shared
// in proportion to weight.
const std::vector<pdf::Column> kCashbookColumns{{.weight = 10},
                                                {.weight = 8},
                                                {.weight = 13},
                                                {.weight = 45},
                                                {.weight = 12},
                                                {.weight = 8},
                                                {.weight = 14, .align = Qt::AlignRight},
                                                {.weight = 14, .align = Qt::AlignRight},
                                                {.weight = 15, .align = Qt::AlignRight}};

// A cashbook-like report: the firm's report header and footer, "Page n of N" under the footer,
// nine columns.
pdf::Document cashbook(qsizetype rows, QPageLayout::Orientation orientation, bool repeatHeading = true)
{
    // Builds the document only; nothing is laid out until pdf::render or pdf::renderAsync is
    // called on it.
    pdf::Document doc;
    doc.orientation = orientation;
    doc.info = {.title = QStringLiteral("Trust Cashbook"), .author = QStringLiteral("Mokoena Attorneys")};
    doc.fonts = pdf::assetFonts();
    // Called once per page with that page's info, so the header can carry the page label.
    doc.header = [](const pdf::PageInfo &page) {
        return pdf::reportHeader(QStringLiteral("Mokoena Attorneys"),
                                 QStringLiteral("05-04-2025 - TRUST CASHBOOK 01-03-2025 - 31-03-2025"), page);
    };
    doc.footer = [](const pdf::PageInfo &page) {
        pdf::Blocks blocks = pdf::reportFooter(page);
        // This right-aligned label is the third "Page n" on every page, after the header's and the
        // footer's, which is what the main test counts.
        blocks.push_back(pdf::text(page.pageOfLabel(), {.size = 7.5, .align = Qt::AlignRight}));
        return blocks;
    };
    pdf::Table table(kCashbookColumns);
    // Portrait is narrower, so its text is set smaller, 5.8 points against 7. maxLines = 3 caps
    // how many wrapped lines a cell may show.
    table.text = {.size = orientation == QPageLayout::Landscape ? 7.0 : 5.8, .maxLines = 3};
    table.repeatHeading = repeatHeading;
    table.heading =
        pdf::TableRow{{"Date", "Time", "Account", "Description", "Refer", "Bank", "Payments", "Deposits", "Balance"},
                      {.text = {.vAlign = Qt::AlignVCenter}, .padTop = 1, .padBottom = 1}};
    // Rows are produced on demand from their index, 0 to rows − 1, instead of being stored. The
    // description begins with rowId so each row can be traced across pages.
    table.setRowSource(rows, [](qsizetype i) {
        return pdf::TableRow{{QStringLiteral("01-03-2025"), QStringLiteral("10:15:00"),
                              QStringLiteral("ACC%1").arg(i % 97), rowId(i) + QStringLiteral(" receipt from client"),
                              QStringLiteral("REF%1").arg(i), QStringLiteral("N2"), QStringLiteral("0.00"),
                              QStringLiteral("%1.50").arg(i), QStringLiteral("%1.00").arg(i * 3)},
                             {.padTop = 1, .padBottom = 1}};
    });
    // add returns the document, so blocks chain. The closing count line is what the tests look for
    // on the last page.
    doc.add(pdf::table(table)).add(pdf::gap(1)).add(pdf::rule(0.6));
    doc.add(pdf::text(QStringLiteral("Transactions: %1").arg(rows), {.size = 7}));
    return doc;
}

QImage renderPage(Poppler::Document &doc, int page)
{
    // At 72 dpi one pixel is one point, so pixel coordinates match the points of text boxes and
    // layout directly.
    return doc.page(page)->renderToImage(72, 72);
}

bool dark(QRgb c)
{
    // A gray level under 80 of 255 counts as dark: black rules pass, light fills do not.
    return qGray(c) < 80;
}

// Near a colour (the renderer may round a channel by one).
bool near(QRgb c, QColor expected)
{
    // Each channel may differ by up to 7 from the expected colour.
    return std::abs(qRed(c) - expected.red()) < 8 && std::abs(qGreen(c) - expected.green()) < 8 &&
           std::abs(qBlue(c) - expected.blue()) < 8;
}

} // namespace

// Each test renders with the pdf kit and checks the bytes through poppler. Data functions feed the
// test of the same name row by row.
class PdfKitTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function. The save tests register a ServiceRegistry that lives on
    // their stack, so the global pointer is cleared before it could dangle.
    void cleanup() { platform::setServices(nullptr); }

    void pagesCarryHeaderFooterAndEveryRowOnce_data();
    void pagesCarryHeaderFooterAndEveryRowOnce();
    void headingRowOnlyOnFirstPageWhenNotRepeated();
    void cellsWrapAndAreCutOffBelowTheirLineLimit_data();
    void cellsWrapAndAreCutOffBelowTheirLineLimit();
    void rightAlignedColumnsEndAtTheSameEdge();
    void figureColumnsHoldTheirWidestText_data();
    void figureColumnsHoldTheirWidestText();
    void tableFillsGridAndRowRules();
    void metadataAndEmbeddedFonts();
    void helveticaDocumentsEmbedLiberationSans();
    void blocksStandWhereTheyAreLaidOut();
    void blocksThatDoNotFitMoveToTheNextPage();
    void hostileContentStillRenders();
    void layoutOfAFixedDocumentStaysAsItIs_data();
    void layoutOfAFixedDocumentStaysAsItIs();
    void renderAsyncKeepsTheEventLoopTurning();
    void renderAsyncRethrowsTheFailure();
    void fontsThatCannotBeLoaded();
    void savePdf_data();
    void savePdf();
    void savePdfRefusesEmptyBytes();
};

// Zero rows and one row fit on one page; 300 rows need several pages in either orientation.
void PdfKitTest::pagesCarryHeaderFooterAndEveryRowOnce_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("no rows, landscape") << 0 << true;
    QTest::newRow("one row, portrait") << 1 << false;
    QTest::newRow("many rows, landscape") << 300 << true;
    QTest::newRow("many rows, portrait") << 300 << false;
}

void PdfKitTest::pagesCarryHeaderFooterAndEveryRowOnce()
{
    QFETCH(int, rows);
    QFETCH(bool, landscape);
    const auto doc = load(pdf::render(cashbook(rows, landscape ? QPageLayout::Landscape : QPageLayout::Portrait)));
    QVERIFY(doc);
    const int pages = doc->numPages();
    QVERIFY(pages >= 1);
    // The threshold of 100 only separates the data rows used here: 0 and 1 against 300.
    if (rows > 100)
        QVERIFY(pages > 1);
    else
        QCOMPARE(pages, 1);

    QStringList seen;
    for (int p = 0; p < pages; ++p) {
        const QSizeF size = doc->page(p)->pageSizeF();
        // A4 is 595 by 842 points, with the sides swapped in landscape.
        QCOMPARE(qRound(size.width()), landscape ? 842 : 595);
        QCOMPARE(qRound(size.height()), landscape ? 595 : 842);
        const QString text = pageText(*doc, p);
        QVERIFY(text.contains(QStringLiteral("Mokoena Attorneys")));
        // In poppler's text, the header's label runs straight into its page label. The first 300
        // characters are printed when this fails.
        QVERIFY2(text.contains(QStringLiteral("31-03-2025 Page %1").arg(p + 1)), qPrintable(text.left(300)));
        QCOMPARE(text.count(QStringLiteral("Page %1").arg(p + 1)), 3); // header, footer, "of N" line
        // N is the real page count, so the kit must know the total before it writes any footer.
        QVERIFY(text.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages)));
        const QList<Word> list = words(*doc, p);
        // With exactly one match, find below returns the heading row's cell and not a body word.
        QCOMPARE(countOf(list, QStringLiteral("Description")), 1); // heading on every page
        const Word *heading = find(list, QStringLiteral("Description"));
        for (const Word &w : list) {
            if (w.text.startsWith(QLatin1String("ROW"))) {
                // Every row id stands below the heading on its page; none is drawn above or over
                // it.
                QVERIFY(w.box.top() > heading->box.bottom());
                seen << w.text;
            }
        }
        // The count line follows the table, so it must land on the last page.
        if (p == pages - 1)
            QVERIFY(text.contains(QStringLiteral("Transactions: %1").arg(rows)));
    }
    QStringList expected;
    for (int i = 0; i < rows; ++i)
        expected << rowId(i);
    // Ids are gathered in page order and then in sorted word order. Equality with the expected
    // list shows each row appears exactly once, in order, with none lost or duplicated at page
    // breaks.
    QCOMPARE(seen, expected);
}

void PdfKitTest::headingRowOnlyOnFirstPageWhenNotRepeated()
{
    // With repeatHeading false, the heading appears only where the table starts.
    const auto doc = load(pdf::render(cashbook(300, QPageLayout::Landscape, false)));
    QVERIFY(doc && doc->numPages() > 1);
    QCOMPARE(countOf(words(*doc, 0), QStringLiteral("Description")), 1);
    for (int p = 1; p < doc->numPages(); ++p)
        QCOMPARE(countOf(words(*doc, p), QStringLiteral("Description")), 0);
}

// A value of −1 means that count is not compared. For words, −1 instead requires that fewer words
// than were given are shown, since the cell is cut off.
void PdfKitTest::cellsWrapAndAreCutOffBelowTheirLineLimit_data()
{
    QTest::addColumn<int>("wordCount");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<int>("expectedLines");
    QTest::addColumn<int>("expectedWords");
    // The first column is 96 points wide inside its padding: 22 characters of 7-point Courier,
    // three "wordNN" words a line.
    QTest::newRow("short text, one line") << 2 << 3 << 1 << 2;
    // Seven words at three a line give lines of 3, 3 and 1, so three lines. Forty words with a
    // limit of three lines show about nine, which is fewer than forty.
    QTest::newRow("wraps within the limit") << 7 << 3 << 3 << 7;
    QTest::newRow("cut off after three lines") << 40 << 3 << 3 << -1;
    QTest::newRow("one line only") << 40 << 1 << 1 << -1;
    QTest::newRow("no limit") << 40 << 0 << -1 << 40;
}

void PdfKitTest::cellsWrapAndAreCutOffBelowTheirLineLimit()
{
    QFETCH(int, wordCount);
    QFETCH(int, maxLines);
    QFETCH(int, expectedLines);
    QFETCH(int, expectedWords);
    QStringList longText;
    // Zero padding makes every word exactly six characters, word01 to word40, so a fixed number
    // fit on each line.
    for (int i = 1; i <= wordCount; ++i)
        longText << QStringLiteral("word%1").arg(i, 2, 10, QLatin1Char('0'));

    pdf::Document document;
    document.margins = {20, 20, 20, 20};
    document.fonts = pdf::assetFonts();
    // The first column is a fixed 100 points wide; the second takes the rest of the width by its
    // weight.
    pdf::Table table({{.width = 100}, {.weight = 1}});
    table.text = {.size = 7, .maxLines = maxLines};
    table.addRow({{longText.join(u' '), QStringLiteral("beside")}});
    // A row with fewer cells than columns is accepted; "nextrow" stands in the first column.
    table.addRow({{QStringLiteral("nextrow")}});
    document.add(pdf::table(table));
    const auto doc = load(pdf::render(document));
    QVERIFY(doc);

    const QList<Word> list = words(*doc, 0);
    QList<qreal> lineTops;
    int shown = 0;
    qreal lowest = 0;
    for (const Word &w : list) {
        if (!w.text.startsWith(QLatin1String("word")))
            continue;
        ++shown;
        QVERIFY2(w.box.right() <= 20 + 100 + 0.5, qPrintable(w.text)); // wrapped inside its column
        lowest = std::max(lowest, w.box.bottom());
        // Words whose tops lie within one point of a known line top join that line; otherwise they
        // start a new line.
        if (std::none_of(lineTops.begin(), lineTops.end(), [&](qreal t) { return std::abs(t - w.box.top()) < 1; }))
            lineTops << w.box.top();
    }
    // The cell's first shown word is word01, so text is cut from the end and never from the start.
    QCOMPARE(list.first().text, QStringLiteral("word01"));
    if (expectedLines > 0)
        QCOMPARE(lineTops.size(), expectedLines);
    if (expectedWords > 0)
        QCOMPARE(shown, expectedWords);
    else
        QVERIFY(shown < wordCount);
    // The next row starts below the cell's last shown line.
    const Word *next = find(list, QStringLiteral("nextrow"));
    QVERIFY(next);
    // The next row starts at or just under the cell's lowest shown word, within 12 points. A
    // cut-off cell must not reserve height for its hidden lines.
    QVERIFY(next->box.top() >= lowest - 0.5);
    QVERIFY(next->box.top() < lowest + 12);
}

void PdfKitTest::rightAlignedColumnsEndAtTheSameEdge()
{
    pdf::Document document;
    document.margins = {30, 30, 30, 30};
    document.fonts = pdf::assetFonts();
    // The second column is a fixed 100 points at the right margin; the first takes what is left.
    pdf::Table table({{.weight = 3}, {.width = 100, .align = Qt::AlignRight}});
    table.text.size = 9;
    table.heading = pdf::TableRow{{"Description", "Amount"}};
    table.addRow({{"Fee", "1.00"}});
    table.addRow({{"Deposit", "12345.67"}});
    // A bold total row with a 0.6-point rule above it must still align with the plain rows.
    table.addRow({{"TOTAL", "-250.00"}, {.text = {.bold = true}, .ruleAbove = {0.6}}});
    document.add(pdf::table(table));
    const auto doc = load(pdf::render(document));
    QVERIFY(doc);
    const QList<Word> list = words(*doc, 0);
    // The column ends at the right margin; its cells end 2 points inside it.
    const qreal edge = 595 - 30 - 2;
    for (const QString &amount :
         {QStringLiteral("Amount"), QStringLiteral("1.00"), QStringLiteral("12345.67"), QStringLiteral("-250.00")}) {
        const Word *w = find(list, amount);
        QVERIFY2(w, qPrintable(amount));
        // This works out to 595 − 30 − 2 = 563, with a tolerance of one point for glyph side
        // bearings.
        QVERIFY2(std::abs(w->box.right() - edge) < 1.0,
                 qPrintable(QStringLiteral("%1 ends at %2").arg(amount).arg(w->box.right())));
    }
    // The left column starts within three points of the left margin.
    QVERIFY(find(list, QStringLiteral("Description"))->box.left() < 30 + 3);
}

// sharesKept means every column keeps its weight share. smaller means the text had to shrink to
// fit the page.
void PdfKitTest::figureColumnsHoldTheirWidestText_data()
{
    QTest::addColumn<QString>("figure"); // every amount of the body
    QTest::addColumn<QString>("total");  // the last column's total, bold
    QTest::addColumn<bool>("sharesKept");
    QTest::addColumn<bool>("smaller");
    QTest::newRow("short figures keep the shares") << "1,234.50"
                                                   << "9,999.99" << true << false;
    QTest::newRow("a long total widens its column in every table") << "1,234.50"
                                                                   << "-1,234,567.89" << false << false;
    QTest::newRow("figures too wide for the page make the text smaller") << "123,456,789,012.34"
                                                                         << "-123,456,789,012.34" << false << true;
}

// A report's heading, lines and totals are three tables of one group: each figure stands whole
// on one line, and the tables' columns line up whatever their widest figure.
void PdfKitTest::figureColumnsHoldTheirWidestText()
{
    QFETCH(QString, figure);
    QFETCH(QString, total);
    QFETCH(bool, sharesKept);
    QFETCH(bool, smaller);
    pdf::Document document;
    document.margins = {20, 20, 20, 20};
    document.fonts = pdf::assetFonts(); // Courier: six points a character at 10 points
    // The weights sum to 8, so with plain shares the description gets 4/8 and each figure column
    // 1/8. minWidth holds the description at no less than 100 points; fit lets a figure column
    // widen to its longest text.
    const std::vector<pdf::Column> columns{{.weight = 4, .minWidth = 100},
                                           {.weight = 1, .align = Qt::AlignRight, .fit = true},
                                           {.weight = 1, .align = Qt::AlignRight, .fit = true},
                                           {.weight = 1, .align = Qt::AlignRight, .fit = true},
                                           {.weight = 1, .align = Qt::AlignRight, .fit = true}};
    // All three tables share one group, so a column widened in one table is widened in all of
    // them.
    const auto group = pdf::columnGroup();
    // Each call builds a fresh table with the same columns, text style and group.
    const auto tableOf = [&] {
        pdf::Table t(columns);
        t.text = {.size = 10, .maxLines = 3};
        t.group = group;
        return t;
    };
    pdf::Table heading = tableOf();
    heading.addRow({{"Description", "Debit", "Credit", "Interest", "Balance"}});
    pdf::Table lines = tableOf();
    for (int i = 0; i < 3; ++i)
        lines.addRow({{QStringLiteral("Line%1").arg(i), figure, figure, figure, figure}});
    pdf::Table totals = tableOf();
    totals.addRow({{"Totals", figure, figure, figure, total}, {.text = {.bold = true}}});
    document.add(pdf::table(heading)).add(pdf::rule(0.6)).add(pdf::table(lines)).add(pdf::table(totals));
    document.add(pdf::text(QStringLiteral("Beneath"), {.size = 10}));
    const auto doc = load(pdf::render(document));
    QVERIFY(doc);
    const QList<Word> list = words(*doc, 0);

    // Three lines of four figures plus three figures in the totals row make 15; the fourth totals
    // cell holds the total.
    QCOMPARE(countOf(list, figure), 3 * 4 + 3);
    QCOMPARE(countOf(list, total), 1);
    // Each column's figures and heading end at one edge, 2 points inside the column.
    const qreal width = 595.28 - 40;
    QList<qreal> edges;
    for (const char *title : {"Debit", "Credit", "Interest", "Balance"})
        edges << find(list, QString::fromLatin1(title))->box.right();
    for (const Word &w : list) {
        if (w.text != figure && w.text != total)
            continue;
        const bool onAnEdge =
            std::any_of(edges.begin(), edges.end(), [&](qreal e) { return std::abs(w.box.right() - e) < 0.5; });
        QVERIFY2(onAnEdge, qPrintable(QStringLiteral("%1 ends at %2").arg(w.text).arg(w.box.right())));
    }
    // The balance column ends at the right margin less its 2-point padding: 20 + 555.28 − 2 =
    // 573.28.
    QVERIFY(std::abs(edges.last() - (20 + width - 2)) < 0.5);
    if (sharesKept) {
        // Column c ends after 5 + c eighths of the width. Debit, for example, ends at 20 + 555.28
        // × 5/8 − 2 ≈ 365.05.
        for (int c = 0; c < 4; ++c)
            QVERIFY(std::abs(edges[c] - (20 + width * (5 + c) / 8 - 2)) < 0.5);
    } else {
        // The balance column is wider than its eighth of the width, about 69.4 points, by more
        // than a point.
        QVERIFY(edges.last() - edges[2] > width / 8 + 1); // the balance column grew
    }
    // The text is as tall as a 10-point line beneath the tables unless the figures only fit
    // smaller; the description keeps at least its least width, made smaller with the text.
    const qreal height = find(list, QStringLiteral("Description"))->box.height();
    const qreal tall = find(list, QStringLiteral("Beneath"))->box.height();
    QVERIFY2(smaller ? height < tall * 0.99 : std::abs(height - tall) < 0.1,
             qPrintable(QStringLiteral("%1 against %2").arg(height).arg(tall)));
    // Scaling the description's least width of 100 points by the text's shrink factor, the first
    // figure still starts past it.
    QVERIFY(find(list, figure)->box.left() - 20 > 100 * height / tall);
}

void PdfKitTest::tableFillsGridAndRowRules()
{
    // Each colour is distinct enough that near() cannot mistake one for another.
    const QColor blue(0, 0, 200), green(0, 200, 0), yellow(250, 220, 0), red(220, 0, 0);
    pdf::Document document;
    document.margins = {20, 20, 20, 20};
    document.fonts = pdf::assetFonts();
    pdf::Table table({{.weight = 1}, {.weight = 1}});
    table.text.size = 10;
    // Eight points of padding left and right and five above and below, so a point four points left
    // of a word lies inside its cell's fill.
    table.cellPadding = {8, 5, 8, 5};
    table.grid = {2, red};
    // Going by the checks below, alternation counts body rows only: r0 and r2 stay white and r1 is
    // green.
    table.alternateFill = green;
    table.heading = pdf::TableRow{{"H1", "H2"}, {.text = {.bold = true, .color = QColor(Qt::white)}, .fill = blue}};
    table.addRow({{"r0", "a"}});
    table.addRow({{"r1", "b"}});
    table.addRow({{"r2", "c"}, {.ruleBelow = {3, Qt::black}}});
    table.addRow({{"r3", "d"}, {.fill = yellow}});
    document.add(pdf::table(table));
    const auto doc = load(pdf::render(document));
    QVERIFY(doc);
    const QImage page = renderPage(*doc, 0);
    const QList<Word> list = words(*doc, 0);
    // The fill beside each first-column word, 4 points left of it (inside the cell padding).
    const auto fillBeside = [&](const QString &word) {
        const Word *w = find(list, word);
        // When the word is missing, the fallback colour qRgb(1, 2, 3) is near none of the expected
        // colours, so the check fails instead of reading a wrong pixel.
        return w ? page.pixel(int(w->box.left() - 4), int(w->box.center().y())) : qRgb(1, 2, 3);
    };
    QVERIFY(near(fillBeside(QStringLiteral("H1")), blue));
    QVERIFY(near(fillBeside(QStringLiteral("r0")), Qt::white));
    QVERIFY(near(fillBeside(QStringLiteral("r1")), green));
    QVERIFY(near(fillBeside(QStringLiteral("r2")), Qt::white));
    // r3 would be unfilled in the alternation anyway, so the yellow comes only from its own fill.
    QVERIFY(near(fillBeside(QStringLiteral("r3")), yellow)); // a row's own fill wins
    // Grid lines at the table's left edge and between the two columns.
    const int y = int(find(list, QStringLiteral("r0"))->box.center().y());
    // x = 20 is the table's left edge at the margin. 20 + 555 / 2 = 297 in integers is the line
    // between the columns, and x = 300 lies just inside the second cell.
    QVERIFY(near(page.pixel(20, y), red));
    QVERIFY(near(page.pixel(20 + (595 - 40) / 2, y), red));
    QVERIFY(near(page.pixel(300, y), Qt::white));
    // The rule under r2 lies on the row's bottom edge, between r2 and r3.
    const qreal r2Bottom = find(list, QStringLiteral("r2"))->box.bottom();
    const qreal r3Top = find(list, QStringLiteral("r3"))->box.top();
    bool ruled = false;
    // Scans the pixel column x = 150 from r2's bottom to r3's top; any dark pixel there shows the
    // 3-point black rule.
    for (int ry = int(r2Bottom); ry <= int(r3Top); ++ry)
        ruled = ruled || dark(page.pixel(150, ry));
    QVERIFY(ruled);
}

void PdfKitTest::metadataAndEmbeddedFonts()
{
    pdf::Document document = cashbook(3, QPageLayout::Landscape);
    // Non-ASCII characters in the author check that metadata survives encoding and comes back
    // unchanged.
    document.info.author = QStringLiteral("Dlamini & Naidoo Inc. — Prokureurs é");
    document.info.subject = QStringLiteral("01-03-2025 - 31-03-2025");
    const auto doc = load(pdf::render(document));
    QVERIFY(doc);
    QCOMPARE(doc->info(QStringLiteral("Title")), QStringLiteral("Trust Cashbook"));
    QCOMPARE(doc->info(QStringLiteral("Author")), document.info.author);
    QCOMPARE(doc->info(QStringLiteral("Subject")), document.info.subject);
    // The creator is set by the kit itself and is not taken from document.info.
    QCOMPARE(doc->info(QStringLiteral("Creator")), QStringLiteral("Kestova"));
    QVERIFY(doc->date(QStringLiteral("CreationDate")).isValid());

    QStringList names;
    // Every font poppler lists must be embedded; assetFonts supplies Liberation Mono in regular
    // and bold.
    for (const Poppler::FontInfo &font : doc->fonts()) {
        QVERIFY2(font.isEmbedded(), qPrintable(font.name()));
        names << font.name();
    }
    QVERIFY2(names.contains(QStringLiteral("LiberationMono")), qPrintable(names.join(u',')));
    QVERIFY2(names.contains(QStringLiteral("LiberationMono-Bold")), qPrintable(names.join(u',')));

    // Without fonts named the kit asks for its sans-serif face by name; whatever is found is embedded.
    pdf::Document plain;
    plain.add(pdf::text(QStringLiteral("Plain")));
    const auto other = load(pdf::render(plain));
    QVERIFY(other && !other->fonts().isEmpty());
    for (const Poppler::FontInfo &font : other->fonts())
        QVERIFY2(font.isEmbedded(), qPrintable(font.name()));
}

// A document laid out for Helvetica or Arial is set in the shipped Liberation Sans, with
// Helvetica's widths and no face of the system's: the same PDF on every machine, written on a
// worker thread with fonts loaded beforehand on this one.
void PdfKitTest::helveticaDocumentsEmbedLiberationSans()
{
    const pdf::FontSet fonts = pdf::sansFonts();
    // Both faces share one family name; bold is chosen by style and not by family.
    QCOMPARE(fonts.regular, QStringLiteral("Liberation Sans"));
    QCOMPARE(fonts.bold, QStringLiteral("Liberation Sans"));
    pdf::Document document;
    document.fonts = fonts;
    document.add(pdf::text(QStringLiteral("Kestova"), {.size = 10}));
    document.add(pdf::text(QStringLiteral("TOTAL AMOUNT OWING:"), {.bold = true, .size = 9}));
    // Contains a no-break space, typographic punctuation and letters outside Latin-1, which must
    // be embedded and come back as text.
    document.add(pdf::text(QString::fromUtf16(u"R 1\u00A0234,56 \u2013 \u201Cpaid\u201D \u20AC5 \u0141\u00F3d\u017A"),
                           {.size = 9}));
    // Rendered through renderAsync to cover the worker-thread path, with await waiting for the
    // bytes.
    const auto doc = load(testing::await(pdf::renderAsync(document)));
    QVERIFY(doc);

    QStringList names;
    for (const Poppler::FontInfo &font : doc->fonts()) {
        QVERIFY2(font.isEmbedded(), qPrintable(font.name()));
        names << font.name();
    }
    // Sorting and removing duplicates makes the check independent of how many entries poppler
    // lists for one face and in what order.
    names.sort();
    names.removeDuplicates();
    QCOMPARE(names, (QStringList{QStringLiteral("LiberationSans"), QStringLiteral("LiberationSans-Bold")}));
    const QString text = pageText(*doc, 0);
    QVERIFY2(text.contains(QString::fromUtf16(u"\u20AC5 \u0141\u00F3d\u017A")), qPrintable(text));

    // Helvetica's widths: K 667, e 556, s 500, t 278, o 556, v 500, a 556 thousandths of the size.
    const QList<Word> list = words(*doc, 0);
    const Word *word = find(list, QStringLiteral("Kestova"));
    QVERIFY(word);
    // The widths sum to 667 + 556 + 500 + 278 + 556 + 500 + 556 = 3613 thousandths, which at 10
    // points is 36.13 points.
    QVERIFY2(std::abs(word->box.width() - 36.13) < 0.3, qPrintable(QString::number(word->box.width())));

    // A document that names no fonts takes the same face by name once it is loaded.
    pdf::Document plain;
    plain.add(pdf::text(QStringLiteral("Plain")));
    const auto other = load(pdf::render(plain));
    QVERIFY(other);
    // Exactly one face is used, the same one the sans documents embed.
    QCOMPARE(other->fonts().size(), 1);
    QCOMPARE(other->fonts().first().name(), QStringLiteral("LiberationSans"));
}

void PdfKitTest::blocksStandWhereTheyAreLaidOut()
{
    // A 10×10 image drawn into a 40×20 area; its aspect ratio keeps it 20×20.
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    pdf::Document document;
    document.margins = {20, 20, 20, 20};
    document.fonts = pdf::assetFonts();
    document
        .add(pdf::gap(10))                                                  // 20..30
        .add(pdf::rule(2, Qt::black, 16))                                   // band 30..46, line 37..39
        .add(pdf::image(red, QSizeF(40, 20), Qt::AlignLeft | Qt::AlignTop)) // 46..66, red 20x20
        .add(pdf::box({pdf::text(QStringLiteral("boxed"))}, {.padding = {10, 10, 10, 10}, .fill = Qt::blue}))
        .add(pdf::columns({{.blocks = {pdf::text(QStringLiteral("left"))}},
                           {.blocks = {pdf::text(QStringLiteral("right"), {.align = Qt::AlignRight})}, .width = 100}}))
        .add(pdf::pageBreak())
        .add(pdf::text(QStringLiteral("second")));
    const auto doc = load(pdf::render(document));
    QVERIFY(doc);
    QCOMPARE(doc->numPages(), 2);

    const QImage page = renderPage(*doc, 0);
    // At x = 300 the band runs from 30 to 46 with its line at 37 to 39: y = 33 is above the line,
    // 38 is on it and 43 is below it.
    QVERIFY(!dark(page.pixel(300, 33)));
    QVERIFY(dark(page.pixel(300, 38)));
    QVERIFY(!dark(page.pixel(300, 43)));
    QVERIFY(near(page.pixel(30, 56), Qt::red));
    QVERIFY(near(page.pixel(45, 56), Qt::white)); // scaled to fit: 20 wide, not 40
    QVERIFY(near(page.pixel(300, 64), Qt::white));
    QVERIFY(near(page.pixel(300, 68), Qt::blue)); // the box's fill starts at 66

    const QList<Word> list = words(*doc, 0);
    const Word *boxed = find(list, QStringLiteral("boxed"));
    // The box's text starts at the margin plus the box's 10-point left padding: 20 + 10 = 30.
    QVERIFY(boxed && std::abs(boxed->box.left() - 30) < 1);
    const Word *left = find(list, QStringLiteral("left"));
    const Word *right = find(list, QStringLiteral("right"));
    QVERIFY(left && right);
    QVERIFY(std::abs(left->box.left() - 20) < 1);
    // The fixed 100-point right column ends at the right margin, 595 − 20 = 575, with its text
    // right-aligned.
    QVERIFY(std::abs(right->box.right() - 575) < 1);
    QVERIFY(std::abs(left->box.top() - right->box.top()) < 0.5);
    // The columns begin under the box, whose 10-point bottom padding puts more than nine points
    // between "boxed" and "left".
    QVERIFY(left->box.top() > boxed->box.bottom() + 9);
    QVERIFY(pageText(*doc, 1).contains(QStringLiteral("second")));
}

void PdfKitTest::blocksThatDoNotFitMoveToTheNextPage()
{
    pdf::Document document;
    document.margins = {20, 20, 20, 20};
    document.footer = [](const pdf::PageInfo &page) { return pdf::Blocks{pdf::text(page.pageOfLabel())}; };
    document
        .add(pdf::pageBreak()) // at the top of an empty page: nothing happens
        .add(pdf::text(QStringLiteral("top")))
        .add(pdf::gap(700))
        .add(pdf::box({pdf::text(QStringLiteral("moved"))}, {.padding = {0, 50, 0, 50}}))
        .add(pdf::gap(800)) // does not fit under the box: ends the page and is dropped
        .add(pdf::text(QStringLiteral("third")));
    const auto doc = load(pdf::render(document));
    QVERIFY(doc);
    // "top" and the 700-point gap fill the first page. The box no longer fits and moves to page
    // two, and after the dropped 800-point gap "third" starts page three.
    QCOMPARE(doc->numPages(), 3);
    QVERIFY(pageText(*doc, 0).contains(QStringLiteral("top")));
    QVERIFY(pageText(*doc, 0).contains(QStringLiteral("Page 1 of 3")));
    const QList<Word> second = words(*doc, 1);
    const Word *moved = find(second, QStringLiteral("moved"));
    // The moved box starts at the top margin and its 50-point top padding puts the text at about
    // 20 + 50.
    QVERIFY(moved && moved->box.top() > 20 + 49 && moved->box.top() < 20 + 52);
    const QList<Word> last = words(*doc, 2);
    const Word *third = find(last, QStringLiteral("third"));
    // The dropped gap leaves no space above "third", which sits at the top margin.
    QVERIFY(third && third->box.top() < 21);
    QVERIFY(pageText(*doc, 2).contains(QStringLiteral("Page 3 of 3")));
}

void PdfKitTest::hostileContentStillRenders()
{
    // 6000 words wrap to more lines than a page can hold.
    QStringList huge;
    for (int i = 0; i < 6000; ++i)
        huge << QStringLiteral("endless");
    pdf::Document document;
    // Degenerate blocks: an empty text, a null image, columns with no entries, a table with no
    // columns and a negative gap. The text mixes control characters, a tab, a character beyond the
    // basic plane and a blank line.
    document.add(pdf::text(QString()))
        .add(pdf::image(QImage(), QSizeF(50, 50)))
        .add(pdf::columns({}))
        .add(pdf::table(pdf::Table()))
        .add(pdf::gap(-5))
        .add(pdf::text(QStringLiteral("control \x01\x02 and tabs\tand \u20ac \U0001F600 signs\n\nafter blank line")));
    // A zero weight and a fixed width wider than the page. Rows 0, 1 and 2 carry 0, 3 and 6 cells
    // against three columns.
    pdf::Table ragged({{.weight = 1}, {.weight = 0}, {.width = 2000}});
    ragged.setRowSource(3, [](qsizetype i) {
        pdf::TableRow row;
        for (qsizetype c = 0; c < i * 3; ++c)
            row.cells.push_back(pdf::Cell(QStringLiteral("c%1").arg(c)));
        return row;
    });
    document.add(pdf::table(ragged));
    pdf::Table tall({{.weight = 1}});
    tall.addRow({{huge.join(u' ')}}); // taller than a page, no line limit: cut off at the page's end
    tall.addRow({{QStringLiteral("after the tall row")}});
    document.add(pdf::table(tall));
    const auto doc = load(pdf::render(document));
    QVERIFY(doc);
    QVERIFY(doc->numPages() >= 2);
    // The row after the over-tall row still appears, on the last page.
    QVERIFY(pageText(*doc, doc->numPages() - 1).contains(QStringLiteral("after the tall row")));

    pdf::Document empty;
    const auto blank = load(pdf::render(empty));
    QVERIFY(blank);
    // A document with no blocks still yields one page.
    QCOMPARE(blank->numPages(), 1);
}

void PdfKitTest::renderAsyncKeepsTheEventLoopTurning()
{
    // The timer fires every millisecond, but ticks grow only if the event loop runs while await
    // waits.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start();
    // 1500 rows make a render long enough for the timer to fire more than once.
    const QByteArray bytes = testing::await(pdf::renderAsync(cashbook(1500, QPageLayout::Landscape)));
    timer.stop();
    QVERIFY2(ticks > 0, "the UI thread was blocked while rendering");
    const auto doc = load(bytes);
    QVERIFY(doc && doc->numPages() > 10);
}

void PdfKitTest::renderAsyncRethrowsTheFailure()
{
    pdf::Document document;
    pdf::Table table({{.weight = 1}});
    // Index 3 is the fourth row, matching the message. The throw happens during layout on the
    // worker thread.
    table.setRowSource(5, [](qsizetype i) -> pdf::TableRow {
        if (i == 3)
            throw failures::StateError(QStringLiteral("row 4 is unreadable"));
        return {{QStringLiteral("fine")}};
    });
    document.add(pdf::table(table));
    try {
        testing::await(pdf::renderAsync(document));
        QFAIL("no failure");
    } catch (const failures::StateError &e) {
        // Reaching this line shows await rethrows the worker's exception with its type kept;
        // displayText adds the "Bad state: " prefix.
        QCOMPARE(e.displayText(), QStringLiteral("Bad state: row 4 is unreadable"));
    }
}

void PdfKitTest::fontsThatCannotBeLoaded()
{
    // A missing file and a file that is not a font both throw StateError, and the message names
    // the file.
    QVERIFY_THROWS_EXCEPTION(failures::StateError, pdf::loadFont(QStringLiteral(":/assets/fonts/missing.ttf")));
    try {
        pdf::loadFont(QStringLiteral(":/assets/icon/kestova_logo.png"));
        QFAIL("a PNG loaded as a font");
    } catch (const failures::StateError &e) {
        QVERIFY(e.message().contains(QStringLiteral("kestova_logo.png")));
    }
    const pdf::FontSet fonts = pdf::assetFonts();
    // Asset fonts give one family for regular and bold, as with the sans set.
    QCOMPARE(fonts.regular, QStringLiteral("Liberation Mono"));
    QCOMPARE(fonts.bold, QStringLiteral("Liberation Mono"));
}

void PdfKitTest::savePdf_data()
{
    QTest::addColumn<QString>("answer"); // relative to a temporary folder; "" = cancel
    QTest::addColumn<bool>("appendExtension");
    QTest::addColumn<QString>("written"); // relative; "" = nothing
    QTest::addColumn<QString>("failure"); // start of the display text; "" = none
    QTest::newRow("cancelled") << "" << false << ""
                               << "";
    QTest::newRow("saved") << "cashbook.pdf" << false << "cashbook.pdf"
                           << "";
    QTest::newRow("extension added") << "cashbook" << true << "cashbook.pdf"
                                     << "";
    QTest::newRow("upper-case extension kept") << "CASHBOOK.PDF" << true << "CASHBOOK.PDF"
                                               << "";
    QTest::newRow("name kept as chosen") << "cashbook" << false << "cashbook"
                                         << "";
    // Writing into a missing folder, or onto the path of an existing directory, fails with a
    // file-system error and leaves nothing behind.
    QTest::newRow("missing folder") << "nowhere/cashbook.pdf" << false << ""
                                    << "FileSystemException: Cannot write file";
    QTest::newRow("a folder of that name") << "folder" << false << ""
                                           << "FileSystemException: Cannot write file";
}

void PdfKitTest::savePdf()
{
    QFETCH(QString, answer);
    QFETCH(bool, appendExtension);
    QFETCH(QString, written);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    // Creates the folder that the "a folder of that name" row answers with.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    FakeFileSelection dialog;
    // An empty answer becomes a null QString, which the fake dialog returns as a cancellation.
    dialog.answer = answer.isEmpty() ? QString() : dir.filePath(answer);
    platform::ServiceRegistry registry;
    // The cast registers the fake under the FileSelection interface, the type the save code looks
    // the service up by.
    registry.add(static_cast<platform::FileSelection *>(&dialog));
    platform::setServices(&registry);

    const QByteArray bytes = pdf::render(cashbook(2, QPageLayout::Landscape));
    QString result;
    QString error;
    try {
        pdf::SaveRequest request(QStringLiteral("trust_cashbook_20250301_20250331.pdf"));
        request.title = QStringLiteral("Save Cashbook");
        request.appendPdfExtension = appendExtension;
        result = testing::await(pdf::savePdf(bytes, request));
    } catch (const std::exception &e) {
        error = failures::displayText(e);
    }

    // The dialog is asked exactly once in every row, including cancels and failed writes.
    QCOMPARE(dialog.questions.size(), 1);
    QCOMPARE(dialog.questions[0].title, QStringLiteral("Save Cashbook"));
    // The suggested name reaches the dialog unchanged, whatever appendPdfExtension says.
    QCOMPARE(dialog.questions[0].suggestedName, QStringLiteral("trust_cashbook_20250301_20250331.pdf"));
    QCOMPARE(dialog.questions[0].nameFilters, QStringList{QStringLiteral("PDF files (*.pdf)")});
    if (failure.isEmpty())
        QVERIFY2(error.isEmpty(), qPrintable(error));
    else
        QVERIFY2(error.startsWith(failure), qPrintable(error));
    // On success savePdf returns the full written path; on cancel or failure the result stays a
    // null QString.
    QCOMPARE(result, written.isEmpty() ? QString() : dir.filePath(written));
    if (!written.isEmpty()) {
        QFile file(result);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds exactly the rendered bytes.
        QCOMPARE(file.readAll(), bytes);
    }
    // Nothing else is left in the folder: no stray or half-written file.
    QStringList expected{QStringLiteral("folder")};
    if (!written.isEmpty())
        expected << written;
    expected.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), expected);
}

void PdfKitTest::savePdfRefusesEmptyBytes()
{
    FakeFileSelection dialog;
    dialog.answer = QStringLiteral("/tmp/never.pdf");
    platform::ServiceRegistry registry;
    registry.add(static_cast<platform::FileSelection *>(&dialog));
    platform::setServices(&registry);
    // Empty bytes are refused with StateError before any dialog is shown.
    QVERIFY_THROWS_EXCEPTION(failures::StateError, testing::await(pdf::savePdf(QByteArray(), pdf::SaveRequest())));
    QVERIFY(dialog.questions.isEmpty());
}

void PdfKitTest::layoutOfAFixedDocumentStaysAsItIs_data()
{
    QTest::addColumn<bool>("sans");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("digest");
    // Recorded page counts and digests; moving any word by a tenth of a point or more changes the
    // digest.
    QTest::newRow("Courier") << false << 10 << QStringLiteral("b358ed5319db98a62f64681da06151a9e48a92a9");
    QTest::newRow("Helvetica") << true << 7 << QStringLiteral("25f4656b877fb89855ee6d72f0a495f3a48fb22f");
}

// Every word of a fixed document of many pages, where it stands to a tenth of a point: a report
// frame, paragraphs that wrap, bold and spaced text, and a long table with a repeated heading,
// cells that wrap and are cut off, a one-line column, right and centred figures and texts of
// several lines. How the kit measures and sets text may change; where it puts the words may not.
void PdfKitTest::layoutOfAFixedDocumentStaysAsItIs()
{
    QFETCH(bool, sans);
    QFETCH(int, pages);
    QFETCH(QString, digest);

    pdf::Document document;
    document.margins = {28, 18, 28, 22};
    document.orientation = QPageLayout::Landscape;
    document.fonts = sans ? pdf::sansFonts() : pdf::assetFonts();
    document.header = [](const pdf::PageInfo &page) {
        return pdf::reportHeader(QStringLiteral("Mokoena Attorneys"),
                                 QStringLiteral("13-12-2026 - LEDGER ACCOUNTS 14-09-2026 - 13-12-2026"), page);
    };
    document.footer = [](const pdf::PageInfo &page) { return pdf::reportFooter(page); };
    document.add(pdf::text(QStringLiteral("Account number: P100001"), {.bold = true, .size = 9}));
    document.add(pdf::text(QStringLiteral("Client's Name: Estate late client with a name long enough to wrap over "
                                          "the width of the page when it is set in ten and a half points, and then "
                                          "some more words ** Case description"),
                           {.bold = true, .size = 10.5}));
    document.add(
        pdf::text(QStringLiteral("S P A C E D"), {.size = 8, .align = Qt::AlignHCenter, .letterSpacing = 1.5}));
    document.add(pdf::text(QStringLiteral("First line\nSecond line, right"), {.size = 8, .align = Qt::AlignRight}));
    // The first column is oneLine; the others wrap up to maxLines. Alignments cover right, centre
    // and left.
    pdf::Table table({{.weight = 11, .oneLine = true},
                      {.weight = 42},
                      {.weight = 11},
                      {.weight = 12, .align = Qt::AlignRight},
                      {.weight = 12, .align = Qt::AlignHCenter},
                      {.weight = 12, .align = Qt::AlignRight},
                      {.weight = 12, .align = Qt::AlignRight},
                      {.weight = 13, .align = Qt::AlignRight}});
    table.text = {.size = 10, .maxLines = 3};
    table.cellPadding = QMarginsF(2, 0, 2, 0);
    table.heading = pdf::TableRow{{"Date", "Description", "Refer", "Bus-Dr", "Bus-Cr", "Tst-Dr", "Tst-Cr", "TST-BAL"},
                                  {.text = {.bold = true}, .padTop = 1, .padBottom = 1}};
    for (int i = 0; i < 160; ++i) {
        QString description = QStringLiteral("Transfer of trust money on account of fees, line %1").arg(i);
        // Every seventh row gets a note long enough to be cut off at the third line.
        if (i % 7 == 0)
            description += QStringLiteral(" with a long note that wraps over two lines and more, and a little more "
                                          "to reach past the third line of the cell where it is cut off at last");
        // Every eleventh row replaces the description with two explicit lines. It is assigned
        // after the note, so rows 0, 77 and 154 show only the two lines.
        if (i % 11 == 0)
            description = QStringLiteral("Two lines\nin one cell");
        // Every fifth row's date carries a time and is longer, which tests the oneLine column.
        pdf::TableRow row{{i % 5 == 0 ? QStringLiteral("2026-03-%1 10:15").arg(10 + i % 18)
                                      : QStringLiteral("%1-03-2026").arg(10 + i % 18),
                           description, QStringLiteral("REF%1").arg(i * 37), QStringLiteral("1 234,50"),
                           i % 3 ? QStringLiteral("0,00") : QStringLiteral("-12,50"), QStringLiteral("12,50"),
                           QString(), QStringLiteral("%1,50").arg(-1234 + i * 11)},
                          {.padTop = 1, .padBottom = 1}};
        // Every thirteenth row has a bold figure, whose wider glyphs must still align right.
        if (i % 13 == 0)
            row.cells[3].style.bold = true;
        table.addRow(std::move(row));
    }
    document.add(pdf::table(std::move(table)));
    document.add(pdf::rule(0.6));
    document.add(pdf::text(QStringLiteral("No transactions."), {.size = 8}));

    const auto doc = load(pdf::render(document));
    QVERIFY(doc);
    QCOMPARE(doc->numPages(), pages);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int page = 0; page < doc->numPages(); ++page) {
        for (const Word &w : words(*doc, page)) {
            const QRectF &b = w.box;
            // Each word's page, text and four edges, rounded to one decimal, go into the hash.
            // Differences smaller than the rounding leave the digest unchanged.
            hash.addData(QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                             .arg(page)
                             .arg(w.text)
                             .arg(b.left(), 0, 'f', 1)
                             .arg(b.top(), 0, 'f', 1)
                             .arg(b.right(), 0, 'f', 1)
                             .arg(b.bottom(), 0, 'f', 1)
                             .toUtf8());
        }
    }
    QCOMPARE(QString::fromLatin1(hash.result().toHex()), digest);
}

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(PdfKitTest)
#include "tst_pdf_kit.moc"
