/*
 * Registers the trust and business cashbook screens under their page names, each built from the
 * arguments' user id and law firm.
 */
#include "cashbooks/cashbooks_pages.h"

#include "cashbooks/business_cashbook_screen.h"
#include "cashbooks/trust_cashbook_screen.h"

#include "core/ui/page_registry.h"

void registerCashbooksPages()
{
    pages::add(QStringLiteral("TrustCashbookScreen"),
               [](const pages::Args &a) { return new TrustCashbookScreen(a.userId, a.lawFirm); });
    pages::add(QStringLiteral("BusinessCashbookScreen"),
               [](const pages::Args &a) { return new BusinessCashbookScreen(a.userId, a.lawFirm); });
}
