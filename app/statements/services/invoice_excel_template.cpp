#include "statements/services/invoice_excel_template.h"

#include "core/office/zip_archive.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

const QStringList &tableMarkers()
{
    static const QStringList markers{QStringLiteral("{{ITEM}}"), QStringLiteral("{{ROWDATE}}"),
                                     QStringLiteral("{{DESC}}"), QStringLiteral("{{QTY}}"),
                                     QStringLiteral("{{FEE}}"),  QStringLiteral("{{BALANCE}}")};
    return markers;
}

double numberIn(QString text, bool money)
{
    if (money) {
        text.remove(u'R');
        text.remove(u',');
    }
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

[[noreturn]] void fail(const QString &message)
{
    throw failures::StateError(message);
}

} // namespace

QByteArray InvoiceExcelTemplate::templateAsset()
{
    QFile file(QStringLiteral(":/assets/templates/invoice_template.xlsx"));
    return file.open(QIODevice::ReadOnly) ? file.read(kMaxPartBytes) : QByteArray();
}

QByteArray InvoiceExcelTemplate::build(const StatementHeader &header, const QList<InvoiceTemplateRow> &lines,
                                       const QByteArray &templateBytes)
{
    try {
        debug_log::line(QStringLiteral("EXCEL: Loading invoice template."));
        const QByteArray source = templateBytes.isEmpty() ? templateAsset() : templateBytes;
        if (source.isEmpty())
            fail(QStringLiteral("The Excel template file is empty."));
        debug_log::line(QStringLiteral("EXCEL: Template loaded successfully."));
        office::XlsxEditor book(source, {.maxEntryBytes = kMaxPartBytes, .maxTotalBytes = 4 * kMaxPartBytes});
        if (book.sheetCount() == 0)
            fail(QStringLiteral("The Excel invoice template contains no worksheets."));

        QList<QPair<QString, QString>> values{{QStringLiteral("{{OUR_REF}}"), header.ourReference},
                                              {QStringLiteral("{{YOUR_REF}}"), header.yourReference},
                                              {QStringLiteral("{{DATE}}"), header.date}};
        for (int n = 0; n < 5; ++n)
            values.append(
                {QStringLiteral("{{RECIPIENT_LINE%1}}").arg(n + 1), statement_lines::lineAt(header.recipients, n)});
        values.append({QStringLiteral("{{RE_LINE}}"), header.reLine});
        values.append({QStringLiteral("{{SIGNATORY}}"), header.signatory});
        values.append({QStringLiteral("{{BANK_REFERENCE}}"), header.ourReference});
        for (int i = 0; i < book.sheetCount(); ++i)
            _replacePlaceholders(book.sheet(i), values);

        office::XlsxSheet *table = nullptr;
        for (int i = 0; i < book.sheetCount() && !table; ++i) {
            if (_containsTableMarker(book.sheet(i)))
                table = &book.sheet(i);
        }
        if (!table)
            fail(QStringLiteral("Invoice table placeholders were not found. Expected {{ITEM}}, {{ROWDATE}}, {{DESC}}, "
                                "{{QTY}}, {{FEE}} and {{BALANCE}}."));
        _fillTable(book, *table, lines);

        const QByteArray bytes = book.save();
        if (bytes.isEmpty())
            fail(QStringLiteral("Failed to generate the Excel statement."));
        const QByteArray result = forceExcelRecalculation(bytes);
        debug_log::line(QStringLiteral("EXCEL: Invoice generated successfully."));
        return result;
    } catch (const std::exception &e) {
        debug_log::line(QStringLiteral("INVOICE EXCEL TEMPLATE ERROR: ") + failures::displayText(e));
        throw;
    }
}

QByteArray InvoiceExcelTemplate::forceExcelRecalculation(const QByteArray &bytes)
{
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    office::ZipReader zip(bytes,
                          office::ZipLimits{.maxEntryBytes = kMaxPartBytes * 8, .maxTotalBytes = kMaxPartBytes * 16});
    if (!zip.contains(workbookPart))
        fail(QStringLiteral("Excel workbook.xml was not found."));
    QList<office::ZipEntry> entries = zip.readAll();
    for (office::ZipEntry &entry : entries) {
        if (entry.name != workbookPart)
            continue;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString xml = decoder.decode(entry.data);
        if (decoder.hasError())
            throw failures::FormatError(QStringLiteral("Excel workbook.xml is not valid UTF-8."));
        static const QRegularExpression emptyCalc(QStringLiteral(R"(<calcPr(?=[\s/>])[^>]*/>)"));
        static const QRegularExpression fullCalc(QStringLiteral(R"(<calcPr(?=[\s>]).*?</calcPr>)"),
                                                 QRegularExpression::DotMatchesEverythingOption);
        xml.remove(emptyCalc);
        xml.remove(fullCalc);
        static const QRegularExpression extensions(QStringLiteral(R"(<(?:[A-Za-z_][\w.-]*:)?extLst(?=[\s/>]))"));
        const QRegularExpressionMatch extension = extensions.match(xml);
        const qsizetype at =
            extension.hasMatch() ? extension.capturedStart() : xml.indexOf(QLatin1String("</workbook>"));
        if (at >= 0)
            xml.insert(at,
                       QLatin1String(R"(<calcPr calcId="0" calcMode="auto" fullCalcOnLoad="1" forceFullCalc="1"/>)"));
        entry.data = xml.toUtf8();
    }
    const QByteArray out = office::writeZip(entries);
    if (out.isEmpty())
        fail(QStringLiteral("Failed to encode the updated Excel workbook."));
    debug_log::line(QStringLiteral("EXCEL: Automatic recalculation enabled."));
    return out;
}

void InvoiceExcelTemplate::_replacePlaceholders(office::XlsxSheet &sheet, const QList<QPair<QString, QString>> &values)
{
    const int rows = sheet.rowCount();
    const int columns = sheet.columnCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const office::XlsxCell cell = sheet.cell(r, c);
            if (cell.kind != office::XlsxCell::Text || cell.text.isEmpty())
                continue;
            QString text = cell.text;
            bool replaced = false;
            for (const auto &[placeholder, value] : values) {
                if (text.contains(placeholder)) {
                    text.replace(placeholder, value);
                    replaced = true;
                }
            }
            if (replaced)
                sheet.setText(r, c, text);
        }
    }
}

bool InvoiceExcelTemplate::_containsTableMarker(const office::XlsxSheet &sheet)
{
    for (int r = 0; r < sheet.rowCount(); ++r) {
        for (int c = 0; c < sheet.columnCount(); ++c) {
            const office::XlsxCell cell = sheet.cell(r, c);
            if (cell.kind == office::XlsxCell::Text && tableMarkers().contains(cell.text.trimmed()))
                return true;
        }
    }
    return false;
}

void InvoiceExcelTemplate::_fillTable(office::XlsxEditor &book, office::XlsxSheet &sheet,
                                      const QList<InvoiceTemplateRow> &lines)
{
    MarkerColumns columns{-1, -1, -1, -1, -1, -1};
    int templateRow = -1;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        for (int c = 0; c < sheet.columnCount(); ++c) {
            const office::XlsxCell cell = sheet.cell(r, c);
            if (cell.kind != office::XlsxCell::Text)
                continue;
            const qsizetype marker = tableMarkers().indexOf(cell.text.trimmed());
            if (marker < 0)
                continue;
            columns[marker] = c;
            if (templateRow < 0)
                templateRow = r;
        }
    }
    if (templateRow < 0 || std::find(columns.begin(), columns.end(), -1) != columns.end())
        fail(QStringLiteral("Could not locate all six invoice table placeholders in the template row."));
    const auto [item, date, description, quantity, fee, balance] = columns;
    const int t = templateRow;
    const int n = int(lines.size());

    const std::optional<int> total = _findTotalRow(sheet, t + 1);
    if (total && t < *total && n > *total - t)
        sheet.insertRows(*total, n - (*total - t));

    for (int i = 0; i < n; ++i) {
        const InvoiceTemplateRow &line = lines[i];
        const int row = t + i;
        sheet.setText(row, item, QString::number(i + 1));
        sheet.setText(row, date, line.date);
        sheet.setText(row, description, line.description);
        sheet.setNumber(row, quantity, numberIn(line.quantity, false));
        sheet.setNumber(row, fee, numberIn(line.fee, true));
        const QString formula = office::cellReference(row, quantity) + u'*' + office::cellReference(row, fee);
        sheet.setFormula(row, balance, formula);
        if (debug_log::enabled())
            debug_log::line(QStringLiteral("EXCEL ROW %1: QTY=%2, FEE=%3, FORMULA=%4")
                                .arg(i + 1)
                                .arg(line.quantity, line.fee, formula));
    }
    if (n == 0) {
        for (const int column : columns)
            sheet.setText(t, column, QString());
    }
    if (t > 0)
        _applyBordersToRow(book, sheet, columns, t - 1);
    for (int row = t; row < t + std::max(n, 1); ++row)
        _applyBordersToRow(book, sheet, columns, row, t);
    _setGrandBalanceFormula(sheet, balance, t, n);
}

std::optional<int> InvoiceExcelTemplate::_findTotalRow(const office::XlsxSheet &sheet, int from)
{
    for (int r = std::max(from, 0); r < sheet.rowCount(); ++r) {
        for (int c = 0; c < sheet.columnCount(); ++c) {
            const office::XlsxCell cell = sheet.cell(r, c);
            if (cell.kind == office::XlsxCell::Text &&
                cell.text.toUpper().contains(QLatin1String("TOTAL AMOUNT OWING")))
                return r;
        }
    }
    return std::nullopt;
}

void InvoiceExcelTemplate::_applyBordersToRow(office::XlsxEditor &book, office::XlsxSheet &sheet,
                                              const MarkerColumns &columns, int row, std::optional<int> styleSourceRow)
{
    const int source = styleSourceRow.value_or(row);
    for (const int column : columns)
        sheet.setStyle(row, column, book.withThinBorders(sheet.cell(source, column).style));
}

void InvoiceExcelTemplate::_setGrandBalanceFormula(office::XlsxSheet &sheet, int balanceColumn, int firstRow, int count)
{
    const QString letters = _excelColumn(balanceColumn);
    const QString formula = QStringLiteral("SUM(%1%2:%1%3)")
                                .arg(letters)
                                .arg(firstRow + 1)
                                .arg(count > 0 ? firstRow + count : firstRow + 1);
    bool found = false;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        for (int c = 0; c < sheet.columnCount(); ++c) {
            const office::XlsxCell cell = sheet.cell(r, c);
            if (cell.kind == office::XlsxCell::Text && cell.text.contains(QLatin1String("{{GRAND_BALANCE}}"))) {
                sheet.setFormula(r, c, formula);
                found = true;
                debug_log::line(QStringLiteral("EXCEL GRAND BALANCE FORMULA: =") + formula);
            }
        }
    }
    if (!found)
        debug_log::line(QStringLiteral("EXCEL WARNING: {{GRAND_BALANCE}} placeholder not found."));
}

QString InvoiceExcelTemplate::_excelColumn(int column)
{
    return office::columnLetters(column);
}
