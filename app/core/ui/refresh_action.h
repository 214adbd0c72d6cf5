#pragma once

// ui::addRefreshAction: the "Refresh" button of a page that shows figures loaded from the
// server (the dashboards), together with Ctrl+R while the page has the focus. F5 is not used:
// it opens the trust cashbook.
//
//   auto *refresh = ui::addRefreshAction(this, [this] { _loadFigures(); });
//   headerLayout->addWidget(refresh);          // place the button where the page wants it

#include <functional>

class QToolButton;
class QWidget;

namespace ui {

// A tool button (objectName "refreshButton", tooltip "Refresh (Ctrl+R)") owned by page; both the
// button and the shortcut run refresh.
QToolButton *addRefreshAction(QWidget *page, std::function<void()> refresh);

} // namespace ui
