#pragma once

// Builders of the application-core pages that the shell shows as sections or the page table
// opens: the two dashboards and the menu screens. Each builder makes a new page with the user id
// and firm name it was given.

#include "core/menus/screen_factory.h"

#include <QString>
#include <QWidget>
#include <functional>

namespace section_pages {

using Builder = std::function<QWidget *()>;

// The factory's screen for this user id and firm name.
Builder bind(ScreenFactory factory, QString userId, QString lawFirm);

Builder trustDashboard(QString userId, QString lawFirm);
Builder businessDashboard(QString userId, QString lawFirm);
Builder clients(QString userId, QString lawFirm);
Builder diary(QString userId, QString lawFirm);
Builder accounting(QString userId, QString lawFirm);
Builder balancesMenu(QString userId, QString lawFirm);
Builder cashbooksMenu(QString userId, QString lawFirm);
Builder transactionsMenu(QString userId, QString lawFirm);
Builder trustTransactionsMenu(QString userId, QString lawFirm);
Builder businessTransactionsMenu(QString userId, QString lawFirm);

} // namespace section_pages
