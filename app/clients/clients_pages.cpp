/*
 * Registers the four client page builders with the page registry under their class names, each
 * building its screen from the user id and law firm carried in the arguments.
 */
#include "clients/clients_pages.h"

#include "clients/clients_screen.h"
#include "clients/diary_screen.h"
#include "clients/edit_client_screen.h"
#include "clients/new_client_screen.h"

#include "core/ui/page_registry.h"

void registerClientsPages()
{
    pages::add(QStringLiteral("ClientsScreen"),
               [](const pages::Args &a) { return new ClientsScreen(a.userId, a.lawFirm); });
    pages::add(QStringLiteral("DiaryScreen"),
               [](const pages::Args &a) { return new DiaryScreen(a.userId, a.lawFirm); });
    pages::add(QStringLiteral("NewClientScreen"),
               [](const pages::Args &a) { return new NewClientScreen(a.userId, a.lawFirm); });
    // An edit request that carries no client still builds the screen, from a default-constructed
    // Client.
    pages::add(QStringLiteral("EditClientScreen"), [](const pages::Args &a) {
        return new EditClientScreen(a.userId, a.lawFirm, a.client.value_or(Client()));
    });
}
