#pragma once

// ui::launch: starts screen work from a click, a timer or a signal and lets it run on by itself.
// The work guards itself against its page closing (QPointer self, checked after each co_await).
// A failure it did not handle is written to the debug log; nothing is ever swallowed silently.
// It is tasks::launch (core/util/launch.h) under the name screens use.
//
//   connect(button, &QPushButton::clicked, this, [this] { ui::launch(_save()); });
//   ui::launch(_loadFirstPage());                        // from a constructor or a timer

#include "core/util/launch.h"

namespace ui {

inline void launch(QCoro::Task<void> task)
{
    tasks::launch(std::move(task));
}

} // namespace ui
