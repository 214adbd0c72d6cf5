#pragma once

// StatementPane: the statement side of the bank reconciliation screen (the left pane of the wide
// layout, the "Statement" tab of the narrow one). Its header names the statement and holds the
// "PDF" / "Rows (n)" switch, "Add statement row", "Attach CSV/XLSX" and "Import notes"; its body
// is the PDF reader while the PDF is shown, else the review banner over the rows of the period.
// It draws from the screen's state and calls the state's operations; it redraws on changed().
//
//   auto *rows = new ReconciliationCardList(...);   // the statement entries as cards
//   auto *pane = new StatementPane(state, rows, this);
//
// The pane takes `rows` into its "Rows" page (it becomes the list's parent).

#include <QFrame>

class BusinessBankReconciliationScreenState;
class ReconciliationCardList;

class StatementPane : public QFrame {
    Q_OBJECT
public:
    StatementPane(BusinessBankReconciliationScreenState *state, ReconciliationCardList *rows,
                  QWidget *parent = nullptr);
    ~StatementPane() override;

private:
    BusinessBankReconciliationScreenState *m_state;
    ReconciliationCardList *m_rows;
};
