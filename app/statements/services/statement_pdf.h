#pragma once

// The statement of account as a PDF document (A4 portrait, Liberation Sans): the firm's logo and
// letterhead, the references and the date, the addressee, the RE line, one table row per line
// (Item, Date, Description, Qty, Fee, Balance), the total owing beside the closing, and the
// banking details with the account as reference; "Page n of N" at the foot of every page.
//
//   StatementPdfContent content{statement->account, lines, firmName, StatementLetterhead::fromSettings(),
//                               logo, app_clock::today()};
//   const QByteArray pdf = co_await pdf::renderAsync(statement_pdf::document(content, pdf::sansFonts()));

#include "core/pdf/pdf_document.h"
#include "statements/services/statement_lines.h"
#include "statements/services/statement_templates.h"

#include <QDate>
#include <QImage>
#include <QStringList>

struct StatementPdfContent {
    StatementAccountInfo account;
    QList<statement_lines::Line> lines;
    QString firmName;
    StatementLetterhead letterhead;
    QImage logo;
    QDate today;
};

namespace statement_pdf {

// The logo asset, ":/assets/templates/drevanti_logo.png". Throws failures::StateError when it
// cannot be read.
QImage logo();

pdf::Document document(const StatementPdfContent &content, const pdf::FontSet &fonts);

} // namespace statement_pdf
