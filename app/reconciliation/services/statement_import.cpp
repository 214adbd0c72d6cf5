/*
 * Takes a bank statement from the user's choice to what the reconciliation screen shows.
 * chooseFile gets a path from the platform dialog and reads the bytes on a worker thread. check
 * sorts the file into PDF, CSV or XLSX, refusing oversized, empty or mislabelled files. readTable
 * takes the kind from check and parses a CSV or XLSX on a worker thread into a
 * ReconciliationImport; any kind but xlsx goes to the CSV parser. outcome turns that import into
 * months, a chosen period, notes and a status line.
 */
#include "reconciliation/services/statement_import.h"

#include "core/platform/platform.h"
#include "core/util/failures.h"
#include "core/util/off_thread.h"
#include "reconciliation/services/reconciliation_parser.h"
#include "reconciliation/services/xlsx_workbook_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <map>

namespace statement_import {

QStringList fileFilters(bool attach)
{
    if (attach)
        return {QStringLiteral("Bank statement exports (*.csv *.xlsx)")};
    return {QStringLiteral("Bank statements (*.pdf *.csv *.xlsx)")};
}

// An empty path means the dialog was closed and gives none. The name is taken here, while the
// bytes and size come from the worker. The worker's lambda holds its own copy of the path because
// it runs after this coroutine has suspended.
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
    auto read = [path] {
        ChosenFile file;
        QFile source(path);
        // A file that cannot be opened comes back with no bytes and size 0, which check then
        // refuses as empty or unreadable.
        if (!source.open(QIODevice::ReadOnly))
            return file;
        // A file larger than any statement is not read at all, and one that grows while it is
        // read (or never ends) is read no further than one byte past the limit.
        file.size = source.size();
        if (file.size > maxFileBytes)
            return file;
        char buffer[64 * 1024];
        // Reading stops once more than maxFileBytes are held, at the end of the file, or on a read
        // error (n below 0).
        while (file.bytes.size() <= maxFileBytes) {
            const qint64 n = source.read(buffer, sizeof buffer);
            if (n <= 0)
                break;
            file.bytes.append(buffer, qsizetype(n));
        }
        // The larger of the disk size and the bytes read is kept, so a file that grew past the
        // limit while being read still fails check's size test.
        file.size = std::max<qint64>(file.size, file.bytes.size());
        return file;
    };
    QCoro::Task<ChosenFile> reading = off_thread::run(std::move(read));
    const ChosenFile file = co_await std::move(reading);
    chosen.bytes = file.bytes;
    chosen.size = file.size;
    co_return chosen;
}

FileKind check(const ChosenFile &file)
{
    // The size test comes first, so a file too large to read, which has no bytes, gets the size
    // message rather than the empty one.
    if (std::max<qint64>(file.size, file.bytes.size()) > maxFileBytes)
        throw failures::FormatError(QStringLiteral("The selected file is larger than 25 MB, more than any bank "
                                                   "statement. Export a shorter period and try again."));
    if (file.bytes.isEmpty())
        throw failures::FormatError(QStringLiteral("The selected file is empty or unreadable."));
    const qsizetype dot = file.name.lastIndexOf(u'.');
    // The extension is compared in lower case, and a name without a dot is compared whole.
    // "Statement.XLSX" gives xlsx, while "statement" matches nothing and is refused.
    const QString extension = (dot < 0 ? file.name : file.name.mid(dot + 1)).toLower();
    if (extension == u"pdf") {
        // The PDF signature may appear anywhere in the first 1024 bytes, not only at offset 0.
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
    // "Unicode text" from a spreadsheet is UTF-16 behind its byte order mark.
    const bool littleEndian = bytes.startsWith("\xff\xfe");
    // Only the two UTF-16 byte order marks are recognised; the mark itself is dropped by slicing
    // off two bytes before decoding.
    if (littleEndian || bytes.startsWith("\xfe\xff")) {
        QStringDecoder utf16(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        return utf16.decode(QByteArrayView(bytes).sliced(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Latin-1 maps every byte to one character and cannot fail: a lone byte 0xE9, invalid as
    // UTF-8, becomes é.
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

ReconciliationImport readCsv(const QByteArray &bytes, const std::optional<ReconciliationStatementInfo> &fallback,
                             bool positiveMeansDeposit)
{
    return ReconciliationParser::parseCsv(decodeText(bytes), fallback, positiveMeansDeposit);
}

namespace {

// A worksheet's rows for the table parser, with its number cells as numbers.
class SheetRowReader final : public ReconciliationRows {
public:
    explicit SheetRowReader(const xlsx_workbook_reader::Sheet &sheet) : m_sheet(sheet) {}
    bool next(QStringList &cells) override
    {
        if (m_next >= m_sheet.rows.size())
            return false;
        cells = m_sheet.rows[m_next++];
        return true;
    }
    // m_next - 1 is the row last given by next. Before the first call it asks for row -1 and gets
    // none.
    std::optional<double> number(int column) const override { return m_sheet.number(int(m_next - 1), column); }

private:
    // A reference, so the reader must not outlive the sheet. In readXlsx both live for one loop
    // iteration.
    const xlsx_workbook_reader::Sheet &m_sheet;
    qsizetype m_next = 0;
};

} // namespace

ReconciliationImport readXlsx(const QByteArray &bytes, const std::optional<ReconciliationStatementInfo> &fallback,
                              bool positiveMeansDeposit)
{
    // Failures of xlsx_workbook_reader::read itself are outside the try and propagate. A sheet
    // that fails to parse, or parses with no entries, is passed over, and the first sheet with
    // entries wins.
    for (const auto &sheet : xlsx_workbook_reader::read(bytes)) {
        try {
            SheetRowReader rows(sheet);
            ReconciliationImport import = ReconciliationParser::parseRows(rows, fallback, positiveMeansDeposit);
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
    // The arguments are by value and captured by copy because the lambda runs on a worker thread
    // after this coroutine has suspended.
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
    // A manual Trust or Business choice always wins. Only the automatic choice falls back to the
    // header's type, which may be none.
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

    // Entries with a valid date are counted per month, keyed by the month's first day. std::map
    // keeps the keys ascending, which is the order the fallback month list gets.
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
        // A statement end date decides the month outright. Otherwise the month with the most
        // entries wins, and since the test is >=, a tie goes to the later month: counts 3 and 3
        // choose the second. A listed month with no entries counts 0, which still beats the
        // starting -1.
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
        // The period runs from the month's first day to one month later less one day, so a 30-day
        // month ends on the 30th.
        result.periodEnd = result.selectedMonth->addMonths(1).addDays(-1);
        int outside = 0;
        // Entries in unlisted months count as outside. When the list came from the entries
        // themselves, this count is always zero.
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
    // The note appears only when a manual choice overrides a different type that the header did
    // name.
    if (selection != ReconciliationCashbookSelection::automatic && info.type && info.type != type)
        result.notes.append(QStringLiteral("The header identifies a different cashbook type. Your manual ") +
                            cashbookTitle(type) + QStringLiteral(" selection is being used."));

    for (const auto &e : import.entries) {
        // An entry counts once even when it both needs review and has no direction.
        if (e.needsReview || e.direction == ReconciliationDirection::unknown)
            ++result.needReview;
    }
    const QString period = result.selectedMonth
                               ? result.selectedMonth->toString(QStringLiteral("MMMM yyyy")) + QStringLiteral(". ")
                               : QStringLiteral("Period not detected. ");
    // Trust or Business is asked for only under the automatic selection with no header type. With
    // 42 entries, the Trust choice and 3 to review, the status reads "42 statement row(s)
    // imported. " then the month and year, then "Trust Cashbook. 3 need review. Load the cashbook
    // to compare."
    const QString cashbook = selection != ReconciliationCashbookSelection::automatic || info.type
                                 ? cashbookTitle(type) + QStringLiteral(". ")
                                 : QStringLiteral("Choose Trust or Business. ");
    result.status = QString::number(import.entries.size()) + QStringLiteral(" statement row(s) imported. ") + period +
                    cashbook + QString::number(result.needReview) +
                    QStringLiteral(" need review. Load the cashbook to compare.");
    return result;
}

} // namespace statement_import
