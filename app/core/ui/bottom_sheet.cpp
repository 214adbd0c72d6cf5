/*
 * Builds a bottom sheet: a panel with a drag handle over a scroll area holding one content widget,
 * sized from that content whenever it is laid out while open. showMenuSheet fills a sheet with a
 * column of entry buttons, opens it and returns it.
 */
#include "core/ui/bottom_sheet.h"

#include "core/ui/button_text.h"
#include "core/ui/icons.h"
#include "core/ui/style.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ui {

BottomSheet::BottomSheet(QWidget *anchor) : OverlayRoute(anchor)
{
    setObjectName(QStringLiteral("bottomSheet"));
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("bottomSheetPanel"));
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 10, 0, 8);
    auto *handle = new QFrame(m_panel);
    handle->setObjectName(QStringLiteral("dragHandle"));
    handle->setFixedSize(40, 4);
    layout->addWidget(handle, 0, Qt::AlignHCenter);
    m_scroll = new QScrollArea(m_panel);
    // The content is stretched to the viewport's width and scrolls only vertically.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll);
}

void BottomSheet::setContent(QWidget *content)
{
    m_content = content;
    m_scroll->setWidget(content);
    if (isOpen())
        layoutPanel();
}

void BottomSheet::layoutPanel()
{
    const int maxHeight = int(height() * m_maxFactor);
    int wanted = 30 + (m_content ? m_content->sizeHint().height() : 0);
    // With a 600 px tall sheet and an m_maxFactor of 0.8, the maximum is 480: content wanting 80
    // gets the 120 floor, and content wanting 700 gets 480 and scrolls. The floor is capped at the
    // maximum so the clamp bounds stay ordered.
    const int h = std::clamp(wanted, std::min(120, maxHeight), maxHeight);
    // At most 640 px wide, centred, and flush with the bottom edge.
    const int w = std::min(width(), 640);
    m_panel->setGeometry((width() - w) / 2, height() - h, w, h);
    // On each layout the focus goes to the content; in a menu sheet it reaches the first entry
    // through the focus proxy.
    if (m_content)
        m_content->setFocus();
}

QRect BottomSheet::panelGeometry() const
{
    return m_panel->geometry();
}

BottomSheet *showMenuSheet(QWidget *anchor, const QList<SheetEntry> &entries, const QString &heading)
{
    auto *sheet = new BottomSheet(anchor);
    // Lets a click check whether the sheet still exists before closing it.
    QPointer<BottomSheet> guard(sheet);
    auto *menu = new QWidget;
    menu->setObjectName(QStringLiteral("menuSheet"));
    auto *column = new QVBoxLayout(menu);
    column->setContentsMargins(12, 4, 12, 8);
    column->setSpacing(2);
    if (!heading.isEmpty()) {
        auto *title = new QLabel(heading, menu);
        title->setObjectName(QStringLiteral("sheetHeading"));
        setRole(title, "strong");
        title->setContentsMargins(8, 4, 8, 6);
        column->addWidget(title);
    }
    for (const SheetEntry &entry : entries) {
        auto *button = new QPushButton(icon(entry.icon, entry.danger ? IconTone::Danger : IconTone::Text),
                                       buttonText(entry.text), menu);
        button->setObjectName(QStringLiteral("sheetEntry"));
        button->setIconSize(QSize(22, 22));
        button->setMinimumHeight(48);
        button->setCursor(Qt::PointingHandCursor);
        setRole(button, "sheetEntry");
        column->addWidget(button);
        if (!menu->focusProxy())
            menu->setFocusProxy(button);
        QObject::connect(button, &QPushButton::clicked, sheet, [guard, action = entry.action] {
            // The sheet closes before the action runs, and the action still runs if the sheet is
            // already gone.
            if (guard)
                guard->close();
            if (action)
                action();
        });
    }
    sheet->setContent(menu);
    sheet->open();
    return sheet;
}

} // namespace ui
