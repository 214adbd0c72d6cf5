/*
 * Registers the reconciliation screen with the page registry, which builds it from the arguments'
 * user id and law firm.
 */
#include "reconciliation/reconciliation_pages.h"

#include "reconciliation/business_bank_reconciliation_screen.h"

#include "core/ui/page_registry.h"

void registerReconciliationPages()
{
    pages::add(QStringLiteral("BusinessBankReconciliationScreen"),
               [](const pages::Args &a) { return new BusinessBankReconciliationScreen(a.userId, a.lawFirm); });
}
