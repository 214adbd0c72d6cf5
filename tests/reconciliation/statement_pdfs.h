/*
 * Draws statement PDFs with QPdfWriter for tests and benchmarks. make turns a list of Page
 * descriptions into one PDF with one page each. A page with scannedLines becomes a single image
 * rendered by scannedImage, and a page with plainText gets that text alone. Any other page gets
 * its header lines, optional column headings and rows whose amount columns are right-aligned.
 * textStatement builds such pages from computed amounts with a running balance.
 */
#pragma once

// Statement PDFs made for tests and benchmarks: text pages drawn with QPdfWriter (a text layer
// poppler can read back) and scanned-looking pages that hold only an image.

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <vector>

namespace statement_pdfs {

struct Row {
    QString date;
    QString description;
    QString debit;
    QString credit;
    QString balance;
};

// One layout applies per page: scannedLines takes precedence over plainText, which takes
// precedence over header, headings and rows.
struct Page {
    QStringList header;   // lines above the column headings
    bool headings = true; // Date, Description, Debit, Credit, Balance
    std::vector<Row> rows;
    QStringList scannedLines; // when not empty: the page is one image of these lines, no text layer
    QString plainText;        // when not empty: only this text is drawn
};

inline QImage scannedImage(const QStringList &lines)
{
    // The image grows by 90 pixels per line: three lines give 1400 × 390, with baselines at 110,
    // 200 and 290.
    QImage image(1400, 120 + 90 * int(lines.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(44);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(60, 110 + 90 * i, lines[i]);
    return image;
}

inline QByteArray make(const std::vector<Page> &pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72); // painter units are PDF points
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    p.setFont(font);
    // Draws text right-aligned in a box 120 points wide that ends at rightEdge, with its bottom 3
    // points below the baseline. Amounts of different widths therefore line up on their right
    // edges at 350, 430 and 520.
    auto right = [&](double rightEdge, double baseline, const QString &text) {
        p.drawText(QRectF(rightEdge - 120, baseline - 11, 120, 14), Qt::AlignRight | Qt::AlignBottom, text);
    };
    for (std::size_t n = 0; n < pages.size(); ++n) {
        if (n > 0)
            writer.newPage();
        const Page &page = pages[n];
        if (!page.scannedLines.isEmpty()) {
            const QImage image = scannedImage(page.scannedLines);
            // Scaling by 0.4 draws the 1400-pixel image 560 points wide, within the A4 width of
            // about 595 points.
            p.drawImage(QRectF(20, 40, image.width() * 0.4, image.height() * 0.4), image);
            continue;
        }
        if (!page.plainText.isEmpty()) {
            p.drawText(40, 60, page.plainText);
            continue;
        }
        // Header lines are 15 points apart, followed by a 15-point gap, an 18-point step after the
        // headings and 14 points per row.
        double y = 40;
        for (const QString &line : page.header) {
            p.drawText(QPointF(40, y), line);
            y += 15;
        }
        y += 15;
        if (page.headings) {
            p.drawText(QPointF(40, y), QStringLiteral("Date"));
            p.drawText(QPointF(110, y), QStringLiteral("Description"));
            right(350, y, QStringLiteral("Debit"));
            right(430, y, QStringLiteral("Credit"));
            right(520, y, QStringLiteral("Balance"));
            y += 18;
        }
        for (const Row &row : page.rows) {
            p.drawText(QPointF(40, y), row.date);
            p.drawText(QPointF(110, y), row.description);
            right(350, y, row.debit);
            right(430, y, row.credit);
            right(520, y, row.balance);
            y += 14;
        }
    }
    p.end();
    return bytes;
}

// A text statement of the given number of pages, `rowsPerPage` transactions on each.
inline QByteArray textStatement(int pageCount, int rowsPerPage)
{
    std::vector<Page> pages;
    // The running balance starts at 1 000 000 cents and is printed after each row.
    qint64 balance = 1'000'000;
    for (int n = 0; n < pageCount; ++n) {
        Page page;
        if (n == 0)
            page.header = {QStringLiteral("ACME ATTORNEYS TRUST ACCOUNT"),
                           QStringLiteral("Statement period: 01/03/2024 - 31/03/2024")};
        else
            page.header = {QStringLiteral("Page %1").arg(n + 1)};
        for (int r = 0; r < rowsPerPage; ++r) {
            // k = n × rowsPerPage + r counts rows across pages, so amounts cycle through 500
            // values starting at 10 000 cents: k = 1 gives 10 137, printed as 101.37.
            const qint64 cents = 10000 + 137 * ((n * rowsPerPage + r) % 500);
            // Rows 0, 3, 6… of each page are credits and the rest are debits. With rowsPerPage 2,
            // page 1 holds a 100.00 credit, then a 101.37 debit that leaves 9998.63.
            const bool out = r % 3 != 0;
            balance += out ? -cents : cents;
            // The cents are zero-padded to two digits and no thousands separator is written, so 10
            // 500 cents prints as 105.00.
            const QString amount =
                QString::number(cents / 100) + u'.' + QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
            // Days run 1 + (n + r) mod 28, so every date is valid in March.
            page.rows.push_back({QStringLiteral("%1/03/2024").arg(1 + (n + r) % 28, 2, 10, QLatin1Char('0')),
                                 QStringLiteral("Payment ref %1").arg(n * rowsPerPage + r), out ? amount : QString(),
                                 out ? QString() : amount,
                                 QString::number(balance / 100) + u'.' +
                                     QStringLiteral("%1").arg(balance % 100, 2, 10, QLatin1Char('0'))});
        }
        pages.push_back(page);
    }
    return make(pages);
}

} // namespace statement_pdfs
