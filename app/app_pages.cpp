// The composition root: every subsystem's pages, registered once before the first page opens.

#include "cashbooks/cashbooks_pages.h"
#include "clients/clients_pages.h"
#include "enquiries/enquiries_pages.h"
#include "fees/fees_pages.h"
#include "posting/posting_pages.h"
#include "reconciliation/reconciliation_pages.h"
#include "reversals/reversals_pages.h"
#include "signin/signin_pages.h"
#include "statements/statements_pages.h"

#include "core/ui/page_registry.h"

// Safe to call any number of times. The function-local static runs its initialiser on the first
// call only, and C++ makes that first run thread-safe, so no page name is registered twice.
void registerApplicationPages()
{
    static const bool registered = [] {
        registerSigninPages();
        registerPostingPages();
        registerCashbooksPages();
        registerReversalsPages();
        registerFeesPages();
        registerReconciliationPages();
        registerStatementsPages();
        registerEnquiriesPages();
        registerClientsPages();
        // The value exists only to drive the one-time initialiser.
        return true;
    }();
    (void)registered;
}
