#pragma once

// The reconciliation screen's dialogs as widgets: the statement row editor, the report settings
// dialog with its live preview, and ScreenReconciliationDialogs, which opens them (and the date
// picker, the approval question and the PDF password prompt) for the screen's state. The rules
// they apply are reconciliation_forms.h.
//
//   ScreenReconciliationDialogs dialogs(screen);
//   auto *state = new BusinessBankReconciliationScreenState(userId, lawFirm, &dialogs, screen);
//
// Tests find an open dialog with ReconciliationRowDialog::current() or
// ReconciliationSettingsDialog::current() and its fields by their object names.

#include "core/ui/form_inputs.h"
#include "reconciliation/reconciliation_forms.h"
#include "reconciliation/reconciliation_screen_state.h"

#include <QPointer>

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;

// "Add statement row" / "Review statement row": date, description, reference, amount and
// direction; "Save checked row" shows each field's message under it and closes only when all
// pass.
class ReconciliationRowDialog : public ui::FormDialog {
    Q_OBJECT
public:
    ReconciliationRowDialog(QWidget *parent, std::optional<ReconciliationEntry> entry, QDate periodStart);
    // The saved row, once "Save checked row" has passed.
    const std::optional<ReconciliationEntry> &saved() const { return m_saved; }
    reconciliation_forms::RowForm form() const;
    static ReconciliationRowDialog *current() { return latestShowing<ReconciliationRowDialog>(); }

private:
    void save();

    std::optional<ReconciliationEntry> m_entry;
    QDate m_periodStart;
    std::optional<ReconciliationEntry> m_saved;
    ui::FieldBox *m_date;
    ui::FieldBox *m_description;
    ui::FieldBox *m_reference;
    ui::FieldBox *m_amount;
    ui::FieldBox *m_directionBox;
    ui::DropDown *m_direction;
};

// The preview card of the settings dialog: the status, the adjusted balances and their
// difference, and the rows still to check.
class ReconciliationPreviewCard : public QFrame {
    Q_OBJECT
public:
    explicit ReconciliationPreviewCard(QWidget *parent = nullptr);
    void setPreview(const reconciliation_forms::SettingsPreview &preview);
    QString text() const; // the card's lines, one a line (tests)

private:
    QLabel *m_status;
    QLabel *m_bank;
    QLabel *m_cashbook;
    QLabel *m_difference;
    QLabel *m_review;
};

// "Create <format> reconciliation statement": the firm and account, the closing balances, the
// earlier outstanding items, the completeness tick and the preview, which follows every change
// of a money field or of the tick. The cashbook, the period and the preview stand above the
// fields, which scroll beneath them, so the preview stays in view. "Save report" closes with the
// settings when every field passes.
class ReconciliationSettingsDialog : public ui::FormDialog {
    Q_OBJECT
public:
    ReconciliationSettingsDialog(QWidget *parent, ReportSettingsRequest request);
    const std::optional<ReconciliationReportSettings> &saved() const { return m_saved; }
    reconciliation_forms::SettingsForm form() const;
    // The preview card, or nullptr while the money fields are not amounts.
    ReconciliationPreviewCard *preview() const;
    static ReconciliationSettingsDialog *current() { return latestShowing<ReconciliationSettingsDialog>(); }

private:
    ui::FieldBox *addText(QVBoxLayout *column, const QString &name, const QString &label, const QString &text);
    ui::FieldBox *moneyField(QVBoxLayout *column, const QString &name, const QString &label, const QString &text);
    void updatePreview();
    void save();

    ReportSettingsRequest m_request;
    std::optional<ReconciliationReportSettings> m_saved;
    ui::FieldBox *m_firm;
    ui::FieldBox *m_account;
    ui::FieldBox *m_preparedBy;
    ui::FieldBox *m_bank;
    ui::FieldBox *m_cashbook;
    ui::FieldBox *m_payments;
    ui::FieldBox *m_deposits;
    ui::FieldBox *m_notesBox;
    QPlainTextEdit *m_notes;
    QCheckBox *m_checked;
    ReconciliationPreviewCard *m_preview;
};

// The dialogs of the screen, opened over `parent`. Each answers none once the parent has gone.
class ScreenReconciliationDialogs final : public ReconciliationDialogs {
public:
    explicit ScreenReconciliationDialogs(QWidget *parent) : m_parent(parent) {}

    QCoro::Task<std::optional<ReconciliationEntry>> editRow(std::optional<ReconciliationEntry> entry,
                                                            QDate periodStart) override;
    QCoro::Task<std::optional<ReconciliationReportSettings>> reportSettings(ReportSettingsRequest request) override;
    QCoro::Task<std::optional<QDate>> pickDate(QDate current, QDate first, QDate last) override;
    QCoro::Task<bool> approveRows(int count) override;
    QCoro::Task<std::optional<QString>> pdfPassword() override;

private:
    QPointer<QWidget> m_parent;
};
