/*
 * Registers the four reversal screens with the page registry under their class names, each made
 * with the user id and law firm from the page arguments. Each name matches the className set in
 * reversal_configs, and the navigation buttons of the posting screens use these names to open
 * them.
 */
#include "reversals/reversals_pages.h"

#include "reversals/business_cheque_reversal_screen.h"
#include "reversals/business_receipt_reversal_screen.h"
#include "reversals/trust_cheque_reversal_screen.h"
#include "reversals/trust_receipt_reversal_screen.h"

#include "core/ui/page_registry.h"

void registerReversalsPages()
{
    pages::add(QStringLiteral("TrustReceiptReversalScreen"),
               [](const pages::Args &a) { return new TrustReceiptReversalScreen(a.userId, a.lawFirm); });
    pages::add(QStringLiteral("TrustChequeReversalScreen"),
               [](const pages::Args &a) { return new TrustChequeReversalScreen(a.userId, a.lawFirm); });
    pages::add(QStringLiteral("BusinessReceiptReversalScreen"),
               [](const pages::Args &a) { return new BusinessReceiptReversalScreen(a.userId, a.lawFirm); });
    pages::add(QStringLiteral("BusinessChequeReversalScreen"),
               [](const pages::Args &a) { return new BusinessChequeReversalScreen(a.userId, a.lawFirm); });
}
