/*
 * Builds a panel drawn over its window: a header with optional icon, title, subtitle and close
 * button, a scroll area for the content, and a right-aligned row of action buttons. Each action
 * emits actionTriggered with its index and, if it closes, stores that index in a shared result
 * before closing. openAndWait opens the dialog, waits for closed or destroyed, and returns the
 * stored value. layoutPanel sizes the panel from the content's height and the window, then hands
 * focus to the chosen widget or the last action.
 */
#include "core/ui/overlay_dialog.h"

#include "core/ui/button_text.h"
#include "core/ui/completion.h"
#include "core/ui/icons.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/ui/wrap_label.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

// The result is held by shared_ptr so openAndWait can still read it after the dialog has deleted
// itself.
OverlayDialog::OverlayDialog(QWidget *anchor, const QString &title, int width)
    : OverlayRoute(anchor), m_titleText(title), m_width(width), m_result(std::make_shared<std::optional<int>>())
{
    setObjectName(QStringLiteral("overlayDialog"));
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("overlayDialogPanel"));
    auto *shadow = new QGraphicsDropShadowEffect(m_panel);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(theme::shadow());
    m_panel->setGraphicsEffect(shadow);

    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(20, 18, 20, 14);
    column->setSpacing(12);
    m_header = new QHBoxLayout;
    m_header->setSpacing(8);
    m_icon = new QLabel(m_panel);
    m_icon->hide();
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = new ui::WrapLabel(title, m_panel);
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_subtitle = new ui::WrapLabel(m_panel);
    m_subtitle->setObjectName(QStringLiteral("dialogSubtitle"));
    setRole(m_subtitle, "subtle");
    m_subtitle->hide();
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    m_header->addWidget(m_icon);
    m_header->addLayout(titles, 1);
    column->addLayout(m_header);
    // Only the title label hides; the header row stays for the icon, subtitle and close button.
    if (title.isEmpty())
        m_title->hide();

    m_scroll = new QScrollArea(m_panel);
    m_scroll->setObjectName(QStringLiteral("overlayDialogScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width with no horizontal bar, so it wraps to the panel and
    // scrolls only vertically.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_scroll, 1);

    m_actions = new QHBoxLayout;
    m_actions->setSpacing(8);
    // The leading stretch pushes every action to the right.
    m_actions->addStretch(1);
    column->addLayout(m_actions);
}

void OverlayDialog::setTitleIcon(const QIcon &icon)
{
    // After setTitleIcon(QWidget *) has replaced the label, m_icon is null and later icons are
    // ignored.
    if (!m_icon)
        return;
    m_icon->setPixmap(icon.pixmap(QSize(22, 22), devicePixelRatioF()));
    m_icon->show();
}

void OverlayDialog::setTitleIcon(QWidget *box)
{
    box->setParent(m_panel);
    // replaceWidget hands back the old layout item, which the caller must delete; the label itself
    // is deleted next.
    delete m_header->replaceWidget(m_icon, box); // the icon's layout item
    delete m_icon;
    m_icon = nullptr;
}

void OverlayDialog::setSubtitle(const QString &text)
{
    m_subtitle->setText(text);
    m_subtitle->setVisible(!text.isEmpty());
}

QToolButton *OverlayDialog::addCloseButton()
{
    QToolButton *button = iconButton(m_panel, QStringLiteral("closeButton"), "close", QStringLiteral("Close"));
    // Closes without setting the result, so the answer stays none.
    connect(button, &QToolButton::clicked, this, &OverlayDialog::close);
    m_header->addWidget(button, 0, Qt::AlignTop);
    return button;
}

void OverlayDialog::setContent(QWidget *content)
{
    m_content = content;
    m_scroll->setWidget(content);
    if (isOpen())
        layoutPanel();
}

QPushButton *OverlayDialog::addAction(const QString &text, bool primary, bool closes)
{
    auto *button = new QPushButton(buttonText(text), m_panel);
    button->setObjectName(QStringLiteral("dialogAction"));
    if (primary)
        setRole(button, "primary");
    button->setAutoDefault(false);
    // The index is the position in addition order, 0 for the first action.
    const int index = int(m_buttons.size());
    m_buttons.append(button);
    m_actions->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, index, closes] {
        emit actionTriggered(index);
        if (closes) {
            *m_result = index;
            close();
        }
    });
    return button;
}

QPushButton *OverlayDialog::button(const QString &text) const
{
    // The buttons were created with buttonText applied, so the given text gets the same transform
    // before comparing.
    for (QPushButton *b : m_buttons)
        if (b->text() == buttonText(text))
            return b;
    return nullptr;
}

QCoro::Task<std::optional<int>> openAndWait(OverlayDialog *dialog)
{
    // The answer outlives the dialog, which deletes itself once closed.
    const std::shared_ptr<std::optional<int>> result = dialog->m_result;
    auto done = std::make_shared<Completion<bool>>();
    // Either signal ends the wait, so a dialog deleted without emitting closed still resumes the
    // coroutine.
    QObject::connect(dialog, &OverlayRoute::closed, [done] { done->complete(true); });
    QObject::connect(dialog, &QObject::destroyed, [done] { done->complete(true); });
    dialog->open();
    // If open() left the dialog closed, this returns at once with whatever the result holds.
    if (dialog->isOpen())
        co_await done->wait();
    co_return *result;
}

OverlayDialog *OverlayDialog::current(const QWidget *anyWidgetOfWindow)
{
    const QWidget *window = anyWidgetOfWindow ? anyWidgetOfWindow->window() : nullptr;
    if (!window)
        return nullptr;
    // Only direct children of the top window count; searching from the end of the child list
    // returns the last open one.
    const auto dialogs = window->findChildren<OverlayDialog *>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
        if ((*it)->isOpen())
            return *it;
    return nullptr;
}

void OverlayDialog::layoutPanel()
{
    // E.g. m_width 500 in a 400-pixel window gives min(500, 368) = 368, never below 200.
    const int w = std::max(200, std::min(m_width, width() - 32));
    if (m_content) {
        m_content->setMinimumWidth(0);
        m_content->adjustSize();
    }
    const QMargins m = m_panel->layout()->contentsMargins();
    // The content is measured at the panel's width minus its 20-pixel side margins: 500 gives 460.
    const int contentHeight = m_content ? m_content->heightForWidth(w - m.left() - m.right()) : 0;
    // A content without height-for-width yields no positive height, so its size hint is used
    // instead.
    const int wantedContent = contentHeight > 0 ? contentHeight : (m_content ? m_content->sizeHint().height() : 0);
    // The chrome is everything but the scroll area: header, actions, spacing and margins.
    const int chrome = m_panel->layout()->sizeHint().height() - m_scroll->sizeHint().height();
    // E.g. window 800 high, chrome 120, content 300: h = min(768, 424) = 424 and the panel sits at
    // y = 188; the placed height is never below 120 nor the top above 16.
    const int h = std::min(height() - 32, chrome + wantedContent + 4);
    m_panel->setGeometry((width() - w) / 2, std::max(16, (height() - h) / 2), w, std::max(h, 120));
    if (QWidget *focus = m_initialFocus ? m_initialFocus.data() : (m_buttons.isEmpty() ? nullptr : m_buttons.last()))
        if (!isAncestorOf(QApplication::focusWidget()))
            focus->setFocus(Qt::PopupFocusReason);
}

QRect OverlayDialog::panelGeometry() const
{
    return m_panel->geometry();
}

} // namespace ui
