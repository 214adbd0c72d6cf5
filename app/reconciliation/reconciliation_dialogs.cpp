/*
 * Builds the reconciliation screen's dialogs on top of the widget-free forms in
 * reconciliation_forms. Each dialog fills its fields from a form's start values and reads them
 * back with form(). On save it sets every field's message from errors() and closes only when all
 * pass. The settings dialog also rebuilds its preview card after each money-field edit and each
 * toggle of the tick. ScreenReconciliationDialogs opens the dialogs over a parent held in a
 * QPointer, answers none or false once that parent is gone, and awaits each dialog as a coroutine;
 * the dialogs delete themselves on close, so their answers are copied out as they finish.
 */
#include "reconciliation/reconciliation_dialogs.h"

#include "core/ui/button_text.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/date_picker.h"
#include "core/ui/dialog_await.h"
#include "core/ui/form_fields.h"
#include "core/ui/icons.h"
#include "core/ui/wrap_label.h"
#include "core/util/clock.h"
#include "core/util/date_text.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace forms = reconciliation_forms;

namespace {

QString directionValue(ReconciliationDirection direction)
{
    return enumName(direction);
}

// Reverses directionValue. Any other value becomes unknown, and so does the placeholder's value,
// because only payment and deposit are matched. RowForm::errors rejects unknown.
ReconciliationDirection directionOf(const QString &value)
{
    if (value == enumName(ReconciliationDirection::payment))
        return ReconciliationDirection::payment;
    if (value == enumName(ReconciliationDirection::deposit))
        return ReconciliationDirection::deposit;
    return ReconciliationDirection::unknown;
}

// Returns the ui::WrapLabel through a plain QLabel pointer, so callers can name it and set its
// font like any other label.
QLabel *wrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new ui::WrapLabel(text, parent);
    return label;
}

// Awaits a dialog that keeps its answer in `saved()` until it closes.
template <class Dialog, class Value> QCoro::Task<std::optional<Value>> answerOf(Dialog *dialog)
{
    // Shared between the lambda and this coroutine, because the dialog and the lambda it owns are
    // destroyed on close while the answer must still be returned after the await.
    auto answer = std::make_shared<std::optional<Value>>();
    // Copies saved() at finish time, before the deferred delete. A dialog cancelled or closed
    // before a passing save gives none, because saved() is only set by a passing save.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer] { *answer = dialog->saved(); });
    // Set before opening, so the dialog frees itself on close. The code after the await reads only
    // `answer`, never `dialog`.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto waiting = ui::openAndWait(dialog);
    co_await std::move(waiting);
    co_return *answer;
}

} // namespace

// ---- the row editor ----

ReconciliationRowDialog::ReconciliationRowDialog(QWidget *parent, std::optional<ReconciliationEntry> entry,
                                                 QDate periodStart)
    : FormDialog(parent, forms::RowForm::title(entry.has_value())), m_entry(std::move(entry)),
      m_periodStart(periodStart)
{
    setObjectName(QStringLiteral("reconciliationRowDialog"));
    setFixedWidth(440);
    // The start texts come from the form layer: the entry's values, or the period's first day with
    // every other field empty.
    const forms::RowForm start = forms::RowForm::startValues(m_entry, periodStart);
    // The note is shown as a read-only label and is not a field. form() never reads it, and
    // result() keeps it because it starts from a copy of the entry.
    if (m_entry && !m_entry->note.isEmpty()) {
        QLabel *note = wrappedLabel(m_entry->note, this);
        note->setObjectName(QStringLiteral("rowNote"));
        body()->addWidget(note);
    }
    m_date = ui::FieldBox::withLineEdit(QStringLiteral("rowDate"), QStringLiteral("Date (YYYY-MM-DD)"), {}, this);
    m_date->setText(start.date);
    m_description =
        ui::FieldBox::withLineEdit(QStringLiteral("rowDescription"), QStringLiteral("Description"), {}, this);
    m_description->setText(start.description);
    m_reference = ui::FieldBox::withLineEdit(QStringLiteral("rowReference"), QStringLiteral("Reference"), {}, this);
    m_reference->setText(start.reference);
    m_amount = ui::FieldBox::withLineEdit(QStringLiteral("rowAmount"), QStringLiteral("Amount (R)"), {}, this);
    m_amount->setText(start.amount);
    m_amount->edit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_direction = new ui::DropDown(QStringLiteral("rowDirection"), this);
    // The placeholder's value is unknown's name, and a new row starts on it. Save therefore fails
    // with a direction message until payment or deposit is chosen.
    m_direction->setChoices({{directionValue(ReconciliationDirection::unknown), QStringLiteral("Select direction")},
                             {directionValue(ReconciliationDirection::payment), QStringLiteral("Payment / money out")},
                             {directionValue(ReconciliationDirection::deposit), QStringLiteral("Deposit / money in")}});
    m_direction->setValue(directionValue(start.direction));
    // The dropdown sits inside a FieldBox so it can show a message like the line edits. Errors go
    // to m_directionBox, not m_direction.
    m_directionBox = new ui::FieldBox(QStringLiteral("Payment or deposit"), m_direction, this);
    for (ui::FieldBox *box : {m_date, m_description, m_reference, m_amount, m_directionBox})
        body()->addWidget(box);

    QPushButton *cancel = addButton(QStringLiteral("Cancel"), Right);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QPushButton *saveButton = addButton(QStringLiteral("Save checked row"), Right);
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &ReconciliationRowDialog::save);
    // Return in any line edit runs the same validation as the Save button. The dropdown is not
    // connected.
    for (ui::FieldBox *box : {m_date, m_description, m_reference, m_amount})
        connect(box->edit(), &QLineEdit::returnPressed, this, &ReconciliationRowDialog::save);
    m_date->edit()->setFocus();
}

// The placeholder choice reads back as unknown through directionOf.
forms::RowForm ReconciliationRowDialog::form() const
{
    return {m_date->text(), m_description->text(), m_reference->text(), m_amount->text(),
            directionOf(m_direction->value())};
}

void ReconciliationRowDialog::save()
{
    const forms::RowForm typed = form();
    const forms::RowErrors errors = typed.errors();
    // Every field's message is set, including empty ones, so messages from an earlier failed save
    // are cleared once the field is fixed. Reference has no message because RowForm::errors never
    // sets one.
    m_date->setError(errors.date);
    m_description->setError(errors.description);
    m_amount->setError(errors.amount);
    m_directionBox->setError(errors.direction);
    if (!errors.passed()) {
        ui::revealFirstError({m_date, m_description, m_amount, m_directionBox});
        return;
    }
    // The clock only matters for a new row's id. m_saved is set before accept() so the finished
    // handler in answerOf copies the row and not none.
    m_saved = typed.result(m_entry, m_periodStart, app_clock::now());
    accept();
}

// ---- the settings dialog ----

ReconciliationPreviewCard::ReconciliationPreviewCard(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("reconciliationPreview"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    m_status = new QLabel(this);
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    m_bank = new QLabel(this);
    m_cashbook = new QLabel(this);
    m_difference = new QLabel(this);
    m_review = new QLabel(this);
    for (QLabel *label : {m_status, m_bank, m_cashbook, m_difference, m_review}) {
        // Plain text, so any markup characters in a status or figure are shown literally.
        label->setTextFormat(Qt::PlainText);
        column->addWidget(label);
    }
}

void ReconciliationPreviewCard::setPreview(const forms::SettingsPreview &preview)
{
    m_status->setText(preview.status);
    m_bank->setText(preview.adjustedBank);
    m_cashbook->setText(preview.adjustedCashbook);
    m_difference->setText(preview.difference);
    m_review->setText(preview.review);
    // The review line takes no space when both counts are zero, because the form leaves it empty
    // then.
    m_review->setVisible(!preview.review.isEmpty());
}

// For example, a preview with nothing left to check gives four lines: status, adjusted bank,
// adjusted cashbook and difference.
QString ReconciliationPreviewCard::text() const
{
    QStringList lines{m_status->text(), m_bank->text(), m_cashbook->text(), m_difference->text()};
    if (!m_review->text().isEmpty())
        lines << m_review->text();
    return lines.join(u'\n');
}

ReconciliationSettingsDialog::ReconciliationSettingsDialog(QWidget *parent, ReportSettingsRequest request)
    : FormDialog(parent, forms::SettingsForm::title(request.format)), m_request(std::move(request))
{
    setObjectName(QStringLiteral("reconciliationSettingsDialog"));
    setFixedWidth(570);
    // Tall enough to show the balances and the preview together, within the window.
    setMinimumHeight(std::min(640, parent ? parent->window()->height() - 40 : 640));
    // The last confirmed settings, or the firm name alone. The tick always starts off.
    const forms::SettingsForm start = forms::SettingsForm::startValues(m_request.last, m_request.lawFirm);

    // The cashbook and period, then the preview, stay in view above the fields, which scroll:
    // what is about to be exported is never below the fold while the figures are typed.
    const QString dates = date_text::dayMonthAbbreviated(m_request.periodStart) + QStringLiteral(" to ") +
                          date_text::dayMonthAbbreviated(m_request.periodEnd);
    QLabel *period = wrappedLabel(m_request.cashbookTitle + u'\n' + dates, this);
    period->setObjectName(QStringLiteral("settingsPeriod"));
    body()->addWidget(period);
    m_preview = new ReconciliationPreviewCard(this);
    body()->addWidget(m_preview);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settingsFields"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(scroll);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 8, 0);
    scroll->setWidget(page);
    // Stretch factor 1 gives the scroll area all the spare height, so the period and preview above
    // it keep their natural size.
    body()->addWidget(scroll, 1);

    m_firm = addText(column, QStringLiteral("firmName"), QStringLiteral("Firm name"), start.firmName);
    m_account =
        addText(column, QStringLiteral("bankAccount"), QStringLiteral("Bank and account number"), start.bankAccount);
    m_preparedBy =
        addText(column, QStringLiteral("preparedBy"), QStringLiteral("Prepared by (optional)"), start.preparedBy);
    column->addWidget(wrappedLabel(
        QStringLiteral("Enter both closing balances at the selected To date. Use a minus sign for an overdraft."),
        page));
    // The money fields rebuild the preview on each keystroke; the text fields do not, because the
    // preview depends only on the amounts and the tick.
    m_bank = moneyField(column, QStringLiteral("bankClosing"), QStringLiteral("Bank statement closing balance"),
                        start.bankClosing);
    m_cashbook = moneyField(column, QStringLiteral("cashbookClosing"), QStringLiteral("Cashbook closing balance"),
                            start.cashbookClosing);
    QLabel *heading = wrappedLabel(QStringLiteral("Earlier items still outstanding"), page);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    column->addWidget(wrappedLabel(
        QStringLiteral("Enter totals for earlier payments or deposits that are still absent from the bank statement at "
                       "this period end. Exclude items already listed in this month's cashbook-only schedule."),
        page));
    m_payments = moneyField(column, QStringLiteral("earlierPayments"), QStringLiteral("Earlier unpresented payments"),
                            start.earlierPayments);
    m_deposits = moneyField(column, QStringLiteral("earlierDeposits"),
                            QStringLiteral("Earlier deposits not yet reflected"), start.earlierDeposits);
    m_notes = new QPlainTextEdit(page);
    m_notes->setObjectName(QStringLiteral("reviewNotes"));
    // Tab moves to the next field instead of inserting a tab. Return inserts a line break, since
    // the notes are not connected to save.
    m_notes->setTabChangesFocus(true);
    m_notes->setPlainText(start.notes);
    // The notes box grows between two and five text lines plus 12 pixels. For example, 16-pixel
    // line spacing gives 44 to 92 pixels.
    const int line = m_notes->fontMetrics().lineSpacing();
    m_notes->setMinimumHeight(2 * line + 12);
    m_notes->setMaximumHeight(5 * line + 12);
    m_notesBox = new ui::FieldBox(QStringLiteral("Review notes and earlier item references"), m_notes, page);
    column->addWidget(m_notesBox);
    m_checked = new QCheckBox(
        ui::buttonText(QStringLiteral("Statement completeness and earlier outstanding items checked")), page);
    m_checked->setObjectName(QStringLiteral("completenessChecked"));
    column->addWidget(m_checked);
    column->addWidget(wrappedLabel(QStringLiteral("Check statement-only items for earlier cashbook postings or bank "
                                                  "errors. Leave unticked to export a draft."),
                                   page));
    QLabel *small = wrappedLabel(QStringLiteral("The report records the current comparison. Enter cashbook corrections "
                                                "separately, then reload and compare again."),
                                 page);
    QFont smallFont = small->font();
    smallFont.setPixelSize(12);
    small->setFont(smallFont);
    column->addWidget(small);
    column->addStretch(1);
    // The tick is part of the settings the preview is built from, so it refreshes the card like
    // the money fields.
    connect(m_checked, &QCheckBox::toggled, this, &ReconciliationSettingsDialog::updatePreview);

    QPushButton *cancel = addButton(QStringLiteral("Cancel"), Right);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QPushButton *saveButton = addButton(QStringLiteral("Save report"), Right);
    saveButton->setIcon(ui::icon(QStringLiteral("download")));
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &ReconciliationSettingsDialog::save);
    // Called once every field exists, because updatePreview reads all of them through form(). With
    // empty balances the card starts hidden.
    updatePreview();
    m_firm->edit()->setFocus();
}

ui::FieldBox *ReconciliationSettingsDialog::addText(QVBoxLayout *column, const QString &name, const QString &label,
                                                    const QString &text)
{
    // The box is parented to the scroll page, which is the layout's widget. Return in it attempts
    // a save.
    ui::FieldBox *box = ui::FieldBox::withLineEdit(name, label, {}, column->parentWidget());
    box->setText(text);
    connect(box->edit(), &QLineEdit::returnPressed, this, &ReconciliationSettingsDialog::save);
    column->addWidget(box);
    return box;
}

ui::FieldBox *ReconciliationSettingsDialog::moneyField(QVBoxLayout *column, const QString &name, const QString &label,
                                                       const QString &text)
{
    // Adds the "R " prefix, the number keyboard hint and live preview updates on top of addText.
    ui::FieldBox *box = addText(column, name, label, text);
    ui::setPrefix(box->edit(), QStringLiteral("R "));
    box->edit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(box->edit(), &QLineEdit::textChanged, this, &ReconciliationSettingsDialog::updatePreview);
    return box;
}

// Texts are taken as typed, and notes are not trimmed here. values() passes the settings through
// ReconciliationReportSettings::trimmed().
forms::SettingsForm ReconciliationSettingsDialog::form() const
{
    forms::SettingsForm f;
    f.firmName = m_firm->text();
    f.bankAccount = m_account->text();
    f.preparedBy = m_preparedBy->text();
    f.bankClosing = m_bank->text();
    f.cashbookClosing = m_cashbook->text();
    f.earlierPayments = m_payments->text();
    f.earlierDeposits = m_deposits->text();
    f.notes = m_notes->toPlainText();
    f.checked = m_checked->isChecked();
    return f;
}

ReconciliationPreviewCard *ReconciliationSettingsDialog::preview() const
{
    // The card's visibility reflects the last updatePreview, so this gives nullptr while any money
    // field fails to parse, even before the dialog is shown.
    return m_preview->isVisibleTo(this) ? m_preview : nullptr;
}

void ReconciliationSettingsDialog::updatePreview()
{
    // Rebuilt from m_request.base each time. When values() or the sums fail, the card is hidden
    // instead of keeping stale figures.
    const std::optional<forms::SettingsPreview> preview = form().preview(m_request.base);
    if (preview)
        m_preview->setPreview(*preview);
    m_preview->setVisible(preview.has_value());
}

void ReconciliationSettingsDialog::save()
{
    const forms::SettingsForm typed = form();
    const forms::SettingsErrors errors = typed.errors();
    m_firm->setError(errors.firmName);
    m_account->setError(errors.bankAccount);
    m_bank->setError(errors.bankClosing);
    m_cashbook->setError(errors.cashbookClosing);
    m_payments->setError(errors.earlierPayments);
    m_deposits->setError(errors.earlierDeposits);
    m_notesBox->setError(errors.notes);
    // Both checks must pass: errors() gives the per-field messages, and values() gives the amounts
    // as numbers. If either fails, the dialog stays open and the first marked field is revealed.
    const std::optional<ReconciliationReportSettings> values = typed.values();
    if (!errors.passed() || !values) {
        ui::revealFirstError({m_firm, m_account, m_bank, m_cashbook, m_payments, m_deposits, m_notesBox});
        return;
    }
    // Set before accept() so the finished handler in answerOf copies it.
    m_saved = values;
    accept();
}

// ---- opening them ----

QCoro::Task<std::optional<ReconciliationEntry>>
ScreenReconciliationDialogs::editRow(std::optional<ReconciliationEntry> entry, QDate periodStart)
{
    // The QPointer becomes null once the parent widget is destroyed, so a screen that has gone
    // gets none instead of a dialog opened over it.
    if (!m_parent)
        co_return std::nullopt;
    auto *dialog = new ReconciliationRowDialog(m_parent, std::move(entry), periodStart);
    // The dialog deletes itself on close; this coroutine never owns it.
    auto answering = answerOf<ReconciliationRowDialog, ReconciliationEntry>(dialog);
    co_return co_await std::move(answering);
}

QCoro::Task<std::optional<ReconciliationReportSettings>>
ScreenReconciliationDialogs::reportSettings(ReportSettingsRequest request)
{
    if (!m_parent)
        co_return std::nullopt;
    auto *dialog = new ReconciliationSettingsDialog(m_parent, std::move(request));
    auto answering = answerOf<ReconciliationSettingsDialog, ReconciliationReportSettings>(dialog);
    co_return co_await std::move(answering);
}

QCoro::Task<std::optional<QDate>> ScreenReconciliationDialogs::pickDate(QDate current, QDate first, QDate last)
{
    if (!m_parent)
        co_return std::nullopt;
    auto picking = ui::pickDate(m_parent, current, first, last);
    co_return co_await std::move(picking);
}

QCoro::Task<bool> ScreenReconciliationDialogs::approveRows(int count)
{
    if (!m_parent)
        co_return false;
    // The count only appears in the question text.
    auto asking = ui::confirm(m_parent, QStringLiteral("Approve extracted rows"),
                              QStringLiteral("Approve ") + QString::number(count) +
                                  QStringLiteral(" row(s) after checking their dates, amounts and directions "
                                                 "against the PDF? Rows with an unknown direction will still "
                                                 "need editing."),
                              QStringLiteral("Keep reviewing"), QStringLiteral("Approve checked rows"));
    co_return co_await std::move(asking);
}

QCoro::Task<std::optional<QString>> ScreenReconciliationDialogs::pdfPassword()
{
    if (!m_parent)
        co_return std::nullopt;
    // A plain FormDialog built inline: one field and no validation, so any text, including an
    // empty one, is accepted.
    auto *dialog = new ui::FormDialog(m_parent, QStringLiteral("PDF password"));
    dialog->setObjectName(QStringLiteral("pdfPasswordDialog"));
    ui::FieldBox *field =
        ui::FieldBox::withLineEdit(QStringLiteral("pdfPassword"), QStringLiteral("Statement password"), {}, dialog);
    field->edit()->setEchoMode(QLineEdit::Password);
    dialog->body()->addWidget(field);
    QPushButton *cancel = dialog->addButton(QStringLiteral("Cancel"), ui::FramedDialog::Right);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QPushButton *open = dialog->addButton(QStringLiteral("Open"), ui::FramedDialog::Right);
    open->setDefault(true);
    QObject::connect(open, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(field->edit(), &QLineEdit::returnPressed, dialog, &QDialog::accept);
    auto answer = std::make_shared<std::optional<QString>>();
    // Only an accepted dialog sets the answer; Cancel or any other rejection leaves it none. The
    // lambda runs during finished, while the field still exists.
    QObject::connect(dialog, &QDialog::finished, dialog, [answer, field](int result) {
        if (result == QDialog::Accepted)
            *answer = field->edit()->text(); // a password is taken as typed, spaces and all
    });
    // Set before opening. After the await only `answer` is read, never `dialog` or `field`.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    field->edit()->setFocus();
    auto waiting = ui::openAndWait(dialog);
    co_await std::move(waiting);
    co_return *answer;
}
