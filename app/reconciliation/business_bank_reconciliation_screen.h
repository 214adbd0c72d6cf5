#pragma once

// BusinessBankReconciliationScreen: the bank reconciliation of a trust or business statement
// against the cashbook. The title bar over a body laid out by its size (reconciliation_layout):
// the toolbar, a busy line, the status, the comparison summary and the panes, wide (the
// statement beside the cashbook, a divider between them) or narrow (one pane at a time behind
// the tabs "Statement", "Cashbook" and "Results").
//
// Everything it shows and changes is BusinessBankReconciliationScreenState; the parts draw from
// it after each changed() and the screen connects their signals to its operations. Messages go
// to the message bar at the foot of the page; a saved report's message offers "Open". Leaving
// the screen (Escape, Alt+Left, the back arrow) asks first while it holds unsaved work
// (BusinessBankReconciliationScreenState::hasUnsavedWork), through the leave guard.
//
// The menus open it by its page name, "BusinessBankReconciliationScreen"; tests hand it their
// own dialogs:
//   new BusinessBankReconciliationScreen(userId, lawFirm, std::move(fakeDialogs));

#include "core/ui/user_page.h"
#include "reconciliation/services/reconciliation_records.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>

class BusinessBankReconciliationScreenState;
class CashbookPane;
class ComparisonPane;
class PreviousPageGuard;
class QLabel;
class QProgressBar;
class ReconciliationCardList;
class ReconciliationDialogs;
class ReconciliationPanes;
class ReconciliationSummary;
class ReconciliationToolbar;
class ReconciliationToolbarSection;
class StatementPane;

namespace ui {
class AppBar;
class ElidedLabel;
} // namespace ui

class BusinessBankReconciliationScreen : public QWidget, public UserPage {
    Q_OBJECT
public:
    BusinessBankReconciliationScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
    // With dialogs of the caller's (tests).
    BusinessBankReconciliationScreen(QString userId, QString lawFirm, std::unique_ptr<ReconciliationDialogs> dialogs,
                                     QWidget *parent = nullptr);
    ~BusinessBankReconciliationScreen() override;

    BusinessBankReconciliationScreenState *state() const { return m_state; }
    // The parts (tests).
    ui::AppBar *titleBar() const { return m_bar; }
    ReconciliationToolbar *toolbar() const { return m_toolbar; }
    ReconciliationToolbarSection *toolbarSection() const { return m_section; }
    ReconciliationSummary *summary() const { return m_summary; }
    ui::ElidedLabel *statusLine() const { return m_status; }
    QProgressBar *busyLine() const { return m_progress; }
    ReconciliationPanes *panes() const { return m_panes; }
    CashbookPane *cashbookPane() const { return m_cashbook; }
    ComparisonPane *comparisonPane() const { return m_comparison; }
    ReconciliationCardList *statementRows() const;
    StatementPane *statementPane() const { return m_statementPane; }
    QWidget *body() const { return m_body; }
    bool isWide() const { return m_wide; }

    // The posting's detail dialog ("Cashbook posting"); a matched posting's pair is selected first.
    QCoro::Task<void> _showCashbookDetail(ReconciliationEntry entry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void compose();
    void connectParts();
    void connectCards(ReconciliationCardList *list);
    void redraw();
    void arrange();
    void viewBeside(const ReconciliationPair &pair);

    std::unique_ptr<ReconciliationDialogs> m_dialogs;
    BusinessBankReconciliationScreenState *m_state;
    PreviousPageGuard *m_guard = nullptr;
    ui::AppBar *m_bar = nullptr;
    QWidget *m_body = nullptr;
    ReconciliationToolbar *m_toolbar = nullptr;
    ReconciliationToolbarSection *m_section = nullptr;
    QProgressBar *m_progress = nullptr;
    ui::ElidedLabel *m_status = nullptr;
    ReconciliationSummary *m_summary = nullptr;
    QPointer<ReconciliationCardList> m_rows;
    StatementPane *m_statementPane = nullptr;
    CashbookPane *m_cashbook = nullptr;
    ComparisonPane *m_comparison = nullptr;
    ReconciliationPanes *m_panes = nullptr;
    bool m_wide = true;
    bool m_hasResult = false;
};
