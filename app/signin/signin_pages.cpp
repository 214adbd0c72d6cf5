/*
 * Binds the names of three sign-in pages to factories that build each page from the registry's
 * arguments.
 */
#include "signin/signin_pages.h"

#include "signin/edit_user_page.h"
#include "signin/my_login_page.h"
#include "signin/pin_screen.h"

#include "core/ui/page_registry.h"

void registerSigninPages()
{
    // The login page takes the remembered user id when start-up knows one.
    pages::add(QStringLiteral("MyLoginPage99"), [](const pages::Args &a) {
        // An empty user id reaches the page as no id at all rather than as empty text.
        return new MyLoginPage99(a.userId.isEmpty() ? std::nullopt : std::optional<QString>(a.userId), a.lawFirm);
    });
    pages::add(QStringLiteral("PinScreen"),
               [](const pages::Args &a) { return new PinScreen(a.lawFirm, a.userId, a.email); });
    pages::add(QStringLiteral("EditUserPage"),
               [](const pages::Args &a) { return new EditUserPage(a.userId, a.lawFirm); });
}
