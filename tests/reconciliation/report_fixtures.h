/*
 * Builds reconciliation report inputs for tests and benchmarks, and unpacks written reports so
 * they can be checked. Every builder starts from the worked example. The empty and large reports
 * keep its settings, titles, period and generation time, and replace only the entries and the
 * comparison result. The readers work on a Package that unpack has already split from the ZIP
 * bytes into named parts. readWorkbook resolves shared strings and relationship targets before it
 * walks each sheet, and wordBlocks walks one document body. loadPdf must give a document before
 * pdfPageText is called on it.
 */
#pragma once

// Reconciliation statements for tests and benchmarks, and the readers that take the written
// files apart again: the parts of a ZIP package, the cells of a worksheet, the paragraphs of a
// Word body, the text of PDF pages.

#include "core/office/zip_archive.h"
#include "reconciliation/services/reconciliation_report.h"

#include <QHash>
#include <QXmlStreamReader>
#include <memory>
#include <poppler-qt6.h>

namespace report_fixtures {

// Fills every field of an entry in one call, so a fixture can list its entries in a single
// expression. The trailing fields default to empty text and to not needing review.
inline ReconciliationEntry entry(const QString &id, QDate date, qint64 cents, ReconciliationDirection direction,
                                 const QString &description = {}, const QString &reference = {},
                                 bool needsReview = false, const QString &note = {})
{
    ReconciliationEntry e;
    e.id = id;
    e.date = date;
    e.amountCents = cents;
    e.direction = direction;
    e.description = description;
    e.reference = reference;
    e.needsReview = needsReview;
    e.note = note;
    return e;
}

// Every fixture date falls in March of the worked example's year, inside the period that
// workedExample sets.
inline QDate march(int day)
{
    return QDate(2026, 3, day);
}

// A comparison of March 2026 with the figures of the worked example: bank closing 1 000 000,
// cashbook closing 950 000, cashbook-only deposits 100 000 and payments 200 000 (two of each
// kind of cent amount), statement-only payments 50 000, one matched pair. Adjusted bank and
// cashbook are both 900 000.
inline ReconciliationReportInputs workedExample()
{
    using D = ReconciliationDirection;
    ReconciliationReportInputs in;
    in.statement = {
        entry(QStringLiteral("statement-2"), march(3), 25000, D::payment, QStringLiteral("Bank charges"),
              QStringLiteral("FEE-1")),
        entry(QStringLiteral("statement-3"), march(9), 25000, D::payment, QStringLiteral("Debit order Telkom"),
              QStringLiteral("DO-77")),
        entry(QStringLiteral("statement-4"), march(12), 300000, D::deposit, QStringLiteral("Deposit Mokoena"),
              QStringLiteral("INV-204")),
    };
    in.cashbook = {
        entry(QStringLiteral("cashbook-trust-1-0"), march(5), 60000, D::deposit, QStringLiteral("Receipt Dlamini"),
              QStringLiteral("R-1")),
        entry(QStringLiteral("cashbook-trust-1-1"), march(30), 40000, D::deposit, QStringLiteral("Receipt Botha"),
              QStringLiteral("R-2")),
        entry(QStringLiteral("cashbook-trust-1-2"), march(20), 150000, D::payment, QStringLiteral("Cheque Sheriff"),
              QStringLiteral("CHQ-9")),
        entry(QStringLiteral("cashbook-trust-1-3"), march(31), 50000, D::payment, QStringLiteral("Cheque Advocate"),
              QStringLiteral("CHQ-10")),
        entry(QStringLiteral("cashbook-trust-1-4"), march(12), 300000, D::deposit,
              QStringLiteral("Mokoena deposit inv204"), QStringLiteral("")),
    };
    // The only pair links the statement deposit at index 2 with the cashbook deposit at index 4.
    // Both are 300 000 cents on the same day, but their descriptions and references differ.
    in.result.matched = {{in.statement[2], in.cashbook[4], false}};
    // The two statement payments of 25 000 make up the 50 000 of statement-only payments.
    in.result.unmatchedStatement = {in.statement[0], in.statement[1]};
    // The first four cashbook postings give the cashbook-only figures: deposits of 60 000 + 40 000
    // = 100 000 and payments of 150 000 + 50 000 = 200 000.
    in.result.cashbookOnly = {in.cashbook[0], in.cashbook[1], in.cashbook[2], in.cashbook[3]};
    // Designated initialisers must follow the declaration order of the settings fields, so every
    // field is named in order, even the empty notes.
    in.settings = {.firmName = QStringLiteral("Mokoena Attorneys"),
                   .bankAccount = QStringLiteral("FNB Trust 62000000001"),
                   .preparedBy = QStringLiteral("T. Mokoena"),
                   .notes = {},
                   .bankClosingCents = 1000000,
                   .cashbookClosingCents = 950000,
                   .checked = true};
    in.cashbookTitle = QStringLiteral("Trust Cashbook");
    in.sourceName = QStringLiteral("march-2026.csv");
    in.periodStart = march(1);
    in.periodEnd = march(31);
    in.generatedAt = QDateTime(QDate(2026, 4, 5), QTime(14, 30, 12, 45));
    return in;
}

// A report with nothing to list: no entries, no pairs.
inline ReconciliationReportInputs emptyReport()
{
    // Settings, closing balances, titles, period and generation time stay those of the worked
    // example. Balances of 1 000 000 and 950 000 cents therefore remain, with nothing listed under
    // them.
    ReconciliationReportInputs in = workedExample();
    in.statement.clear();
    in.cashbook.clear();
    // Resetting the result clears the matched pairs and both unmatched lists at once.
    in.result = {};
    return in;
}

// A report with `bankOnly` statement-only and `bookOnly` cashbook-only entries and `matched`
// pairs, the entries spread over March. Every 50th statement-only entry needs review (an entry
// that needs review is never paired).
inline ReconciliationReportInputs largeReport(int bankOnly, int bookOnly, int matched)
{
    using D = ReconciliationDirection;
    ReconciliationReportInputs in = workedExample();
    in.statement.clear();
    in.cashbook.clear();
    in.result = {};
    // Statement entries 0 to bankOnly − 1 are the statement-only ones, and the next matched
    // entries are the paired ones. Ids start at statement-2 and amounts are 1000 + 7i cents. Every
    // third entry (i = 0, 3, 6…) is a deposit, and days cycle from 1 to 31: i = 30 gives the 31st
    // and i = 31 the 1st.
    for (int i = 0; i < bankOnly + matched; ++i) {
        const D direction = i % 3 == 0 ? D::deposit : D::payment;
        // Review is flagged only below bankOnly, so a paired entry never needs review. With
        // bankOnly = 120, the entries at i = 0, 50 and 100 are flagged.
        in.statement.push_back(entry(QStringLiteral("statement-%1").arg(i + 2), march(1 + i % 31), 1000 + i * 7,
                                     direction, QStringLiteral("Statement line %1 payment to supplier").arg(i),
                                     QStringLiteral("REF-%1").arg(i), i % 50 == 0 && i < bankOnly, QString()));
    }
    // Cashbook entries follow the same split at bookOnly, with amounts of 2000 + 3i cents and
    // every fourth entry a deposit.
    for (int i = 0; i < bookOnly + matched; ++i) {
        const D direction = i % 4 == 0 ? D::deposit : D::payment;
        // Ids group postings in fifties: i = 73 gives cashbook-trust-2-23.
        in.cashbook.push_back(entry(QStringLiteral("cashbook-trust-%1-%2").arg(i / 50 + 1).arg(i % 50),
                                    march(1 + i % 31), 2000 + i * 3, direction,
                                    QStringLiteral("Cashbook posting %1 for client account").arg(i),
                                    QStringLiteral("CHQ-%1").arg(i)));
    }
    // Pair i joins statement[bankOnly + i] with cashbook[bookOnly + i], the entries after each
    // unpaired block. The third field is set on every fifth pair (i = 0, 5, 10…).
    for (int i = 0; i < matched; ++i) {
        in.result.matched.push_back(
            {in.statement[size_t(bankOnly + i)], in.cashbook[size_t(bookOnly + i)], i % 5 == 0});
    }
    return in;
}

// The parts of a package by name, in stored order.
struct Package {
    // Names keep the order in which the archive returned its entries, and parts is keyed by the
    // same names.
    QStringList names;
    QHash<QString, QByteArray> parts;
};

inline Package unpack(const QByteArray &bytes)
{
    office::ZipReader zip(bytes);
    Package package;
    // A name stored twice appears twice in names, while the hash keeps the data of the later entry
    // because insert replaces.
    for (const office::ZipEntry &e : zip.readAll()) {
        package.names.append(e.name);
        package.parts.insert(e.name, e.data);
    }
    return package;
}

// The reader's error, or empty when the XML is well-formed.
inline QString xmlError(const QByteArray &xml)
{
    // QXmlStreamReader stops at its first error and then reports atEnd, so the loop ends on
    // malformed input as well as at the end of a well-formed document.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString() : QString();
}

// One worksheet cell as written: its type attribute, formula, value, and the text it shows
// (shared strings resolved).
struct Cell {
    // The raw t attribute: "s" marks a shared-string index, and the field is empty when the
    // attribute is absent.
    QString type;
    QString formula;
    // For a shared-string cell this holds the index into the shared strings, not the text.
    QString value;
    QString text;
};

struct Sheet {
    QHash<QString, Cell> cells;    // by reference, "B12"
    QHash<int, double> rowHeights; // by row number
    QByteArray xml;

    // A reference with no cell gives a default Cell, so text is empty and number is 0. number
    // parses value, so on a shared-string cell it returns the string index.
    QString text(const QString &reference) const { return cells.value(reference).text; }
    double number(const QString &reference) const { return cells.value(reference).value.toDouble(); }
};

// The sheets of an .xlsx package by name.
inline QHash<QString, Sheet> readWorkbook(const Package &package)
{
    // Shared strings are read first because cells refer to them by position: the nth si element
    // becomes strings[n]. A missing part gives a reader with no data and no strings.
    QStringList strings;
    {
        QXmlStreamReader xml(package.parts.value(QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        bool inString = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si") {
                inString = true;
                current.clear();
            } else if (xml.isEndElement() && xml.name() == u"si") {
                inString = false;
                strings.append(current);
            } else if (inString && xml.isStartElement() && xml.name() == u"t") {
                // An si may hold several t runs; their texts are joined into one string.
                current += xml.readElementText();
            }
        }
    }
    // Maps each relationship Id to its Target, so a sheet's part can be found from the workbook's
    // r:id.
    QHash<QString, QString> targets;
    {
        QXmlStreamReader xml(package.parts.value(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship")
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                               xml.attributes().value(QLatin1String("Target")).toString());
        }
    }
    QHash<QString, Sheet> sheets;
    QXmlStreamReader book(package.parts.value(QStringLiteral("xl/workbook.xml")));
    while (!book.atEnd()) {
        if (book.readNext() != QXmlStreamReader::StartElement || book.name() != u"sheet")
            continue;
        const QString name = book.attributes().value(QLatin1String("name")).toString();
        // The relationship id is looked up by namespace URI rather than by prefix, so it is found
        // whatever prefix the workbook declares.
        const QString id =
            book.attributes()
                .value(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                       QStringLiteral("id"))
                .toString();
        Sheet sheet;
        // Targets are taken as relative to the xl folder. An unknown id yields an empty part and a
        // sheet with no cells.
        sheet.xml = package.parts.value(QStringLiteral("xl/") + targets.value(id));
        QXmlStreamReader xml(sheet.xml);
        QString reference;
        while (!xml.atEnd()) {
            xml.readNext();
            // Only rows with an explicit ht attribute get an entry in rowHeights.
            if (xml.isStartElement() && xml.name() == u"row" && xml.attributes().hasAttribute(QLatin1String("ht"))) {
                sheet.rowHeights.insert(xml.attributes().value(QLatin1String("r")).toInt(),
                                        xml.attributes().value(QLatin1String("ht")).toDouble());
            } else if (xml.isStartElement() && xml.name() == u"c") {
                // The reference is remembered so that the f and v elements inside this c land on
                // the same cell.
                reference = xml.attributes().value(QLatin1String("r")).toString();
                // operator[] creates the cell even when no value follows, so empty typed cells
                // still appear in cells.
                sheet.cells[reference].type = xml.attributes().value(QLatin1String("t")).toString();
            } else if (xml.isStartElement() && xml.name() == u"f") {
                sheet.cells[reference].formula = xml.readElementText();
            } else if (xml.isStartElement() && xml.name() == u"v") {
                Cell &cell = sheet.cells[reference];
                cell.value = xml.readElementText();
                // Type was set by the enclosing c, so it can pick the lookup here. An index past
                // the end of the shared strings gives empty text.
                cell.text = cell.type == u"s" ? strings.value(cell.value.toInt()) : cell.value;
            }
        }
        // Sheets are keyed by their display name; a repeated name keeps the later sheet.
        sheets.insert(name, sheet);
    }
    return sheets;
}

// The blocks of a Word body in order: a paragraph as "style: text" (line breaks as "\n", a page
// break before it as a leading "^"), a table as "table: N rows".
inline QStringList wordBlocks(const QByteArray &documentXml)
{
    QStringList blocks;
    QXmlStreamReader xml(documentXml);
    // Counts table nesting. Paragraphs inside any table are skipped, and only rows of the
    // outermost table are counted, so a nested table adds neither rows nor a block.
    int tableDepth = 0;
    int rows = 0;
    QString style, text;
    bool pageBreak = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto name = xml.name();
        // The style's value is read by the qualified name w:val, so it is found only where the
        // body uses the w prefix.
        if (xml.isStartElement()) {
            // The post-increment test is true only on entering an outermost table, which is when
            // the row count resets.
            if (name == u"tbl" && tableDepth++ == 0)
                rows = 0;
            else if (name == u"tr" && tableDepth == 1)
                ++rows;
            else if (tableDepth == 0 && name == u"p") {
                // Each top-level paragraph starts fresh, so style, text and the page-break flag
                // never carry over from the previous one.
                style.clear();
                text.clear();
                pageBreak = false;
            } else if (tableDepth == 0 && name == u"pStyle")
                style = xml.attributes().value(QLatin1String("w:val")).toString();
            else if (tableDepth == 0 && name == u"pageBreakBefore")
                pageBreak = true;
            else if (tableDepth == 0 && name == u"br")
                text += u'\n';
            else if (tableDepth == 0 && name == u"t")
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            // The pre-decrement closes a block only when the outermost table ends. A paragraph
            // with style Heading1, text A and a page break before it yields "^Heading1: A"; one
            // without a style yields ": A".
            if (name == u"tbl" && --tableDepth == 0)
                blocks.append(QStringLiteral("table: %1 rows").arg(rows));
            else if (tableDepth == 0 && name == u"p")
                blocks.append((pageBreak ? QStringLiteral("^") : QString()) + style + QStringLiteral(": ") + text);
        }
    }
    return blocks;
}

inline std::unique_ptr<Poppler::Document> loadPdf(const QByteArray &bytes)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(bytes);
    // A document that cannot be parsed, or that still needs a password, gives nullptr, so callers
    // check the pointer before reading pages.
    if (!doc || doc->isLocked())
        return nullptr;
    return doc;
}

inline QString pdfPageText(Poppler::Document &doc, int page)
{
    // A null rectangle asks poppler for the text of the whole page. The page object returned here
    // is released at the end of the statement.
    return doc.page(page)->text(QRectF());
}

} // namespace report_fixtures
