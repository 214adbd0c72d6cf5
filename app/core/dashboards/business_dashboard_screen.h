#pragma once

#include "core/dashboards/ledger_dashboard.h"

// The "Business Account" section of the main shell: the business cashbook figure, the business
// balance and the business shortcut tiles.
class BusinessDashboardScreen : public LedgerDashboard {
    Q_OBJECT
public:
    BusinessDashboardScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};
