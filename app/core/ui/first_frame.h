#pragma once

// Work a page can start a moment later than its first frame.
//
// ui::afterFirstFrame(widget, then) calls `then` on the turn of the event loop after `widget`
// was first painted in a window on screen (exposed), so that frame does not wait for the work.
// A paint into a hidden window (a frame prepared before the window shows) does not count. A
// window shown minimised paints nothing: then the call comes as soon as the widget is shown.
// When the widget is already visible in an exposed window, the call comes on the next turn.
// Nothing is called when the widget is destroyed first.

#include <functional>

class QWidget;

namespace ui {

void afterFirstFrame(QWidget *widget, std::function<void()> then);

} // namespace ui
