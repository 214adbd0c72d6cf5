#pragma once

// A statement PDF made with the application's PDF kit, for tests and benchmarks of the viewer.

#include "core/pdf/pdf_document.h"

#include <QByteArray>
#include <QString>

namespace kit_statement {

// A statement of exactly `pageCount` pages made with the application's PDF kit: on each page a
// heading and a table of 40 transactions, "Page n of N" below.
inline QByteArray make(int pageCount)
{
    pdf::Document doc;
    doc.info = {.title = QStringLiteral("Statement")};
    doc.footer = [](const pdf::PageInfo &p) { return pdf::Blocks{pdf::text(p.pageOfLabel(), {.size = 8})}; };
    constexpr int kRows = 40;
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0)
            doc.add(pdf::pageBreak());
        doc.add(pdf::text(QStringLiteral("ACME ATTORNEYS BUSINESS ACCOUNT"), {.bold = true, .size = 12}));
        pdf::Table table({{.weight = 12},
                          {.weight = 50},
                          {.weight = 14, .align = Qt::AlignRight},
                          {.weight = 14, .align = Qt::AlignRight}});
        table.text = {.size = 9};
        table.heading = pdf::TableRow{{"Date", "Description", "Amount", "Balance"}};
        table.setRowSource(kRows, [page](qsizetype row) {
            const qsizetype i = page * kRows + row;
            return pdf::TableRow{{QStringLiteral("%1/03/2024").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                                  QStringLiteral("Payment ref %1").arg(i),
                                  QStringLiteral("%1.%2").arg(100 + i % 900).arg(i % 100, 2, 10, QLatin1Char('0')),
                                  QStringLiteral("%1.00").arg(50000 + i)}};
        });
        doc.add(pdf::table(table));
    }
    return pdf::render(doc);
}

} // namespace kit_statement
