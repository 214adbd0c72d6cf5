/*
 * Registers a factory for each of the five enquiry screens under its class name. Each factory
 * builds its screen from the registry's arguments: every screen gets the user id and law firm,
 * AccountEnquiryScreen also gets the account, and BalancesEnquiryScreen gets the ledger.
 */
#include "enquiries/enquiries_pages.h"

#include "enquiries/account_enquiry_screen.h"
#include "enquiries/all_postings_screen.h"
#include "enquiries/balances_enquiry_screen.h"
#include "enquiries/ledger_accounts_screen.h"
#include "enquiries/trialbalance_screen.h"

#include "core/ui/page_registry.h"

// Each name is the key the registry looks the page up by, so it must match the string the screen
// gives itself.
void registerEnquiriesPages()
{
    pages::add(QStringLiteral("AccountEnquiryScreen"),
               [](const pages::Args &a) { return new AccountEnquiryScreen(a.userId, a.lawFirm, a.account); });
    pages::add(QStringLiteral("AllPostingsScreen"),
               [](const pages::Args &a) { return new AllPostingsScreen(a.userId, a.lawFirm); });
    pages::add(QStringLiteral("BalancesEnquiryScreen"),
               [](const pages::Args &a) { return new BalancesEnquiryScreen(a.userId, a.lawFirm, a.ledger); });
    pages::add(QStringLiteral("LedgerAccountsScreen"),
               [](const pages::Args &a) { return new LedgerAccountsScreen(a.userId, a.lawFirm); });
    pages::add(QStringLiteral("TrialbalanceScreen"),
               [](const pages::Args &a) { return new TrialbalanceScreen(a.userId, a.lawFirm); });
}
