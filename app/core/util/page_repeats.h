#pragma once

// The pages of a paged reply already read, to tell a page the server sends again: a server that
// ignores the page number asked for would otherwise be read without end, or its first page
// taken for the whole report. Each page is known by its content (a text that is equal for two
// pages exactly when they hold the same rows in the same order); only a digest of it is kept.
//
//   PageRepeats pages;
//   for (int page = 1; ...; ++page) {
//       ... read the page ...
//       if (pages.repeated(contentOf(rows)))
//           throw failures::StateError(QStringLiteral("The server repeated a page ..."));
//   }

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>

class PageRepeats {
public:
    // True when a page of this content was read before; otherwise the page is remembered.
    bool repeated(QByteArrayView content);

private:
    QSet<QByteArray> m_seen;
};
