#pragma once

// The rules of the reconciliation screen's two forms, without widgets: the statement row editor
// and the report settings dialog. The dialogs (reconciliation_dialogs.h) put these texts in their
// fields and show the messages under them; the tests check the rules here.
//
//   RowForm form = RowForm::startValues(entry, periodStart);
//   form.amount = QStringLiteral("R 1 234,50");
//   if (form.errors().passed())
//       saved = form.result(entry, periodStart, app_clock::now());   // 123450 cents
//
//   SettingsForm settings = SettingsForm::startValues(lastSettings, lawFirm);
//   std::optional<ReconciliationReportSettings> values = settings.values();  // none: not amounts
//   std::optional<SettingsPreview> preview = settings.preview(base);         // base: the model built once

#include "reconciliation/services/reconciliation_records.h"
#include "reconciliation/services/reconciliation_report.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace reconciliation_forms {

// An amount that must be above 0: every form the statement reader takes ("R 1 234,50",
// "1,234.50"), but never one marked as negative (a minus sign, parentheses or DR). None when it
// is not such an amount. Typed amounts, here and in the settings' money fields, go no higher
// than the program's largest amount (Money::largestTyped(), R 70 368 744 177 664.00).
std::optional<qint64> positiveAmount(const QString &text);

// The row editor's messages, one per field; empty where the field passes.
struct RowErrors {
    QString date;
    QString description;
    QString amount;
    QString direction;
    bool passed() const { return date.isEmpty() && description.isEmpty() && amount.isEmpty() && direction.isEmpty(); }
};

// The row editor's field texts.
struct RowForm {
    QString date; // any form the statement reader takes; shown as yyyy-MM-dd
    QString description;
    QString reference;
    QString amount; // 12345 cents shows as 123.45
    ReconciliationDirection direction = ReconciliationDirection::unknown;

    // The entry's values, or a new row's: the period's first day and nothing else.
    static RowForm startValues(const std::optional<ReconciliationEntry> &entry, QDate periodStart);
    // "Add statement row" or "Review statement row".
    static QString title(bool editing);
    RowErrors errors() const;
    // The saved row (call after errors() passed): the edited entry, or a new row with the id
    // "statement-manual-" + the microseconds of `now`, with the typed values and needsReview
    // cleared; id, account, balance, PDF page and note are kept.
    ReconciliationEntry result(const std::optional<ReconciliationEntry> &entry, QDate periodStart,
                               const QDateTime &now) const;
};

// The settings dialog's messages, one per field; empty where the field passes.
struct SettingsErrors {
    QString firmName;
    QString bankAccount;
    QString bankClosing;
    QString cashbookClosing;
    QString earlierPayments;
    QString earlierDeposits;
    QString notes;
    bool passed() const;
};

// What the preview card shows; each amount in the screen's money form.
struct SettingsPreview {
    QString status;           // "BALANCED WORKSHEET"
    QString adjustedBank;     // "Adjusted bank: R1 234,56"
    QString adjustedCashbook; // "Adjusted cashbook: ..."
    QString difference;       // "Difference: ..."
    QString review;           // "2 unchecked row(s); 1 unknown direction(s)."; empty when both are 0
};

// The settings dialog's field texts.
struct SettingsForm {
    QString firmName;
    QString bankAccount;
    QString preparedBy;
    QString bankClosing; // read as the statement reader reads amounts: "-5", "(5)" and "5 DR" are negative;
                         // within +-Money::largestTyped()
    QString cashbookClosing;
    QString earlierPayments;
    QString earlierDeposits;
    QString notes;
    bool checked = false; // always starts unticked

    // The last confirmed settings, or the firm name and empty balances with "0.00" earlier totals.
    static SettingsForm startValues(const std::optional<ReconciliationReportSettings> &last, const QString &lawFirm);
    // "Create PDF reconciliation statement".
    static QString title(ReconciliationReportFormat format);
    // The settings typed, or none while a money field is not an amount or an earlier total is
    // negative.
    std::optional<ReconciliationReportSettings> values() const;
    SettingsErrors errors() const;
    // The preview of these settings on the model built once for the dialog; none when values()
    // gives none or the figures are too large to add up.
    std::optional<SettingsPreview> preview(const ReconciliationReportData &base) const;
};

// The screen's money form: "R1 234,56", a leading "-" when negative.
QString moneyText(qint64 cents);
// The format's display word ("PDF", "Word", "Excel"), extension ("pdf", "docx", "xlsx") and the
// save dialog's name of its files ("PDF documents", "Word documents", "Excel workbooks").
struct FormatTexts {
    QString word;
    QString extension;
    QString filterLabel;
};
FormatTexts formatTexts(ReconciliationReportFormat format);
QString formatWord(ReconciliationReportFormat format);
QString formatExtension(ReconciliationReportFormat format);

} // namespace reconciliation_forms
