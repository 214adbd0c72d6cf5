#pragma once

// ui::BottomSheet: a modal sheet that rises from the bottom of the window, with a drag handle and
// rounded top corners; its content scrolls and it may take most of the window's height. Escape,
// a click above it or the content calling close() dismisses it; it deletes itself afterwards.
//
//   auto *sheet = new ui::BottomSheet(this);
//   sheet->setContent(menuWidget);     // the sheet owns it
//   sheet->open();
//   co_await sheet->closedTask();      // optional

#include "core/ui/overlay_route.h"

#include <functional>

class QFrame;
class QScrollArea;

namespace ui {

class BottomSheet : public OverlayRoute {
    Q_OBJECT
public:
    explicit BottomSheet(QWidget *anchor);

    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    QFrame *panel() const { return m_panel; }
    // The largest share of the window's height the sheet takes (0.9 by default).
    void setMaxHeightFactor(double f) { m_maxFactor = f; }

protected:
    void layoutPanel() override;
    QRect panelGeometry() const override;

private:
    QFrame *m_panel;
    QScrollArea *m_scroll;
    QWidget *m_content = nullptr;
    double m_maxFactor = 0.9;
};

// One entry of a menu sheet: an icon (core/ui/icons.h), its text, and what it does.
struct SheetEntry {
    QString icon;
    QString text;
    std::function<void()> action; // none: the entry only closes the sheet
    bool danger = false;          // the icon in the danger colour ("Clear Results")
};

// A sheet listing the entries (buttons named "sheetEntry", first one focused); choosing one
// closes the sheet and then runs its action.
//
//   ui::showMenuSheet(this, {{QStringLiteral("eye"), QStringLiteral("View Transaction"), [this] { ... }},
//                            {QStringLiteral("close"), QStringLiteral("Close"), {}}});
// heading: a bold line above the entries ("More Options"); empty for none.
BottomSheet *showMenuSheet(QWidget *anchor, const QList<SheetEntry> &entries, const QString &heading = QString());

} // namespace ui
