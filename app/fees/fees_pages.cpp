/*
 * Registers the five fee and journal screens with the page registry under their class names. Each
 * factory builds a new, parentless screen from the arguments' user id and law firm.
 */
#include "fees/fees_pages.h"

#include "fees/business_trust_transfer_screen.h"
#include "fees/fees_b_screen.h"
#include "fees/fees_screen.h"
#include "fees/transfer_journal_screen.h"
#include "fees/trust_business_transfer_screen.h"

#include "core/ui/page_registry.h"

void registerFeesPages()
{
    // These names are the ones the fee navigation buttons and the journal's quick actions use,
    // such as FeesScreen and TransferJournalScreen.
    pages::add(QStringLiteral("FeesScreen"), [](const pages::Args &a) { return new FeesScreen(a.userId, a.lawFirm); });
    pages::add(QStringLiteral("FeesBScreen"),
               [](const pages::Args &a) { return new FeesBScreen(a.userId, a.lawFirm); });
    pages::add(QStringLiteral("TrustBusinessTransferScreen"),
               [](const pages::Args &a) { return new TrustBusinessTransferScreen(a.userId, a.lawFirm); });
    pages::add(QStringLiteral("BusinessTrustTransferScreen"),
               [](const pages::Args &a) { return new BusinessTrustTransferScreen(a.userId, a.lawFirm); });
    pages::add(QStringLiteral("TransferJournalScreen"),
               [](const pages::Args &a) { return new TransferJournalScreen(a.userId, a.lawFirm); });
}
