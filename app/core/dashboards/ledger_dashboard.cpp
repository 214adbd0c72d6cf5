/*
 * Builds a dashboard page from a DashboardConfig. The page is a scrolling column with a refresh
 * control, a card for each of the two figures and two grids of shortcut tiles; every card and tile
 * pushes its screen through the Navigator. Both figures load at construction and again on each
 * refresh. loadFigure fetches one through ledger_figures and hands the outcome to showFigure,
 * which stores its text and problem, updates that figure's card and emits figureSettled.
 */
#include "core/dashboards/ledger_dashboard.h"
#include "core/dashboards/services/ledger_figures.h"
#include "core/ui/busy_action.h"
#include "core/ui/launch.h"

#include "core/prefs/user_session.h"
#include "core/ui/navigator.h"
#include "core/ui/refresh_action.h"
#include "core/ui/shortcut_hint.h"
#include "core/ui/theme.h"
#include "core/util/clock.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QString kLoading = QStringLiteral("Loading...");

} // namespace

LedgerDashboard::LedgerDashboard(DashboardConfig config, QString userId, QString lawFirm, QWidget *parent)
    : QWidget(parent), UserPage(config.className, std::move(userId), std::move(lawFirm)), m_config(std::move(config))
{
    setObjectName(m_config.className);
    m_cashbook.text = kLoading;
    m_balance.text = kLoading;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // see CardGrid
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(12);

    auto *toolbar = new QHBoxLayout;
    toolbar->addStretch(1);
    // The busy action is created before the refresh control whose callback uses it, and addControl
    // then ties that control to it.
    m_refreshing = new ui::BusyAction(this);
    m_refresh = ui::addRefreshAction(this, [this] { startRefresh(); });
    m_refreshing->addControl(m_refresh);
    toolbar->addWidget(m_refresh);
    column->addLayout(toolbar);

    const auto figureCard = [this, column](const DashboardFigure &shown) {
        auto *card = new OptionCard(shown.cardIcon, shown.cardTitle, kLoading, OptionCard::Style::Row);
        card->setHoverStyle(0, 0, 4, 180);
        // The factory is copied into the connection, so each card keeps its own. this->open names
        // the member function, not the captured factory.
        connect(card, &OptionCard::tapped, this, [this, open = shown.open] { this->open(open); });
        column->addWidget(new ShortcutCardHint(shortcutKeyLabel(shown.cardTitle), card));
        return card;
    };
    m_cashbookCard = figureCard(m_config.cashbook);
    m_balanceCard = figureCard(m_config.balance);

    m_grid = new CardGrid([](int) { return 3; }, 12);
    const int wideFrom = m_config.wideGridFrom;
    m_grid->setColumnSpacing([wideFrom](int width) { return width >= wideFrom ? 16 : 12; });
    // The ratio follows the grid width, clamped. Width 500 gives 468 / 3 / 125 ≈ 1.25; width 800
    // gives 2.05, held to 1.9; width 200 gives 0.45, raised to 0.5.
    m_grid->setAspectRatio([](int width) { return std::clamp((width - 32) / 3.0 / 125.0, 0.5, 1.9); });
    for (const DashboardTile &tile : m_config.tiles)
        m_grid->addCard(new ShortcutCardHint(shortcutKeyLabel(tile.title), addTile(tile)));
    column->addWidget(m_grid);

    const int bottomCount = static_cast<int>(m_config.bottomTiles.size());
    // One column per bottom tile, with at least one so that an empty list still gives a valid
    // count. Bottom tiles are not wrapped in a shortcut hint.
    auto *bottom = new CardGrid([bottomCount](int) { return std::max(1, bottomCount); }, 12);
    for (const DashboardTile &tile : m_config.bottomTiles)
        bottom->addCard(addTile(tile));
    column->addWidget(bottom);
    column->addStretch(1);
    scroll->setWidget(content);

    // Both figures start loading at once; each redraws its own card when it ends.
    ui::launch(_loadCashbookTotal());
    ui::launch(_loadBalances());
}

OptionCard *LedgerDashboard::addTile(const DashboardTile &tile)
{
    auto *card = new OptionCard(tile.icon, tile.title, QString(), OptionCard::Style::Tile);
    card->setHoverStyle(0, 1, 3, 150);
    // Tiles that have a shortcut key label get a vertical padding of 4 instead of 12.
    card->setVerticalPadding(shortcutKeyLabel(tile.title) ? 4 : 12);
    connect(card, &OptionCard::tapped, this, [this, open = tile.open] { this->open(open); });
    return card;
}

QString LedgerDashboard::unavailableText()
{
    return QStringLiteral("Unavailable");
}

QString LedgerDashboard::figureText(Figure figure) const
{
    return (figure == Figure::Cashbook ? m_cashbook : m_balance).text;
}

QString LedgerDashboard::figureProblem(Figure figure) const
{
    return (figure == Figure::Cashbook ? m_cashbook : m_balance).problem;
}

OptionCard *LedgerDashboard::card(Figure figure) const
{
    return figure == Figure::Cashbook ? m_cashbookCard : m_balanceCard;
}

QString LedgerDashboard::_deviceDate()
{
    // Today's date as eight digits (year, month, day), passed with every figure fetch.
    return app_clock::today().toString(QStringLiteral("yyyyMMdd"));
}

QCoro::Task<void> LedgerDashboard::_loadCashbookTotal()
{
    return loadFigure(Figure::Cashbook);
}

QCoro::Task<void> LedgerDashboard::_loadBalances()
{
    return loadFigure(Figure::Balance);
}

QCoro::Task<void> LedgerDashboard::_refreshDashboard()
{
    // QCoro tasks start running as soon as they are created, so both fetches are under way before
    // the first await. Awaiting them in turn only waits for both to end.
    QCoro::Task<void> cashbook = _loadCashbookTotal();
    QCoro::Task<void> balances = _loadBalances();
    co_await std::move(cashbook);
    co_await std::move(balances);
}

void LedgerDashboard::startRefresh()
{
    m_refreshing->start([this] { return _refreshDashboard(); });
}

QCoro::Task<void> LedgerDashboard::loadFigure(Figure figure)
{
    // The widget can be destroyed while the fetch is awaited, so this guard is checked before any
    // member is touched afterwards.
    QPointer<LedgerDashboard> self(this);
    // Copied by value so that its source and log prefix stay valid across the await.
    const DashboardFigure shown = figure == Figure::Cashbook ? m_config.cashbook : m_config.balance;
    std::optional<Money> amount;
    QString problem;
    try {
        amount = co_await ledger_figures::fetch(shown.source, userId(), _deviceDate());
    } catch (const std::exception &e) {
        problem = failures::displayText(e);
        debug_log::line(shown.errorLine + problem);
    }
    if (!self)
        co_return;
    showFigure(figure, amount, problem);
}

void LedgerDashboard::showFigure(Figure figure, std::optional<Money> amount, const QString &problem)
{
    FigureState &state = figure == Figure::Cashbook ? m_cashbook : m_balance;
    OptionCard *target = card(figure);
    if (amount) {
        // A success clears any earlier problem, so after a failed load and a good refresh
        // figureProblem is empty again.
        state.text = amount->rand();
        state.problem.clear();
        target->setSubtitle(state.text);
    } else {
        state.text = unavailableText();
        state.problem = failures::withoutExceptionPrefix(problem);
        target->setSubtitle(state.text, QStringLiteral("This figure could not be loaded: ") + state.problem);
    }
    // Emitted on success and on failure alike, after the state and the card are updated, so a
    // listener can read figureText and figureProblem at once.
    emit figureSettled(figure);
}

void LedgerDashboard::open(const ScreenFactory &factory)
{
    // Without a Navigator above this widget the tap does nothing.
    if (Navigator *nav = Navigator::of(this))
        nav->push(factory(userId(), lawFirm()));
}
