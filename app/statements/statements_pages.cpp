/*
 * Registers the invoice and payment reminders screens with the page registry, each under its name
 * with a factory built from page arguments.
 */
#include "statements/statements_pages.h"

#include "statements/invoice_screen.h"
#include "statements/payment_reminders_screen.h"

#include "core/ui/page_registry.h"

void registerStatementsPages()
{
    pages::add(QStringLiteral("InvoiceScreen"),
               [](const pages::Args &a) { return new InvoiceScreen(a.userId, a.lawFirm, a.account); });
    pages::add(QStringLiteral("PaymentRemindersScreen"),
               [](const pages::Args &a) { return new PaymentRemindersScreen(a.userId, a.lawFirm); });
}
