#include "reconciliation/services/reconciliation_parser.h"

#include "core/util/failures.h"
#include "reconciliation/services/reconciliation_aliases.h"

#include <algorithm>
#include <utility>

// CSV text is read one row at a time: a statement import never holds the whole file as a table,
// so memory follows the rows read rather than the lines or fields of the file.

namespace {

// The rows of CSV text with one delimiter, as _splitCsv gives them. With a heading limit each
// field is given normalised (ReconciliationParser::normalise) and cut to that many characters,
// which is all a heading is compared by, without copying a long field.
class CsvRowReader final : public ReconciliationRows {
public:
    CsvRowReader(QStringView text, QChar delimiter, qsizetype headingLimit = 0)
        : m_text(text), m_delimiter(delimiter), m_headingLimit(headingLimit)
    {
    }

    bool next(QStringList &row) override
    {
        row.clear();
        if (m_finished)
            return false;
        const qsizetype n = m_text.size();
        QString field;
        bool inQuotes = false;
        qsizetype i = m_pos;
        while (i < n) {
            const QChar c = m_text[i];
            if (inQuotes) {
                if (c == u'"') {
                    if (i + 1 < n && m_text[i + 1] == u'"') {
                        append(field, m_text.mid(i, 1));
                        i += 2;
                    } else {
                        inQuotes = false;
                        ++i;
                    }
                } else {
                    qsizetype j = i + 1;
                    while (j < n && m_text[j] != u'"')
                        ++j;
                    append(field, m_text.mid(i, j - i));
                    i = j;
                }
            } else if (c == u'"') {
                inQuotes = true;
                ++i;
            } else if (c == m_delimiter) {
                addField(row, field);
                ++i;
            } else if (c == u'\n' || c == u'\r') {
                i += c == u'\r' && i + 1 < n && m_text[i + 1] == u'\n' ? 2 : 1;
                addField(row, field);
                m_pos = i;
                ++m_rows;
                return true;
            } else {
                qsizetype j = i + 1;
                while (j < n && !isSpecial(m_text[j]))
                    ++j;
                append(field, m_text.mid(i, j - i));
                i = j;
            }
        }
        m_pos = n;
        m_finished = true;
        if (inQuotes)
            throw failures::FormatError(QStringLiteral("An unclosed quote was found in the CSV."));
        // A final line end adds no empty row; an empty text is one empty row.
        if (!field.isEmpty() || !row.isEmpty() || m_rows == 0) {
            addField(row, field);
            ++m_rows;
            return true;
        }
        return false;
    }

private:
    bool isSpecial(QChar c) const { return c == u'"' || c == m_delimiter || c == u'\n' || c == u'\r'; }

    void append(QString &field, QStringView text) const
    {
        if (m_headingLimit == 0)
            field.append(text);
        else if (field.size() < m_headingLimit)
            field += ReconciliationParser::_normalisedPrefix(text, m_headingLimit - field.size());
    }

    static void addField(QStringList &row, QString &field)
    {
        if (row.size() >= ReconciliationParser::maxCsvFields)
            throw failures::FormatError(
                QStringLiteral("The CSV has a row of more than %1 fields, more than any bank statement. Check that "
                               "the file is a bank statement export.")
                    .arg(ReconciliationParser::maxCsvFields));
        row.append(std::exchange(field, QString()));
    }

    QStringView m_text;
    QChar m_delimiter;
    qsizetype m_headingLimit;
    qsizetype m_pos = 0;
    qsizetype m_rows = 0;
    bool m_finished = false;
};

// The text without its first byte order mark.
void removeByteOrderMark(QString &text)
{
    const qsizetype bom = text.indexOf(QChar(0xfeff));
    if (bom >= 0)
        text.remove(bom, 1);
}

} // namespace

ReconciliationTable ReconciliationParser::_splitCsv(const QString &text, QChar delimiter)
{
    ReconciliationTable table;
    CsvRowReader reader(text, delimiter);
    QStringList row;
    while (reader.next(row))
        table.append(row);
    return table;
}

QChar ReconciliationParser::_csvDelimiter(const QString &text)
{
    // The first 80 lines, without splitting the whole text.
    std::vector<QStringView> sample;
    for (qsizetype start = 0; sample.size() < 80;) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        sample.push_back(QStringView(text).mid(start, end - start));
        if (end >= text.size())
            break;
        start = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
    }

    QChar chosen = u',';
    int bestScore = -1;
    for (QChar delimiter : {QChar(u','), QChar(u';'), QChar(u'\t'), QChar(u'|')}) {
        for (const QStringView line : sample) {
            QStringList fields;
            try {
                CsvRowReader(line, delimiter, _aliasPrefix).next(fields);
            } catch (const failures::FormatError &) {
                continue; // an unclosed quote, or more fields than any statement has
            }
            int score = 0;
            if (_column(fields, reconciliation_aliases::dateAliases()) >= 0)
                score += 20;
            if (_column(fields, reconciliation_aliases::moneyAliases()) >= 0)
                score += 20;
            score += int(std::min<qsizetype>(fields.size(), 15));
            if (score > bestScore) {
                bestScore = score;
                chosen = delimiter;
            }
        }
    }
    return chosen;
}

ReconciliationTable ReconciliationParser::decodeCsv(const QString &input)
{
    QString text = input;
    removeByteOrderMark(text);
    return _splitCsv(text, _csvDelimiter(text));
}

ReconciliationImport ReconciliationParser::parseCsv(QString text,
                                                    const std::optional<ReconciliationStatementInfo> &fallback,
                                                    bool positiveMeansDeposit)
{
    removeByteOrderMark(text);
    CsvRowReader rows(text, _csvDelimiter(text));
    return parseRows(rows, fallback, positiveMeansDeposit);
}
