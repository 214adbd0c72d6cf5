#pragma once

// Inside the PDF kit: the document information dictionary.

#include "core/pdf/pdf_document.h"

#include <QByteArray>
#include <QDateTime>

namespace pdf::detail {

// Adds the full information dictionary (title, author, subject, creator, producer, creation
// date) to a finished PDF as an incremental update, since QPdfWriter writes no author or
// subject. Throws failures::StateError when the PDF has no classic cross-reference trailer.
QByteArray withDocumentInfo(const QByteArray &pdf, const Metadata &info, const QDateTime &created);

// A PDF text string: UTF-16BE with byte-order mark, as hexadecimal.
QByteArray pdfTextString(const QString &text);

} // namespace pdf::detail
