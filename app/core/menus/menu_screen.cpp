/*
 * Builds the shared menu page. The constructor stores the config, and build lays out an optional
 * app bar, a scroll area and a CardGrid holding one OptionCard per entry. A tap on a card runs the
 * entry's action against this MenuScreen, or shows the not-connected message when the entry has
 * none. Of the menu_action helpers, open and openSliding call open or openSlidingFromRight. Both
 * of those find the enclosing Navigator and push the factory's screen, built with this page's user
 * id and firm name.
 */
#include "core/menus/menu_screen.h"

#include "core/ui/app_bar.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/shortcut_hint.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace menu_action {

std::function<void(MenuScreen &)> open(ScreenFactory factory)
{
    // The factory is copied into the lambda, so the action stays usable after the config that
    // built it is gone.
    return [factory](MenuScreen &menu) { menu.open(factory); };
}

std::function<void(MenuScreen &)> openSliding(ScreenFactory factory)
{
    return [factory](MenuScreen &menu) { menu.openSlidingFromRight(factory); };
}

std::function<void(MenuScreen &)> nothing()
{
    return [](MenuScreen &) {};
}

} // namespace menu_action

// UserPage reads config.className before m_config moves from config; this is sound because base
// classes are initialised before members.
MenuScreen::MenuScreen(MenuConfig config, QString userId, QString lawFirm, QWidget *parent)
    : QWidget(parent), UserPage(config.className, std::move(userId), std::move(lawFirm)), m_config(std::move(config))
{
    setObjectName(m_config.className);
    // build reads m_config, so it has to run after the member initialisers.
    build();
}

void MenuScreen::build()
{
    const bool optionGrid = m_config.layout == MenuConfig::Layout::OptionGrid;
    if (optionGrid) {
        ui::fillBackground(this, theme::greyPage());
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (optionGrid)
        outer->addWidget(new ui::AppBar(m_config.title, this));

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // see CardGrid
    outer->addWidget(scroll, 1);

    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(18);
    if (m_config.layout == MenuConfig::Layout::HeaderPage)
        column->addWidget(buildHeader());

    m_grid = optionGrid ? new CardGrid(&CardGrid::optionColumns, 16) : new CardGrid(&CardGrid::menuColumns, 18);
    // Only option grids fix their tiles at 2.8 width to height, whatever column count the lambda
    // is given, and cap the content at 1400 wide.
    if (optionGrid) {
        m_grid->setAspectRatio([](int) { return 2.8; });
        m_grid->setMaxContentWidth(1400);
    }

    for (const MenuEntry &entry : m_config.entries) {
        auto *card = new OptionCard(entry.icon, entry.title, entry.subtitle, OptionCard::Style::Row);
        card->setHoverStyle(3, 1, 5, optionGrid ? 160 : 150);
        const QString title = entry.title;
        const auto action = entry.action;
        // title and action are copied into the handler, so it does not depend on m_config's list.
        connect(card, &OptionCard::tapped, this, [this, title, action] {
            // An empty std::function counts as no action. menu_action::nothing() is not empty, so
            // its cards react to a tap but show no message.
            if (action)
                action(*this);
            else
                showNotConnected(title);
        });
        if (m_config.layout == MenuConfig::Layout::Section) {
            // The accounting cards take their key badge from the table of function keys.
            m_grid->addCard(new ShortcutCardHint(shortcutKeyLabel(entry.title), card));
        } else {
            // Section cards skip this step. The other layouts print the entry's optional label,
            // such as "F11" on the first transactions card.
            card->setLabel(entry.label);
            m_grid->addCard(card);
        }
    }
    column->addWidget(m_grid);
    column->addStretch(1);
    scroll->setWidget(content);
}

QWidget *MenuScreen::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    row->addWidget(ui::makeBackButton(header));

    row->addWidget(cardIconBox(CardIcon::OpenBook, 48, header));

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    auto *title = new QLabel(m_config.title, header);
    title->setObjectName(QStringLiteral("pageTitle"));
    ui::setRole(title, "pageTitle");
    auto *subtitle = new QLabel(m_config.subtitle, header);
    subtitle->setObjectName(QStringLiteral("pageSubtitle"));
    ui::setRole(subtitle, "subtle");
    text->addWidget(title);
    text->addWidget(subtitle);
    row->addLayout(text, 1);
    return header;
}

OptionCard *MenuScreen::card(const QString &title) const
{
    // Searches every OptionCard below this page, not only the grid, and returns the first whose
    // title matches; returns nullptr when none matches.
    for (OptionCard *c : findChildren<OptionCard *>())
        if (c->title() == title)
            return c;
    return nullptr;
}

void MenuScreen::open(const ScreenFactory &factory)
{
    // Without a Navigator above this page the tap does nothing, and the factory is never called.
    if (Navigator *nav = Navigator::of(this))
        nav->push(factory(userId(), lawFirm()));
}

void MenuScreen::openSlidingFromRight(const ScreenFactory &factory)
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    QWidget *page = factory(userId(), lawFirm());
    nav->push(page);
    // The page is pushed first and then moved from x = nav width to 0 over 250 ms. The animation
    // is parented to the page and deletes itself when stopped.
    auto *slide = new QPropertyAnimation(page, "pos", page);
    slide->setDuration(250);
    slide->setStartValue(QPoint(nav->width(), 0));
    slide->setEndValue(QPoint(0, 0));
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void MenuScreen::showNotConnected(const QString &title)
{
    ui::showMessage(this, title + QStringLiteral(" is not connected yet."), 2000);
}
