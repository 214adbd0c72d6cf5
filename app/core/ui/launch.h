#pragma once

// ui::launch: starts screen work from a click, a timer or a signal and lets it run on by itself.
// The work guards itself against its page closing (QPointer self, checked after each co_await).
// A failure it did not handle is written to the debug log; nothing is ever swallowed silently.
//
//   connect(button, &QPushButton::clicked, this, [this] { ui::launch(_save()); });
//   ui::launch(_loadFirstPage());                        // from a constructor or a timer

#include <QCoro/QCoroTask>

namespace ui {

void launch(QCoro::Task<void> task);

} // namespace ui
