#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// The records every part of the bank reconciliation passes around: one statement line or
// cashbook posting, a pair of them, the outcome of a comparison, the detected statement details,
// the result of a statement parse, and the positioned words and lines of a PDF page.
//
// Amounts are whole cents in 64-bit signed integers with a separate direction; dates are
// calendar dates.

enum class ReconciliationDirection { payment, deposit, unknown };
enum class ReconciliationCashbookType { business, trust };
enum class ReconciliationCashbookSelection { automatic, business, trust };
enum class ReconciliationReportFormat { pdf, word, excel };

// The value's name ("payment") and its text form ("ReconciliationDirection.payment").
QString enumName(ReconciliationDirection value);
QString enumName(ReconciliationCashbookType value);
QString enumName(ReconciliationCashbookSelection value);
QString enumName(ReconciliationReportFormat value);
QString enumText(ReconciliationDirection value);
QString enumText(ReconciliationCashbookType value);
QString enumText(ReconciliationCashbookSelection value);
QString enumText(ReconciliationReportFormat value);

// The fields ReconciliationEntry::copyWith may replace; every other field is kept.
struct ReconciliationEntryChanges {
    std::optional<QDate> date;
    std::optional<QString> description;
    std::optional<QString> reference;
    std::optional<qint64> amountCents;
    std::optional<ReconciliationDirection> direction;
    std::optional<bool> needsReview;
};

// One statement line or one cashbook posting.
struct ReconciliationEntry {
    // "statement-<row>", "statement-pdf-<n>", "statement-manual-<µs>" or
    // "cashbook-<type>-<page>-<index>"; unique within its list.
    QString id;
    QDate date;
    QString description;
    QString reference;
    QString account;        // the cashbook's account number; empty for statement lines
    qint64 amountCents = 0; // never negative: the direction tells which way the money went
    ReconciliationDirection direction = ReconciliationDirection::unknown;
    std::optional<qint64> balanceCents; // running balance printed on the statement line
    std::optional<int> pdfPage;         // page of the imported PDF the line stands on
    bool needsReview = false;           // the user checks it before it takes part in matching
    QString note;                       // why it needs review

    ReconciliationEntry copyWith(const ReconciliationEntryChanges &changes) const;
    bool operator==(const ReconciliationEntry &) const = default;
};

struct ReconciliationPair {
    ReconciliationEntry statement;
    ReconciliationEntry cashbook;
    bool confirmed = false; // from the user's confirmations, not found by the engine

    // Whole calendar days between the two dates.
    qint64 days() const;
    bool operator==(const ReconciliationPair &) const = default;
};

struct ReconciliationResult {
    std::vector<ReconciliationPair> matched;             // confirmed first, then automatic
    std::vector<ReconciliationEntry> unmatchedStatement; // input order
    std::vector<ReconciliationEntry> cashbookOnly;       // input order
    std::vector<ReconciliationPair> suggestions;         // up to 5 per unmatched statement line
    bool operator==(const ReconciliationResult &) const = default;
};

// The user's confirmed matches: statement entry id -> cashbook entry id, in insertion order.
// Setting a key that is already present replaces its value and keeps its place.
class ReconciliationConfirmations {
public:
    void set(const QString &statementId, const QString &cashbookId);
    void removeStatement(const QString &statementId);
    // Removes every confirmation of that cashbook entry.
    void removeCashbook(const QString &cashbookId);
    void clear() { m_pairs.clear(); }
    bool isEmpty() const { return m_pairs.empty(); }
    std::size_t size() const { return m_pairs.size(); }
    std::optional<QString> cashbookFor(const QString &statementId) const;
    const std::vector<std::pair<QString, QString>> &pairs() const { return m_pairs; }

private:
    std::vector<std::pair<QString, QString>> m_pairs;
};

// What the header of a statement says: which cashbook it belongs to and the period it covers.
struct ReconciliationStatementInfo {
    std::optional<ReconciliationCashbookType> type;
    std::optional<QDate> start;
    std::optional<QDate> end;

    // First days of the months from start to end, when that is 1 to 24 months; else empty.
    QList<QDate> months() const;
    // Each field this info lacks is taken from the other.
    ReconciliationStatementInfo withFallback(const std::optional<ReconciliationStatementInfo> &other) const;
    bool operator==(const ReconciliationStatementInfo &) const = default;
};

// What every statement parse returns.
struct ReconciliationImport {
    std::vector<ReconciliationEntry> entries;
    QStringList notes;
    ReconciliationStatementInfo info;
};

// One word (or one character) of a PDF page with its box; y grows downwards from the top.
struct ReconciliationWord {
    QString text;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool operator==(const ReconciliationWord &) const = default;
};

// One line of a page: its words left to right, and the page number (from 1).
struct ReconciliationTextLine {
    std::vector<ReconciliationWord> words;
    int page = 1;

    // The words' texts with two spaces between neighbours.
    QString text() const;
    // The right edge of the word that contains or ends at the offset into text().
    double rightForTextOffset(int offset) const;
};

// One row of the cashbook report as the reconciliation reads it, before it becomes a cashbook
// ReconciliationEntry (id "cashbook-<type>-<page>-<index>", the account in `account`).
struct ReconciliationCashbookRow {
    QString account;
    QString date; // "yyyyMMdd"
    double deposit = 0;
    QString description;
    double payment = 0;
    QString realDate; // second date, used when `date` does not read
    QString reference;
};

// One page of the cashbook report.
struct ReconciliationCashbookPage {
    int totalPages = 0;
    std::vector<ReconciliationCashbookRow> transactions;
};

// The cashbook window loaded for a reconciliation period: ten calendar days before its start
// to ten after its end, so postings made a little early or late can still be paired.
std::pair<QDate, QDate> reconciliationCashbookWindow(QDate periodStart, QDate periodEnd);
