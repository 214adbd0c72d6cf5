#pragma once

// What the statement of account's Word and Excel templates share: the firm's own lines, the
// values of the header placeholders, the templates read within their limit, and placeholders
// filled in one pass.
//
//   const StatementFirm firm{StatementLetterhead::fromSettings(), firmName};
//   const auto values = statement_templates::headerValues(header, firm);   // {{OUR_REF}} -> "A12", ...
//   const QString text = statement_templates::fill(templateText, QHash<QString, QString>(...));
//
// Filling goes once over the template's text: a value put in is never looked at again, so a
// description or a party name that reads "{{GRAND_BALANCE}}" is printed as typed.

#include "statements/services/statement_lines.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

// The firm's statement letterhead, kept in the application's settings (never built in): seven
// letterhead lines (street, town and code, e-mail, postal box, its town and code, telephone,
// cell phone), four bank lines (bank, account number, branch code, BIC), each printed as
// stored with its own label, and the signatory of the Word and Excel statements.
struct StatementLetterhead {
    QStringList letterheadLines;
    QStringList bankLines;
    QString signatory;

    static StatementLetterhead fromSettings();
};

// The firm's lines on the Word and Excel statements, as the PDF prints them: the letterhead, and
// the banking details under the firm name.
struct StatementFirm {
    StatementLetterhead letterhead;
    QString firmName;
};

namespace statement_templates {

// The largest template read (either kind), in bytes.
inline constexpr qint64 kMaxTemplateBytes = 16 * 1024 * 1024;

// The template file at `path`, whole. Throws failures::FormatError naming the size when it is
// larger than kMaxTemplateBytes ("The Word template is too large: 17000000 bytes, more than the
// 16777216 bytes a template may have."), failures::StateError when it cannot be read. `kind`
// names the template ("Word", "Excel").
QByteArray readTemplate(const QString &path, const QString &kind);
// Refuses template bytes larger than kMaxTemplateBytes, as readTemplate does.
void checkTemplateSize(qint64 size, const QString &kind);

// The header placeholders both templates fill, with their values as text, in this order:
// {{RE_LINE}}, {{OUR_REF}}, {{YOUR_REF}}, {{DATE}}, {{RECIPIENT_LINE1}} to 5, {{SIGNATORY}},
// {{BANK_REFERENCE}}, {{LETTERHEAD_LINE1}} to 7, {{FIRM_NAME}}, {{BANK_LINE1}} to 4 (a line the
// settings lack is empty). {{GRAND_BALANCE}} is each template's own.
QList<QPair<QString, QString>> headerValues(const StatementHeader &header, const StatementFirm &firm);

// The placeholders of a statement line, in the order of the line's fields: {{ITEM}},
// {{ROWDATE}}, {{DESC}}, {{QTY}}, {{FEE}}, {{BALANCE}} (the Word item row's, the workbook's table
// markers).
const QStringList &linePlaceholders();

// A placeholder's place in a text: "{{" + a name of letters, digits and "_" + "}}".
struct Placeholder {
    qsizetype start = -1;
    qsizetype length = 0;

    bool found() const { return start >= 0; }
};
// The first placeholder at or after `from`.
Placeholder nextPlaceholder(QStringView text, qsizetype from);

// The text with every placeholder that `values` holds replaced by its value, in one pass; the
// others stay as they are.
QString fill(QStringView text, const QHash<QString, QString> &values);

} // namespace statement_templates
