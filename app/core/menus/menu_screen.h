#pragma once

// The menu pages: the accounting section of the shell, the transactions and cashbooks pages
// (cards under a header) and the three option grids (trust transactions, balances, business
// transactions). One component; each screen class configures it with its table of entries.

#include "core/menus/screen_factory.h"
#include "core/ui/option_card.h"
#include "core/ui/user_page.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class MenuScreen;

struct MenuEntry {
    QString title;
    QString subtitle;             // empty on the option grids
    std::optional<QString> label; // a label box printed on the card (text only, no key bound)
    CardIcon icon;
    // What a tap does. Without one, an option grid tells the user the option is not connected.
    std::function<void(MenuScreen &)> action;
};

// Actions of the entries.
namespace menu_action {
// Pushes the screen with the default page transition.
std::function<void(MenuScreen &)> open(ScreenFactory factory);
// Pushes the screen sliding in from the right edge.
std::function<void(MenuScreen &)> openSliding(ScreenFactory factory);
// Reacts like any card and then does nothing.
std::function<void(MenuScreen &)> nothing();
} // namespace menu_action

struct MenuConfig {
    enum class Layout {
        Section,    // no title bar (it sits in the shell); cards three/two/one to a row
        HeaderPage, // a header row with a back button, an icon, the title and subtitle
        OptionGrid  // a white title bar; a grid of option tiles, four/three/two/one columns
    };
    QString className;
    Layout layout;
    QString title;
    QString subtitle;
    QList<MenuEntry> entries;
};

class MenuScreen : public QWidget, public UserPage {
    Q_OBJECT
public:
    MenuScreen(MenuConfig config, QString userId, QString lawFirm, QWidget *parent = nullptr);

    // userId(), firmNameGiven() and lawFirm() (what every opened screen receives) come from
    // UserPage.

    void open(const ScreenFactory &factory);
    void openSlidingFromRight(const ScreenFactory &factory);
    // The message bar "<title> is not connected yet." for 2 seconds.
    void showNotConnected(const QString &title);

    CardGrid *grid() const { return m_grid; }
    OptionCard *card(const QString &title) const;
    const QList<MenuEntry> &entries() const { return m_config.entries; }

private:
    void build();
    QWidget *buildHeader();

    MenuConfig m_config;
    CardGrid *m_grid = nullptr;
};
