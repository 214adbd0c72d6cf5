#pragma once

// The pages every part of the program can open by name. Each subsystem registers the builders
// of its own pages (in its <subsystem>_pages.cpp, called once at start-up by
// registerApplicationPages()); the shell, the page table, the menus, the dashboards, start-up
// and sign-in open them by name, so the core includes no subsystem screen.
//
//   pages::add(QStringLiteral("TrustReceiptsScreen"),
//              [](const pages::Args &a) { return new TrustReceiptsScreen(a.userId, a.lawFirm); });
//   navigator->push(pages::build(QStringLiteral("TrustReceiptsScreen"), {userId, lawFirm}));
//   ScreenFactory open = pages::factory(QStringLiteral("BalancesEnquiryScreen"), {.ledger = "trust"});

#include "core/clients/client.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

// Makes the screen a card, tile or page target opens, with the user id and the firm name.
using ScreenFactory = std::function<QWidget *(const QString &userId, const QString &lawFirm)>;

namespace pages {

// What a page is opened with. Every signed-in screen takes the user id and the firm name (both
// as text); a few take one more value.
struct Args {
    QString userId;
    QString lawFirm;
    QString email;                  // sign-in pages: the address or stored user name
    std::optional<QString> account; // an account number to show (enquiry, statement)
    QString ledger;                 // "trust" or "business"
    std::optional<Client> client;   // the client to edit
};

using Builder = std::function<QWidget *(const Args &)>;

// Registers (or replaces) the page's builder.
void add(const QString &name, Builder builder);
bool contains(const QString &name);
QStringList names();

// A new page. A name nobody registered gives a page that says it is not available (and a
// debug line) rather than nothing, so a caller can always push the result.
QWidget *build(const QString &name, const Args &args = {});

// Builds the page with the user id and firm name a card or tile gives, and the rest of extra.
ScreenFactory factory(QString name, Args extra = {});

} // namespace pages

// Registers every subsystem's pages; called once by the library's start-up (and by tests).
void registerApplicationPages();
