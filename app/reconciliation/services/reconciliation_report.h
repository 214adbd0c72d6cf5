#pragma once

#include "reconciliation/services/reconciliation_records.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The reconciliation statement of one period as one immutable model: what the preparer entered
// (closing balances, earlier outstanding totals, notes, the completeness tick), the statement and
// cashbook entries of the period, the statement-only and cashbook-only schedules, the matched
// pairs, and what follows from them (the balance reconciliation, the status, the review notes).
// The Excel, Word and PDF writers (reconciliation_report_writer.h) read it; so does the export's
// settings dialog for its preview.
//
//   const ReconciliationReportData data = ReconciliationReportData::fromComparison({
//       .statement = periodStatement, .cashbook = periodCashbook, .result = result,
//       .settings = settings, .cashbookTitle = QStringLiteral("Trust Cashbook"),
//       .sourceName = fileName, .periodStart = from, .periodEnd = to, .generatedAt = app_clock::now(),
//       .skippedCashbookRows = skipped, .importNotes = notes});
//   data.status();            // "BALANCED WORKSHEET", "UNRESOLVED DIFFERENCE" or "DRAFT - REVIEW REQUIRED"
//   data.differenceCents();   // adjusted bank less adjusted cashbook
//
// fromComparison throws failures::AppError (shown as its message alone) for a period that ends
// before it starts and for a negative earlier total. A model is cheap to copy (its lists are
// shared, never changed), so it can be handed to a writer on another thread by value.

// What the preparer entered in the export's settings dialog. Amounts are cents; the closing
// balances are signed (an overdraft is negative), the earlier totals are 0 or more.
struct ReconciliationReportSettings {
    QString firmName;
    QString bankAccount;
    QString preparedBy; // may be empty
    QString notes;      // review notes and earlier item references; may be empty
    qint64 bankClosingCents = 0;
    qint64 cashbookClosingCents = 0;
    qint64 earlierPaymentsCents = 0; // earlier payments not yet presented
    qint64 earlierDepositsCents = 0; // earlier deposits not yet on the statement
    bool checked = false;            // statement completeness and earlier items checked

    // The same settings with the four texts trimmed.
    ReconciliationReportSettings trimmed() const;
    bool operator==(const ReconciliationReportSettings &) const = default;
};

// What fromComparison builds the model from.
struct ReconciliationReportInputs {
    std::vector<ReconciliationEntry> statement; // the statement entries (those outside the period are left out)
    std::vector<ReconciliationEntry> cashbook;  // the cashbook entries (likewise)
    ReconciliationResult result;                // the last comparison
    ReconciliationReportSettings settings;
    QString cashbookTitle; // "Trust Cashbook", "Business Cashbook" or "Cashbook"
    QString sourceName;    // the imported statement's file name; empty when none
    QDate periodStart;
    QDate periodEnd; // the closing date
    QDateTime generatedAt;
    int skippedCashbookRows = 0; // cashbook rows skipped as invalid or zero while loading
    QStringList importNotes;
};

// One line of the balance reconciliation: its label and its amount in cents. The "Add" and
// "Less" lines hold positive totals; the label gives the sign.
struct ReconciliationBalanceLine {
    QString label;
    qint64 cents = 0;
    bool operator==(const ReconciliationBalanceLine &) const = default;
};

class ReconciliationReportData {
public:
    // Throws failures::AppError "The report period is invalid." when the end is before the start
    // (or either date is missing), "Earlier outstanding totals cannot be negative." when an
    // earlier total is below 0, and "The report's totals are too large to add up. ..." when a
    // total, an adjusted balance or the difference does not fit in 64-bit cents (it is never
    // wrapped to a wrong figure).
    static ReconciliationReportData fromComparison(ReconciliationReportInputs inputs);

    // The same model with other settings: the entries, schedules and pairs are shared, not built
    // again, so a settings preview can follow every keystroke. Throws as fromComparison does for
    // a negative earlier total or figures too large to add up.
    ReconciliationReportData withSettings(const ReconciliationReportSettings &settings) const;

    // The sum of the amounts of the entries with that direction (unknown counts in neither);
    // throws as above when it does not fit in 64-bit cents.
    static qint64 total(const std::vector<ReconciliationEntry> &entries, ReconciliationDirection direction);

    const ReconciliationReportSettings &settings() const;
    const QString &cashbookTitle() const;
    const QString &sourceName() const;
    QDate periodStart() const;
    QDate periodEnd() const;
    const QDateTime &generatedAt() const;
    // Entries of the period, by date and then by id compared as text ("statement-10" before
    // "statement-9").
    const std::vector<ReconciliationEntry> &statement() const;
    const std::vector<ReconciliationEntry> &cashbook() const;
    // The statement-only and cashbook-only schedules, in the order above.
    const std::vector<ReconciliationEntry> &bankOnly() const;
    const std::vector<ReconciliationEntry> &bookOnly() const;
    // The reported pairs: a statement entry of the period with a cashbook entry not dated after
    // the closing date, by the statement entry's date.
    const std::vector<ReconciliationPair> &matched() const;
    const QStringList &importNotes() const;
    int skippedCashbookRows() const;
    // Pairs of a statement entry of the period with a cashbook entry dated after the closing
    // date; their statement entries stay statement-only.
    int matchedAfterClose() const;

    qint64 bankOnlyPayments() const;
    qint64 bankOnlyDeposits() const;
    qint64 bookOnlyPayments() const;
    qint64 bookOnlyDeposits() const;
    // Bank closing + cashbook-only deposits + earlier deposits - cashbook-only payments -
    // earlier payments.
    qint64 adjustedBankCents() const;
    // Cashbook closing + statement-only deposits - statement-only payments.
    qint64 adjustedCashbookCents() const;
    qint64 differenceCents() const;
    // Statement and cashbook entries of the period that need review; that have no direction.
    int pendingReview() const;
    int unknownDirections() const;
    // "DRAFT - REVIEW REQUIRED" until nothing awaits review, no direction is unknown, no
    // cashbook row was skipped and the preparer ticked the check; then "UNRESOLVED DIFFERENCE"
    // or "BALANCED WORKSHEET" by the difference.
    QString status() const;
    // The five fixed notes, then the notes on pairs after the closing date, the preparer's
    // notes and the import notes.
    QStringList reviewNotes() const;
    // The eleven lines of the balance reconciliation, bank side first.
    std::vector<ReconciliationBalanceLine> balanceLines() const;

private:
    struct Fields;
    // Works out the adjusted balances and the difference (throws when they do not fit).
    ReconciliationReportData(std::shared_ptr<const Fields> fields, ReconciliationReportSettings settings);
    std::shared_ptr<const Fields> d;
    ReconciliationReportSettings m_settings; // trimmed
    qint64 m_adjustedBank = 0;
    qint64 m_adjustedCashbook = 0;
    qint64 m_difference = 0;
};
