#pragma once

// tasks::launch: starts work that runs on by itself (from a click, a timer, a signal or a
// service's own timer). The work guards itself against its owner going (QPointer self, checked
// after each co_await). A failure it did not handle is written to the debug log; nothing is ever
// swallowed silently. Screens use the same thing as ui::launch (core/ui/launch.h).
//
//   tasks::launch(_search(query, generation));

#include <QCoro/QCoroTask>

namespace tasks {

void launch(QCoro::Task<void> task);

} // namespace tasks
