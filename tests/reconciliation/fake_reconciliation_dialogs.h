#pragma once

// The reconciliation screen's dialogs for tests: each answers what the test put in and counts the
// questions.

#include "core/ui/completion.h"
#include "reconciliation/reconciliation_screen_state.h"

#include <QStringList>
#include <memory>
#include <optional>

class FakeReconciliationDialogs final : public ReconciliationDialogs {
public:
    std::optional<ReconciliationEntry> row;
    std::optional<ReconciliationReportSettings> settings;
    std::optional<QDate> date;
    bool approve = true;
    std::optional<ReportSettingsRequest> lastSettingsRequest;
    QList<std::optional<ReconciliationEntry>> editedRows;
    QList<std::pair<QDate, QDate>> pickerRanges;
    QList<int> approvals;
    // While set, the settings dialog waits for it (the screen may close meanwhile).
    std::shared_ptr<ui::Completion<bool>> holdSettings;
    // The PDF password prompt answers these in turn, then none.
    QStringList passwords;
    int passwordPrompts = 0;

    QCoro::Task<std::optional<ReconciliationEntry>> editRow(std::optional<ReconciliationEntry> entry, QDate) override
    {
        editedRows.append(entry);
        co_return std::optional<ReconciliationEntry>(row);
    }
    QCoro::Task<std::optional<ReconciliationReportSettings>> reportSettings(ReportSettingsRequest request) override
    {
        lastSettingsRequest.emplace(std::move(request));
        if (auto hold = holdSettings)
            co_await hold->wait();
        co_return std::optional<ReconciliationReportSettings>(settings);
    }
    QCoro::Task<std::optional<QDate>> pickDate(QDate, QDate first, QDate last) override
    {
        pickerRanges.append({first, last});
        co_return std::optional<QDate>(date);
    }
    QCoro::Task<bool> approveRows(int count) override
    {
        approvals.append(count);
        co_return bool(approve);
    }
    // While set, the password prompt waits for it (the PDF is being read meanwhile).
    std::shared_ptr<ui::Completion<bool>> holdPassword;
    QCoro::Task<std::optional<QString>> pdfPassword() override
    {
        ++passwordPrompts;
        if (auto hold = holdPassword)
            co_await hold->wait();
        if (passwords.isEmpty())
            co_return std::nullopt;
        co_return std::optional<QString>(passwords.takeFirst());
    }
};
