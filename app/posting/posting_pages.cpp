/*
 * Registers the four posting screens with the page registry under their class names. Each factory
 * builds a new screen from the user id and law firm in the page arguments.
 */
#include "posting/posting_pages.h"

#include "posting/business_cheques_screen.h"
#include "posting/business_receipts_screen.h"
#include "posting/trust_cheques_screen.h"
#include "posting/trust_receipts_screen.h"

#include "core/ui/page_registry.h"

void registerPostingPages()
{
    pages::add(QStringLiteral("TrustReceiptsScreen"),
               [](const pages::Args &a) { return new TrustReceiptsScreen(a.userId, a.lawFirm); });
    pages::add(QStringLiteral("TrustChequesScreen"),
               [](const pages::Args &a) { return new TrustChequesScreen(a.userId, a.lawFirm); });
    pages::add(QStringLiteral("BusinessReceiptsScreen"),
               [](const pages::Args &a) { return new BusinessReceiptsScreen(a.userId, a.lawFirm); });
    pages::add(QStringLiteral("BusinessChequesScreen"),
               [](const pages::Args &a) { return new BusinessChequesScreen(a.userId, a.lawFirm); });
}
