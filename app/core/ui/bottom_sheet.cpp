#include "core/ui/bottom_sheet.h"

#include <QFrame>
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
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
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
    const int h = std::clamp(wanted, std::min(120, maxHeight), maxHeight);
    const int w = std::min(width(), 640);
    m_panel->setGeometry((width() - w) / 2, height() - h, w, h);
    if (m_content)
        m_content->setFocus();
}

QRect BottomSheet::panelGeometry() const
{
    return m_panel->geometry();
}

} // namespace ui
