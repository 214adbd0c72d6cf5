/*
 * Turns a finished comparison into report figures for one period. fromComparison keeps the entries
 * dated in the period and the pairs of in-period statement entries, unless the cashbook side is
 * dated after the close. It then derives each side's unmatched entries with their payment and
 * deposit totals and freezes them in a shared Fields block. Settings sit beside that block, so
 * withSettings swaps balances and preparer details without rebuilding the lists, while the
 * constructor recomputes the adjusted balances each time. Arithmetic uses checked 64-bit cents and
 * throws AppError rather than wrap; status, reviewNotes and balanceLines turn the figures into
 * report text.
 */
#include "reconciliation/services/reconciliation_report.h"

#include "core/util/failures.h"
#include "core/util/money.h"

#include <QSet>
#include <algorithm>
#include <limits>

// Filled once by fromComparison and then shared, never changed, by every report data made from it,
// including those from withSettings.
struct ReconciliationReportData::Fields {
    QString cashbookTitle;
    QString sourceName;
    QDate periodStart;
    QDate periodEnd;
    QDateTime generatedAt;
    std::vector<ReconciliationEntry> statement;
    std::vector<ReconciliationEntry> cashbook;
    std::vector<ReconciliationEntry> bankOnly;
    std::vector<ReconciliationEntry> bookOnly;
    std::vector<ReconciliationPair> matched;
    QStringList importNotes;
    int skippedCashbookRows = 0;
    // Reported pairs dropped because their cashbook entry is dated after the period end.
    int matchedAfterClose = 0;
    // Computed from bankOnly and bookOnly by direction; entries of unknown direction count towards
    // neither.
    qint64 bankOnlyPayments = 0;
    qint64 bankOnlyDeposits = 0;
    qint64 bookOnlyPayments = 0;
    qint64 bookOnlyDeposits = 0;
};

namespace {

// The entries dated within the period, by date and then by id as text.
std::vector<ReconciliationEntry> reportPeriodEntries(std::vector<ReconciliationEntry> entries, QDate start, QDate end)
{
    // Bounds are inclusive; entries with an invalid date are always dropped.
    std::erase_if(entries,
                  [&](const ReconciliationEntry &e) { return !e.date.isValid() || e.date < start || e.date > end; });
    std::stable_sort(entries.begin(), entries.end(), [](const ReconciliationEntry &a, const ReconciliationEntry &b) {
        if (a.date != b.date)
            return a.date < b.date;
        // Ids compare as text, so "statement-10" sorts before "statement-2" on the same date.
        return a.id < b.id;
    });
    return entries;
}

QSet<QString> reportIds(const std::vector<ReconciliationEntry> &entries)
{
    QSet<QString> ids;
    ids.reserve(qsizetype(entries.size()));
    for (const ReconciliationEntry &e : entries)
        ids.insert(e.id);
    return ids;
}

// Zero is allowed; a negative earlier payment or deposit total throws before any figure is worked
// out.
void refuseNegativeEarlierTotals(const ReconciliationReportSettings &settings)
{
    if (settings.earlierPaymentsCents < 0 || settings.earlierDepositsCents < 0)
        throw failures::AppError(QStringLiteral("Earlier outstanding totals cannot be negative."));
}

// a + b and a - b in cents; a figure beyond 64-bit cents is refused, never wrapped to a wrong one.
[[noreturn]] void refuseTooLarge()
{
    throw failures::AppError(QStringLiteral(
        "The report's totals are too large to add up. Check the imported amounts and the balances entered."));
}

qint64 plus(qint64 a, qint64 b)
{
    // An empty result from Money::checkedSum is taken as the sum leaving 64-bit cents, and that
    // case throws instead of returning a wrapped figure.
    const std::optional<Money> sum = Money::checkedSum(Money::fromCents(a), Money::fromCents(b));
    if (!sum)
        refuseTooLarge();
    return sum->cents();
}

qint64 minus(qint64 a, qint64 b)
{
    // The lowest qint64 has no positive counterpart, so negating it would itself overflow; it is
    // refused before the negation.
    if (b == std::numeric_limits<qint64>::min())
        refuseTooLarge();
    return plus(a, -b);
}

} // namespace

ReconciliationReportSettings ReconciliationReportSettings::trimmed() const
{
    // Only the four text fields are trimmed; amounts and the checked flag pass through as given.
    ReconciliationReportSettings copy = *this;
    copy.firmName = firmName.trimmed();
    copy.bankAccount = bankAccount.trimmed();
    copy.preparedBy = preparedBy.trimmed();
    copy.notes = notes.trimmed();
    return copy;
}

ReconciliationReportData ReconciliationReportData::fromComparison(ReconciliationReportInputs inputs)
{
    // A one-day period, start equal to end, is accepted; an invalid or reversed one throws.
    if (!inputs.periodStart.isValid() || !inputs.periodEnd.isValid() || inputs.periodEnd < inputs.periodStart)
        throw failures::AppError(QStringLiteral("The report period is invalid."));
    refuseNegativeEarlierTotals(inputs.settings);

    auto f = std::make_shared<Fields>();
    const QDate start = inputs.periodStart;
    const QDate end = inputs.periodEnd;
    // The inputs are taken by value, so the entry lists are moved rather than copied into the
    // period filter.
    f->statement = reportPeriodEntries(std::move(inputs.statement), start, end);
    f->cashbook = reportPeriodEntries(std::move(inputs.cashbook), start, end);

    // Pairs of a statement entry of the period: reported unless the cashbook entry was posted
    // after the closing date.
    const QSet<QString> statementIds = reportIds(f->statement);
    // Pairs whose statement entry is outside the period are dropped without being counted; a
    // cashbook side with an invalid date is kept as reported.
    for (ReconciliationPair &pair : inputs.result.matched) {
        if (!statementIds.contains(pair.statement.id))
            continue;
        if (pair.cashbook.date.isValid() && pair.cashbook.date > end)
            ++f->matchedAfterClose;
        else
            f->matched.push_back(std::move(pair));
    }
    // Stable, so pairs on the same statement date keep the order they had in the result.
    std::stable_sort(
        f->matched.begin(), f->matched.end(),
        [](const ReconciliationPair &a, const ReconciliationPair &b) { return a.statement.date < b.statement.date; });

    // Built from the reported pairs only, so a statement entry whose pair was posted after the
    // close falls into bankOnly, and the cashbook entry of a dropped pair lands in bookOnly if it
    // is dated in the period.
    QSet<QString> pairedStatement, pairedCashbook;
    pairedStatement.reserve(qsizetype(f->matched.size()));
    pairedCashbook.reserve(qsizetype(f->matched.size()));
    for (const ReconciliationPair &pair : f->matched) {
        pairedStatement.insert(pair.statement.id);
        pairedCashbook.insert(pair.cashbook.id);
    }
    for (const ReconciliationEntry &e : f->statement) {
        if (!pairedStatement.contains(e.id))
            f->bankOnly.push_back(e);
    }
    for (const ReconciliationEntry &e : f->cashbook) {
        if (!pairedCashbook.contains(e.id))
            f->bookOnly.push_back(e);
    }

    // These sums go through plus and may throw before the report data exists.
    f->bankOnlyPayments = total(f->bankOnly, ReconciliationDirection::payment);
    f->bankOnlyDeposits = total(f->bankOnly, ReconciliationDirection::deposit);
    f->bookOnlyPayments = total(f->bookOnly, ReconciliationDirection::payment);
    f->bookOnlyDeposits = total(f->bookOnly, ReconciliationDirection::deposit);

    f->cashbookTitle = std::move(inputs.cashbookTitle);
    f->sourceName = std::move(inputs.sourceName);
    f->periodStart = start;
    f->periodEnd = end;
    f->generatedAt = std::move(inputs.generatedAt);
    f->skippedCashbookRows = inputs.skippedCashbookRows;
    f->importNotes = std::move(inputs.importNotes);
    // The stored settings are trimmed here, so later checks on the notes see no surrounding
    // whitespace.
    return ReconciliationReportData(std::move(f), inputs.settings.trimmed());
}

ReconciliationReportData ReconciliationReportData::withSettings(const ReconciliationReportSettings &settings) const
{
    refuseNegativeEarlierTotals(settings);
    // Shares the same Fields block; only the settings change, and the constructor recomputes the
    // adjusted balances, so new balances may throw on overflow.
    return ReconciliationReportData(d, settings.trimmed());
}

qint64 ReconciliationReportData::total(const std::vector<ReconciliationEntry> &entries,
                                       ReconciliationDirection direction)
{
    qint64 sum = 0;
    for (const ReconciliationEntry &e : entries) {
        // Asking for the unknown direction always gives 0. Payments of 1500 and 250 beside a
        // deposit of 1000 total 1750 for payments.
        if (e.direction == direction && direction != ReconciliationDirection::unknown)
            sum = plus(sum, e.amountCents);
    }
    return sum;
}

const ReconciliationReportSettings &ReconciliationReportData::settings() const
{
    return m_settings;
}
const QString &ReconciliationReportData::cashbookTitle() const
{
    return d->cashbookTitle;
}
const QString &ReconciliationReportData::sourceName() const
{
    return d->sourceName;
}
QDate ReconciliationReportData::periodStart() const
{
    return d->periodStart;
}
QDate ReconciliationReportData::periodEnd() const
{
    return d->periodEnd;
}
const QDateTime &ReconciliationReportData::generatedAt() const
{
    return d->generatedAt;
}
const std::vector<ReconciliationEntry> &ReconciliationReportData::statement() const
{
    return d->statement;
}
const std::vector<ReconciliationEntry> &ReconciliationReportData::cashbook() const
{
    return d->cashbook;
}
const std::vector<ReconciliationEntry> &ReconciliationReportData::bankOnly() const
{
    return d->bankOnly;
}
const std::vector<ReconciliationEntry> &ReconciliationReportData::bookOnly() const
{
    return d->bookOnly;
}
const std::vector<ReconciliationPair> &ReconciliationReportData::matched() const
{
    return d->matched;
}
const QStringList &ReconciliationReportData::importNotes() const
{
    return d->importNotes;
}
int ReconciliationReportData::skippedCashbookRows() const
{
    return d->skippedCashbookRows;
}
int ReconciliationReportData::matchedAfterClose() const
{
    return d->matchedAfterClose;
}

qint64 ReconciliationReportData::bankOnlyPayments() const
{
    return d->bankOnlyPayments;
}
qint64 ReconciliationReportData::bankOnlyDeposits() const
{
    return d->bankOnlyDeposits;
}
qint64 ReconciliationReportData::bookOnlyPayments() const
{
    return d->bookOnlyPayments;
}
qint64 ReconciliationReportData::bookOnlyDeposits() const
{
    return d->bookOnlyDeposits;
}

ReconciliationReportData::ReconciliationReportData(std::shared_ptr<const Fields> fields,
                                                   ReconciliationReportSettings settings)
    : d(std::move(fields)), m_settings(std::move(settings))
{
    const ReconciliationReportSettings &s = m_settings;
    // Worked through: bank closing 100000 plus book-only deposits 5000 plus earlier deposits 0,
    // less book-only payments 12000 and earlier payments 3000, gives 90000. Each step is checked,
    // so an out-of-range figure throws from this constructor.
    m_adjustedBank =
        minus(minus(plus(plus(s.bankClosingCents, d->bookOnlyDeposits), s.earlierDepositsCents), d->bookOnlyPayments),
              s.earlierPaymentsCents);
    // With cashbook closing 92000, statement-only deposits 0 and payments 2000 this is 90000, so
    // the difference below is 0.
    m_adjustedCashbook = minus(plus(s.cashbookClosingCents, d->bankOnlyDeposits), d->bankOnlyPayments);
    m_difference = minus(m_adjustedBank, m_adjustedCashbook);
}

qint64 ReconciliationReportData::adjustedBankCents() const
{
    return m_adjustedBank;
}

qint64 ReconciliationReportData::adjustedCashbookCents() const
{
    return m_adjustedCashbook;
}

qint64 ReconciliationReportData::differenceCents() const
{
    return m_difference;
}

// Counts over every entry of the period on both sides, matched ones included, not only the
// unmatched lists.
int ReconciliationReportData::pendingReview() const
{
    const auto needs = [](const ReconciliationEntry &e) { return e.needsReview; };
    return int(std::count_if(d->statement.begin(), d->statement.end(), needs) +
               std::count_if(d->cashbook.begin(), d->cashbook.end(), needs));
}

int ReconciliationReportData::unknownDirections() const
{
    const auto unknown = [](const ReconciliationEntry &e) { return e.direction == ReconciliationDirection::unknown; };
    return int(std::count_if(d->statement.begin(), d->statement.end(), unknown) +
               std::count_if(d->cashbook.begin(), d->cashbook.end(), unknown));
}

QString ReconciliationReportData::status() const
{
    // Any entry awaiting review, any unknown direction, any skipped cashbook row or an unchecked
    // worksheet keeps the report in draft whatever the difference; only a complete one is judged
    // by the difference.
    const bool complete =
        pendingReview() == 0 && unknownDirections() == 0 && d->skippedCashbookRows == 0 && m_settings.checked;
    if (!complete)
        return QStringLiteral("DRAFT - REVIEW REQUIRED");
    return differenceCents() != 0 ? QStringLiteral("UNRESOLVED DIFFERENCE") : QStringLiteral("BALANCED WORKSHEET");
}

QStringList ReconciliationReportData::reviewNotes() const
{
    // The five standing notes always come first; the conditional notes follow in a fixed order.
    QStringList notes{
        QStringLiteral("Cashbook-only payments are unpresented payments. Cashbook-only deposits have not yet appeared "
                       "on the statement."),
        QStringLiteral("Statement-only entries are proposed cashbook adjustments. Check for bank errors or earlier "
                       "cashbook postings before recording them."),
        QStringLiteral("Earlier outstanding totals are supplied by the preparer and must exclude items already listed "
                       "in the cashbook-only schedule."),
        QStringLiteral("Unknown directions are excluded from adjustment totals. Unchecked rows, skipped cashbook rows "
                       "or incomplete review keep this report in draft."),
        QStringLiteral("This report does not post corrections or save reconciliation flags to the cashbook."),
    };
    if (d->matchedAfterClose > 0)
        notes.append(QString::number(d->matchedAfterClose) +
                     QStringLiteral(" statement item(s) matched an entry posted after the closing date. They remain "
                                    "statement-only for this report."));
    // Settings are trimmed on the way in, so notes of only whitespace add no line.
    if (!m_settings.notes.isEmpty())
        notes.append(QStringLiteral("Preparer notes: ") + m_settings.notes);
    for (const QString &note : d->importNotes)
        notes.append(QStringLiteral("Import note: ") + note);
    return notes;
}

std::vector<ReconciliationBalanceLine> ReconciliationReportData::balanceLines() const
{
    const ReconciliationReportSettings &s = m_settings;
    // Amounts are shown as stored magnitudes; whether a line adds or subtracts is carried by its
    // label, and the lines follow the order in which the constructor combines them.
    return {
        {QStringLiteral("Bank statement closing balance"), s.bankClosingCents},
        {QStringLiteral("Add cashbook-only deposits"), bookOnlyDeposits()},
        {QStringLiteral("Less cashbook-only payments"), bookOnlyPayments()},
        {QStringLiteral("Add earlier deposits still outstanding"), s.earlierDepositsCents},
        {QStringLiteral("Less earlier payments still outstanding"), s.earlierPaymentsCents},
        {QStringLiteral("Adjusted bank balance"), adjustedBankCents()},
        {QStringLiteral("Cashbook closing balance"), s.cashbookClosingCents},
        {QStringLiteral("Add statement-only deposits"), bankOnlyDeposits()},
        {QStringLiteral("Less statement-only payments"), bankOnlyPayments()},
        {QStringLiteral("Adjusted cashbook balance"), adjustedCashbookCents()},
        {QStringLiteral("Difference adjusted bank less adjusted cashbook"), differenceCents()},
    };
}
