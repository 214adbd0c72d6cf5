/*
 * Gives the reconciliation records their behaviour: text names for the enums, partial copies of
 * entries, an insertion-ordered map of confirmed matches, a statement's month list and field
 * fallback, and the PDF line helpers. ReconciliationTextLine::text and rightForTextOffset share
 * one layout, words joined by two spaces, so a change to the separator must be made in both. The
 * cashbook window widens a period by a fixed ten days on each side.
 */
#include "reconciliation/services/reconciliation_records.h"

#include "reconciliation/services/reconciliation_engine.h"

#include <algorithm>

// A value outside the listed cases matches no case label and falls to the return after the switch,
// so it reads as the default name, here "unknown".
QString enumName(ReconciliationDirection value)
{
    switch (value) {
    case ReconciliationDirection::payment:
        return QStringLiteral("payment");
    case ReconciliationDirection::deposit:
        return QStringLiteral("deposit");
    case ReconciliationDirection::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QString enumName(ReconciliationCashbookType value)
{
    // Any value other than trust, out-of-range ones included, reads as "business".
    return value == ReconciliationCashbookType::trust ? QStringLiteral("trust") : QStringLiteral("business");
}

QString enumName(ReconciliationCashbookSelection value)
{
    switch (value) {
    case ReconciliationCashbookSelection::business:
        return QStringLiteral("business");
    case ReconciliationCashbookSelection::trust:
        return QStringLiteral("trust");
    case ReconciliationCashbookSelection::automatic:
        break;
    }
    return QStringLiteral("automatic");
}

QString enumName(ReconciliationReportFormat value)
{
    switch (value) {
    case ReconciliationReportFormat::word:
        return QStringLiteral("word");
    case ReconciliationReportFormat::excel:
        return QStringLiteral("excel");
    case ReconciliationReportFormat::pdf:
        break;
    }
    return QStringLiteral("pdf");
}

QString enumText(ReconciliationDirection value)
{
    // For example, enumText(ReconciliationDirection::deposit) gives
    // "ReconciliationDirection.deposit".
    return QStringLiteral("ReconciliationDirection.") + enumName(value);
}
QString enumText(ReconciliationCashbookType value)
{
    return QStringLiteral("ReconciliationCashbookType.") + enumName(value);
}
QString enumText(ReconciliationCashbookSelection value)
{
    return QStringLiteral("ReconciliationCashbookSelection.") + enumName(value);
}
QString enumText(ReconciliationReportFormat value)
{
    return QStringLiteral("ReconciliationReportFormat.") + enumName(value);
}

ReconciliationEntry ReconciliationEntry::copyWith(const ReconciliationEntryChanges &changes) const
{
    // Starting from a full copy keeps id, account, balanceCents, pdfPage and note untouched; only
    // the engaged optionals replace fields, so empty changes return an equal entry.
    ReconciliationEntry copy = *this;
    if (changes.date)
        copy.date = *changes.date;
    if (changes.description)
        copy.description = *changes.description;
    if (changes.reference)
        copy.reference = *changes.reference;
    if (changes.amountCents)
        copy.amountCents = *changes.amountCents;
    if (changes.direction)
        copy.direction = *changes.direction;
    if (changes.needsReview)
        copy.needsReview = *changes.needsReview;
    return copy;
}

qint64 ReconciliationPair::days() const
{
    return ReconciliationEngine::daysBetween(statement.date, cashbook.date);
}

void ReconciliationConfirmations::set(const QString &statementId, const QString &cashbookId)
{
    // Replacing the value in place keeps each statement id at most once and at its first position;
    // only a new id is appended at the end.
    for (auto &pair : m_pairs) {
        if (pair.first == statementId) {
            pair.second = cashbookId;
            return;
        }
    }
    m_pairs.emplace_back(statementId, cashbookId);
}

void ReconciliationConfirmations::removeStatement(const QString &statementId)
{
    std::erase_if(m_pairs, [&](const auto &pair) { return pair.first == statementId; });
}

void ReconciliationConfirmations::removeCashbook(const QString &cashbookId)
{
    // Nothing stops two statement ids from confirming the same cashbook id, so this can drop
    // several pairs.
    std::erase_if(m_pairs, [&](const auto &pair) { return pair.second == cashbookId; });
}

std::optional<QString> ReconciliationConfirmations::cashbookFor(const QString &statementId) const
{
    for (const auto &pair : m_pairs) {
        if (pair.first == statementId)
            return pair.second;
    }
    return std::nullopt;
}

QList<QDate> ReconciliationStatementInfo::months() const
{
    if (!start || !end || !start->isValid() || !end->isValid() || *end < *start)
        return {};
    // For a start of 15 November and an end of 3 February the next year: 1*12 + 2 - 11 + 1 = 4
    // months, November to February.
    const int n = (end->year() - start->year()) * 12 + end->month() - start->month() + 1;
    if (n < 1 || n > 24)
        return {};
    QList<QDate> result;
    result.reserve(n);
    // Counting from day 1 keeps addMonths from clamping to a shorter month's last day.
    const QDate first(start->year(), start->month(), 1);
    for (int i = 0; i < n; ++i)
        result.append(first.addMonths(i));
    return result;
}

ReconciliationStatementInfo
ReconciliationStatementInfo::withFallback(const std::optional<ReconciliationStatementInfo> &other) const
{
    if (!other)
        return *this;
    return {type ? type : other->type, start ? start : other->start, end ? end : other->end};
}

QString ReconciliationTextLine::text() const
{
    QString result;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            result += QStringLiteral("  ");
        result += words[i].text;
    }
    return result;
}

double ReconciliationTextLine::rightForTextOffset(int offset) const
{
    if (words.empty())
        return 0;
    // Walks the same layout text() builds: each word spans start to start plus its length, then
    // two separator characters. With words "12" and "Jan", offset 2 ends the first word and gives
    // its right edge; offset 3 falls in the gap and gives the second word's; offsets past 7 give
    // the last word's.
    qsizetype start = 0;
    for (const auto &word : words) {
        const qsizetype end = start + word.text.size();
        if (end >= offset)
            return word.right;
        start = end + 2;
    }
    return words.back().right;
}

std::pair<QDate, QDate> reconciliationCashbookWindow(QDate periodStart, QDate periodEnd)
{
    // A period of 1 to 30 June loads 22 May to 10 July.
    return {periodStart.addDays(-10), periodEnd.addDays(10)};
}
