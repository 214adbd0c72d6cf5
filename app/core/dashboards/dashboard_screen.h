#pragma once

#include "core/dashboards/ledger_dashboard.h"

// The "Trust Account" section of the main shell: the trust cashbook figure, the trust balance
// and the trust shortcut tiles.
class DashboardScreen : public LedgerDashboard {
    Q_OBJECT
public:
    DashboardScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};
