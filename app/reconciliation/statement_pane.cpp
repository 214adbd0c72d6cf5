#include "reconciliation/statement_pane.h"

#include "reconciliation/reconciliation_screen_state.h"

StatementPane::StatementPane(BusinessBankReconciliationScreenState *state, ReconciliationCardList *rows,
                             QWidget *parent)
    : QFrame(parent), m_state(state), m_rows(rows)
{
    setObjectName(QStringLiteral("statementPane"));
}

StatementPane::~StatementPane() = default;
