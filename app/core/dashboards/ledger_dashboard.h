#pragma once

// The trust and business dashboards: two figure cards read from the server as at the device's
// date (the cashbook figure and the balance) and shortcut tiles that open the posting, fee,
// journal, reversal and transfer screens. One component; DashboardScreen and
// BusinessDashboardScreen configure it.

#include "core/dashboards/services/ledger_figures.h"
#include "core/menus/screen_factory.h"
#include "core/ui/option_card.h"
#include "core/util/money.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QToolButton;
namespace ui {
class BusyAction;
}

struct DashboardTile {
    QString title;
    CardIcon icon;
    ScreenFactory open;
};

// One figure the dashboard reads (where and how: the service's part) and its card.
struct DashboardFigure {
    LedgerFigureSource source;
    QString errorLine; // "ERROR LOADING CASHBOOK TOTAL: "
    QString cardTitle; // "Trust Cashbook"
    CardIcon cardIcon;
    ScreenFactory open;
};

struct DashboardConfig {
    QString className;
    DashboardFigure cashbook;
    DashboardFigure balance;
    int wideGridFrom;                 // from this grid width the columns stand 16 apart, else 12
    QList<DashboardTile> tiles;       // the grid of six, three to a row
    QList<DashboardTile> bottomTiles; // side by side below the grid, equal widths
};

class LedgerDashboard : public QWidget {
    Q_OBJECT
public:
    enum class Figure { Cashbook, Balance };

    LedgerDashboard(DashboardConfig config, QString userId, QString lawFirm, QWidget *parent = nullptr);

    const QString &userId() const { return m_userId; }
    // UserSession::firmName(firm name, class name, userId): what every opened screen receives.
    QString lawFirm() const;

    // What the figure's card shows: "R 1234.50", or the unavailable marker.
    QString figureText(Figure figure) const;
    // Why the figure is unavailable; empty while it shows an amount.
    QString figureProblem(Figure figure) const;
    static QString unavailableText();

    // Each loads one figure and redraws its card; they never fail to their caller.
    QCoro::Task<void> _loadCashbookTotal();
    QCoro::Task<void> _loadBalances();
    // Runs both loads together and ends when both have ended.
    QCoro::Task<void> _refreshDashboard();
    // The device's date today as "yyyyMMdd".
    static QString _deviceDate();

    OptionCard *card(Figure figure) const;
    CardGrid *tileGrid() const { return m_grid; }

signals:
    // A figure load has ended (tests and the refresh button).
    void figureSettled(LedgerDashboard::Figure figure);

private:
    struct FigureState {
        QString text = Money().rand(); // "R 0.00" until the first load ends
        QString problem;
    };

    QCoro::Task<void> loadFigure(Figure figure);
    void showFigure(Figure figure, std::optional<Money> amount, const QString &problem);
    void open(const ScreenFactory &factory);
    OptionCard *addTile(const DashboardTile &tile);
    void startRefresh();

    DashboardConfig m_config;
    QString m_userId;
    QString m_firmName;
    FigureState m_cashbook;
    FigureState m_balance;
    OptionCard *m_cashbookCard = nullptr;
    OptionCard *m_balanceCard = nullptr;
    CardGrid *m_grid = nullptr;
    QToolButton *m_refresh = nullptr;
    ui::BusyAction *m_refreshing = nullptr;
};
