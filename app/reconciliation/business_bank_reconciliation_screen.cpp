#include "reconciliation/business_bank_reconciliation_screen.h"

BusinessBankReconciliationScreen::BusinessBankReconciliationScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("BusinessBankReconciliationScreen"), QStringLiteral("Bank Reconciliation"),
                            std::move(userId), std::move(lawFirm), {}, parent)
{
}
