/*
 * Holds the widget-free rules of the row editor and the report settings form. Amounts are read by
 * the statement parser, capped at the program's largest amount, and shown back as plain "123.45"
 * text. Each form goes from start texts, through edits, to errors() and then result() or values().
 * preview() reuses values() on the report model built for the dialog, turning the sums into
 * display lines. The file also maps each report format to its display word, file extension and
 * file-filter label.
 */
#include "reconciliation/reconciliation_forms.h"

#include "core/util/failures.h"
#include "core/util/money.h"
#include "core/util/money_text.h"
#include "reconciliation/services/reconciliation_parser.h"

namespace reconciliation_forms {

namespace {

const QString kAmountMessage = QStringLiteral("Enter an amount; enter 0 for a nil balance.");

// Cents as the forms show them: 12345 as "123.45".
QString plainAmount(qint64 cents)
{
    return money_text::format(
        Money::fromCents(cents),
        money_text::Style{.group = QChar(), .decimal = u'.', .sign = money_text::Sign::BeforeDigits});
}

// A typed amount: every form the statement reader takes, within the program's largest amount
// (Money::largestTyped). The statement reader alone reads up to 64-bit cents, and sums of such
// amounts would not fit.
std::optional<qint64> typedAmount(const QString &text)
{
    const std::optional<qint64> cents = ReconciliationParser::money(text);
    // A parsed value beyond the cap is treated exactly like text that is not an amount.
    if (!cents || !Money::fromCents(*cents).withinLargest())
        return std::nullopt;
    return cents;
}

// The message of a money field: not an amount; or, for an earlier total, below 0.
QString moneyError(const QString &text, bool mustNotBeNegative)
{
    const std::optional<qint64> cents = typedAmount(text);
    if (!cents)
        return kAmountMessage;
    // Only the earlier totals pass true. The closing balances may be negative, for an overdraft.
    if (mustNotBeNegative && *cents < 0)
        return QStringLiteral("Enter a positive amount or 0.");
    return {};
}

} // namespace

std::optional<qint64> positiveAmount(const QString &text)
{
    // Text the parser marks as a payment is refused before its value is read, so a marked amount
    // cannot pass on its magnitude.
    if (ReconciliationParser::explicitDirection(text) == ReconciliationDirection::payment)
        return std::nullopt;
    const std::optional<qint64> cents = typedAmount(text);
    // Zero is refused as well: "0.00" gives none.
    if (!cents || *cents <= 0)
        return std::nullopt;
    return cents;
}

RowForm RowForm::startValues(const std::optional<ReconciliationEntry> &entry, QDate periodStart)
{
    RowForm form;
    // An entry without a valid date falls back to the period's first day, and so does a new row.
    form.date = (entry && entry->date.isValid() ? entry->date : periodStart).toString(QStringLiteral("yyyy-MM-dd"));
    if (entry) {
        form.description = entry->description;
        form.reference = entry->reference;
        form.amount = plainAmount(entry->amountCents);
        form.direction = entry->direction;
    }
    return form;
}

QString RowForm::title(bool editing)
{
    return editing ? QStringLiteral("Review statement row") : QStringLiteral("Add statement row");
}

RowErrors RowForm::errors() const
{
    RowErrors e;
    // The same date reader as the statement, so any date form it accepts passes, not only
    // yyyy-MM-dd.
    if (!ReconciliationParser::parseDate(date))
        e.date = QStringLiteral("Enter a valid date.");
    // A description of spaces only fails. Reference is never checked.
    if (description.trimmed().isEmpty())
        e.description = QStringLiteral("Enter a description.");
    if (!positiveAmount(amount))
        e.amount = QStringLiteral("Enter a positive amount.");
    if (direction == ReconciliationDirection::unknown)
        e.direction = QStringLiteral("Choose payment or deposit.");
    return e;
}

ReconciliationEntry RowForm::result(const std::optional<ReconciliationEntry> &entry, QDate periodStart,
                                    const QDateTime &now) const
{
    ReconciliationEntry base;
    if (entry) {
        base = *entry;
    } else {
        // Milliseconds multiplied by 1000. For example, a `now` 2 ms after the epoch gives
        // "statement-manual-2000".
        base.id = QStringLiteral("statement-manual-") + QString::number(now.toMSecsSinceEpoch() * 1000);
        base.date = periodStart;
        base.direction = direction;
    }
    // value_or keeps the entry's date, or the period's first day, when parsing fails; callers
    // check errors() first.
    base.date = ReconciliationParser::parseDate(date).value_or(base.date);
    base.description = description.trimmed();
    base.reference = reference.trimmed();
    base.amountCents = positiveAmount(amount).value_or(0);
    base.direction = direction;
    // Saving through the editor counts as checking, so the flag is cleared for new and edited rows
    // alike.
    base.needsReview = false;
    return base;
}

bool SettingsErrors::passed() const
{
    return firmName.isEmpty() && bankAccount.isEmpty() && bankClosing.isEmpty() && cashbookClosing.isEmpty() &&
           earlierPayments.isEmpty() && earlierDeposits.isEmpty() && notes.isEmpty();
}

SettingsForm SettingsForm::startValues(const std::optional<ReconciliationReportSettings> &last, const QString &lawFirm)
{
    SettingsForm form;
    // With no earlier settings the balances start empty, so values() gives none and the preview
    // stays hidden until both are typed.
    if (!last) {
        form.firmName = lawFirm;
        form.earlierPayments = plainAmount(0);
        form.earlierDeposits = plainAmount(0);
        return form;
    }
    form.firmName = last->firmName;
    form.bankAccount = last->bankAccount;
    form.preparedBy = last->preparedBy;
    form.bankClosing = plainAmount(last->bankClosingCents);
    form.cashbookClosing = plainAmount(last->cashbookClosingCents);
    form.earlierPayments = plainAmount(last->earlierPaymentsCents);
    form.earlierDeposits = plainAmount(last->earlierDepositsCents);
    form.notes = last->notes;
    return form;
}

QString SettingsForm::title(ReconciliationReportFormat format)
{
    return QStringLiteral("Create ") + formatWord(format) + QStringLiteral(" reconciliation statement");
}

std::optional<ReconciliationReportSettings> SettingsForm::values() const
{
    const auto bank = typedAmount(bankClosing);
    const auto cashbook = typedAmount(cashbookClosing);
    const auto payments = typedAmount(earlierPayments);
    const auto deposits = typedAmount(earlierDeposits);
    // The same rules as moneyError: closing balances may be negative, earlier totals may not.
    if (!bank || !cashbook || !payments || !deposits || *payments < 0 || *deposits < 0)
        return std::nullopt;
    ReconciliationReportSettings s;
    s.firmName = firmName;
    s.bankAccount = bankAccount;
    s.preparedBy = preparedBy;
    s.notes = notes;
    s.bankClosingCents = *bank;
    s.cashbookClosingCents = *cashbook;
    s.earlierPaymentsCents = *payments;
    s.earlierDepositsCents = *deposits;
    s.checked = checked;
    return s.trimmed();
}

SettingsErrors SettingsForm::errors() const
{
    SettingsErrors e;
    if (firmName.trimmed().isEmpty())
        e.firmName = QStringLiteral("Enter the firm name.");
    if (bankAccount.trimmed().isEmpty())
        e.bankAccount = QStringLiteral("Identify the bank account.");
    e.bankClosing = moneyError(bankClosing, false);
    e.cashbookClosing = moneyError(cashbookClosing, false);
    e.earlierPayments = moneyError(earlierPayments, true);
    e.earlierDeposits = moneyError(earlierDeposits, true);
    // Unparseable totals count as 0 here because they already carry their own message. For
    // example, payments "150.00" with empty notes gives a notes message, while "0.00" and "0.00"
    // do not.
    const bool earlierItems =
        typedAmount(earlierPayments).value_or(0) != 0 || typedAmount(earlierDeposits).value_or(0) != 0;
    if (earlierItems && notes.trimmed().isEmpty())
        e.notes = QStringLiteral("List the earlier outstanding items or their references.");
    return e;
}

std::optional<SettingsPreview> SettingsForm::preview(const ReconciliationReportData &base) const
{
    const std::optional<ReconciliationReportSettings> settings = values();
    if (!settings)
        return std::nullopt;
    std::optional<ReconciliationReportData> withSettings;
    try {
        // The sums are built on a copy. An AppError from the additions hides the preview instead
        // of failing the dialog.
        withSettings = base.withSettings(*settings);
    } catch (const failures::AppError &) {
        return std::nullopt; // figures too large to add up: the export reports it
    }
    const ReconciliationReportData &data = *withSettings;
    SettingsPreview p;
    p.status = data.status();
    p.adjustedBank = QStringLiteral("Adjusted bank: ") + moneyText(data.adjustedBankCents());
    p.adjustedCashbook = QStringLiteral("Adjusted cashbook: ") + moneyText(data.adjustedCashbookCents());
    // For example, an adjusted bank of 1000.00 and an adjusted cashbook of 950.00 show a
    // difference of 50.00.
    p.difference = QStringLiteral("Difference: ") + moneyText(data.adjustedBankCents() - data.adjustedCashbookCents());
    // Either count being non-zero shows both counts. For example, 0 unchecked and 1 unknown still
    // gives "0 unchecked row(s); 1 unknown direction(s)."
    if (data.pendingReview() > 0 || data.unknownDirections() > 0)
        p.review = QString::number(data.pendingReview()) + QStringLiteral(" unchecked row(s); ") +
                   QString::number(data.unknownDirections()) + QStringLiteral(" unknown direction(s).");
    return p;
}

QString moneyText(qint64 cents)
{
    return money_text::format(Money::fromCents(cents), money_text::Style::attached());
}

FormatTexts formatTexts(ReconciliationReportFormat format)
{
    switch (format) {
    case ReconciliationReportFormat::pdf:
        return {QStringLiteral("PDF"), QStringLiteral("pdf"), QStringLiteral("PDF documents")};
    case ReconciliationReportFormat::word:
        return {QStringLiteral("Word"), QStringLiteral("docx"), QStringLiteral("Word documents")};
    case ReconciliationReportFormat::excel:
        // Excel breaks out so the return after the switch covers it and any value outside the
        // listed cases; every path returns.
        break;
    }
    return {QStringLiteral("Excel"), QStringLiteral("xlsx"), QStringLiteral("Excel workbooks")};
}

QString formatWord(ReconciliationReportFormat format)
{
    return formatTexts(format).word;
}

QString formatExtension(ReconciliationReportFormat format)
{
    return formatTexts(format).extension;
}

} // namespace reconciliation_forms
