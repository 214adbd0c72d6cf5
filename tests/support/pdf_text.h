#pragma once

// Reading a written PDF back in tests (poppler): the document, and a page's words in reading
// order (line by line from the top, left to right within a line).
//
//   const auto doc = testing::loadPdf(bytes);           // nullptr when it does not open
//   QCOMPARE(doc->info(QStringLiteral("Creator")), QStringLiteral("Kestova"));
//   QVERIFY(testing::pageText(*doc, 0).contains(QStringLiteral("Transactions: 2")));

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>
#include <poppler-qt6.h>

namespace testing {

inline std::unique_ptr<Poppler::Document> loadPdf(const QByteArray &pdf)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    return doc && !doc->isLocked() ? std::move(doc) : nullptr;
}

// The words of a page in reading order; words whose middles lie within 2 points of height make
// one line.
inline QStringList pageWords(Poppler::Document &doc, int page)
{
    QList<QPair<QRectF, QString>> boxes;
    for (const std::unique_ptr<Poppler::TextBox> &box : doc.page(page)->textList())
        boxes.append({box->boundingBox(), box->text()});
    std::stable_sort(boxes.begin(), boxes.end(), [](const auto &a, const auto &b) {
        if (std::abs(a.first.center().y() - b.first.center().y()) > 2)
            return a.first.center().y() < b.first.center().y();
        return a.first.left() < b.first.left();
    });
    QStringList out;
    for (const auto &[box, text] : boxes)
        out << text;
    return out;
}

// The page's words joined by single blanks, a no-break space inside a word read as a blank.
inline QString pageText(Poppler::Document &doc, int page)
{
    return pageWords(doc, page).join(u' ').replace(QChar(0xA0), u' ');
}

} // namespace testing
