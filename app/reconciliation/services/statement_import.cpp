#include "reconciliation/services/statement_import.h"

#include "core/platform/platform.h"
#include "core/util/failures.h"
#include "core/util/off_thread.h"
#include "reconciliation/services/reconciliation_parser.h"
#include "reconciliation/services/xlsx_workbook_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <map>

namespace statement_import {

QStringList fileFilters(bool attach)
{
    if (attach)
        return {QStringLiteral("Bank statement exports (*.csv *.xlsx)")};
    return {QStringLiteral("Bank statements (*.pdf *.csv *.xlsx)")};
}

QCoro::Task<std::optional<ChosenFile>> chooseFile(bool attach)
{
    // Locals rather than temporaries inside the co_await expressions (g++ 12 mishandles those).
    const QString title = QStringLiteral("Import bank statement");
    const QStringList filters = fileFilters(attach);
    QCoro::Task<QString> dialog = platform::fileSelection().openFile(title, filters);
    const QString path = co_await std::move(dialog);
    if (path.isEmpty())
        co_return std::nullopt;
    ChosenFile chosen;
    chosen.name = QFileInfo(path).fileName();
    QCoro::Task<QByteArray> reading = off_thread::run([path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    });
    chosen.bytes = co_await std::move(reading);
    co_return chosen;
}

FileKind check(const ChosenFile &file)
{
    if (file.bytes.isEmpty())
        throw failures::FormatError(QStringLiteral("The selected file is empty or unreadable."));
    const qsizetype dot = file.name.lastIndexOf(u'.');
    const QString extension = (dot < 0 ? file.name : file.name.mid(dot + 1)).toLower();
    if (extension == u"pdf") {
        if (!file.bytes.left(1024).contains("%PDF-"))
            throw failures::FormatError(QStringLiteral("This file does not contain a PDF document."));
        return FileKind::pdf;
    }
    if (extension == u"csv")
        return FileKind::csv;
    if (extension == u"xlsx")
        return FileKind::xlsx;
    throw failures::FormatError(
        QStringLiteral("Select a PDF, CSV or .xlsx file. Old .xls files must be saved as .xlsx first."));
}

QString decodeText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

ReconciliationImport readCsv(const QByteArray &bytes, const std::optional<ReconciliationStatementInfo> &fallback,
                             bool positiveMeansDeposit)
{
    return ReconciliationParser::parseTable(ReconciliationParser::decodeCsv(decodeText(bytes)), fallback,
                                            positiveMeansDeposit);
}

ReconciliationImport readXlsx(const QByteArray &bytes, const std::optional<ReconciliationStatementInfo> &fallback,
                              bool positiveMeansDeposit)
{
    for (const auto &sheet : xlsx_workbook_reader::read(bytes)) {
        try {
            ReconciliationImport import = ReconciliationParser::parseTable(sheet.rows, fallback, positiveMeansDeposit);
            if (!import.entries.empty())
                return import;
        } catch (const failures::FormatError &) {
            // a sheet without statement headings (a cover sheet, a summary) is passed over
        }
    }
    throw failures::FormatError(QStringLiteral(
        "No worksheet contains identifiable statement rows. Save the bank export as CSV and try again."));
}

QCoro::Task<ReconciliationImport> readTable(FileKind kind, QByteArray bytes,
                                            std::optional<ReconciliationStatementInfo> fallback,
                                            bool positiveMeansDeposit)
{
    QCoro::Task<ReconciliationImport> reading = off_thread::run([kind, bytes, fallback, positiveMeansDeposit] {
        return kind == FileKind::xlsx ? readXlsx(bytes, fallback, positiveMeansDeposit)
                                      : readCsv(bytes, fallback, positiveMeansDeposit);
    });
    ReconciliationImport result = co_await std::move(reading);
    co_return result;
}

QString cashbookTitle(std::optional<ReconciliationCashbookType> type)
{
    if (!type)
        return QStringLiteral("Cashbook");
    return *type == ReconciliationCashbookType::trust ? QStringLiteral("Trust Cashbook")
                                                      : QStringLiteral("Business Cashbook");
}

std::optional<ReconciliationCashbookType> cashbookType(ReconciliationCashbookSelection selection,
                                                       const ReconciliationStatementInfo &info)
{
    switch (selection) {
    case ReconciliationCashbookSelection::trust:
        return ReconciliationCashbookType::trust;
    case ReconciliationCashbookSelection::business:
        return ReconciliationCashbookType::business;
    case ReconciliationCashbookSelection::automatic:
        break;
    }
    return info.type;
}

Outcome outcome(const ReconciliationImport &import, ReconciliationCashbookSelection selection)
{
    Outcome result;
    result.notes = import.notes;
    const auto &info = import.info;

    std::map<QDate, int> perMonth;
    for (const auto &e : import.entries) {
        if (e.date.isValid())
            ++perMonth[QDate(e.date.year(), e.date.month(), 1)];
    }
    result.months = info.months();
    if (result.months.isEmpty()) {
        for (const auto &[month, count] : perMonth)
            result.months.append(month);
    }

    if (!result.months.isEmpty()) {
        if (info.end) {
            result.selectedMonth = QDate(info.end->year(), info.end->month(), 1);
        } else {
            int best = -1;
            for (const QDate &month : result.months) {
                const auto it = perMonth.find(month);
                const int count = it == perMonth.end() ? 0 : it->second;
                if (count >= best) {
                    best = count;
                    result.selectedMonth = month;
                }
            }
        }
        result.periodStart = result.selectedMonth;
        result.periodEnd = result.selectedMonth->addMonths(1).addDays(-1);
        int outside = 0;
        for (const auto &[month, count] : perMonth) {
            if (!result.months.contains(month))
                outside += count;
        }
        if (outside > 0)
            result.notes.append(QString::number(outside) +
                                QStringLiteral(" row(s) fall outside the detected statement months. Check their "
                                               "dates against the original."));
    } else {
        result.notes.append(QStringLiteral("No statement month and year could be detected. Use a statement with a "
                                           "dated header or full transaction dates."));
    }

    const auto type = cashbookType(selection, info);
    if (selection != ReconciliationCashbookSelection::automatic && info.type && info.type != type)
        result.notes.append(QStringLiteral("The header identifies a different cashbook type. Your manual ") +
                            cashbookTitle(type) + QStringLiteral(" selection is being used."));

    for (const auto &e : import.entries) {
        if (e.needsReview || e.direction == ReconciliationDirection::unknown)
            ++result.needReview;
    }
    const QString period = result.selectedMonth
                               ? result.selectedMonth->toString(QStringLiteral("MMMM yyyy")) + QStringLiteral(". ")
                               : QStringLiteral("Period not detected. ");
    const QString cashbook = selection != ReconciliationCashbookSelection::automatic || info.type
                                 ? cashbookTitle(type) + QStringLiteral(". ")
                                 : QStringLiteral("Choose Trust or Business. ");
    result.status = QString::number(import.entries.size()) + QStringLiteral(" statement row(s) imported. ") + period +
                    cashbook + QString::number(result.needReview) +
                    QStringLiteral(" need review. Load the cashbook to compare.");
    return result;
}

} // namespace statement_import
