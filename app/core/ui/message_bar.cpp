/*
 * Shows one message bar per page: a frame made on first use as a direct child of the page that
 * formBoundary finds, and reused for every later message there. present() copies the options into
 * the bar's state, style properties, button visibility and auto-dismiss timer, then places,
 * raises, shows and announces the bar. dismiss() stops the timer, forgets the action and hides the
 * bar. The bar filters its page's resize events to place itself again along the bottom edge;
 * floating bars are centred and lifted by a fixed gap. The free functions route an anchor to its
 * page's bar, while the current* lookups search the anchor's whole window.
 */
#include "core/ui/message_bar.h"

#include "core/ui/announce.h"
#include "core/ui/button_text.h"
#include "core/ui/focus_rules.h"
#include "core/ui/icons.h"
#include "core/ui/keep_in_view.h"
#include "core/ui/style.h"
#include "core/ui/wrap_label.h"
#include "core/util/notice.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace ui {
namespace {

// A floating message's distance from the page's bottom edge.
constexpr int kMessageFloatingGap = 48;

const char *toneName(MessageTone tone)
{
    // Indexed by the enum's value, so this list must keep MessageTone's order; each name becomes
    // the style sheet's tone property.
    static const char *const names[] = {"neutral", "strong", "info", "success", "failure"};
    return names[int(tone)];
}

// The page that owns the anchor's messages.
QWidget *pageOf(QWidget *anchor)
{
    return anchor ? formBoundary(anchor) : nullptr;
}

MessageBar *barOf(QWidget *page, bool create)
{
    if (!page)
        return nullptr;
    // Only direct children are searched, so a bar that belongs to a nested page is not reused;
    // with create false, a page without a bar gives nullptr.
    auto *bar = page->findChild<MessageBar *>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar && create)
        bar = new MessageBar(page);
    return bar;
}

} // namespace

MessageBar::MessageBar(QWidget *page) : QFrame(page), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("messageBar"));
    // Starts hidden; present() shows it.
    hide();
    // A note about the page, not part of its form: the focus is never handed to it.
    markAside(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 6, 8, 6);
    row->setSpacing(8);
    m_text = new ui::WrapLabel(this);
    m_text->setObjectName(QStringLiteral("messageText"));
    m_text->setMinimumHeight(36);
    row->addWidget(m_text, 1);
    m_action = new QPushButton(this);
    m_action->setObjectName(QStringLiteral("messageAction"));
    // Not auto-default, so in a dialog it never becomes the default button that Enter presses.
    m_action->setAutoDefault(false);
    m_action->setCursor(Qt::PointingHandCursor);
    setRole(m_action, "messageAction");
    row->addWidget(m_action);
    m_close = iconButton(this, QStringLiteral("messageClose"), "close", QStringLiteral("Close message"), 18,
                         IconTone::OnPrimary);
    setRole(m_close, "messageClose");
    row->addWidget(m_close);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &MessageBar::dismiss);
    connect(m_close, &QToolButton::clicked, this, &MessageBar::dismiss);
    // The action runs after the bar is hidden, so it may show a new message on this same bar.
    connect(m_action, &QPushButton::clicked, this, [this] {
        const std::function<void()> run = m_run; // dismissing forgets it
        dismiss();
        if (run)
            run();
    });
    // The page's resizes reach eventFilter, which places a showing bar again.
    page->installEventFilter(this);
    // The page's layout ends above the bar while it shows: nothing of the page stays under it.
    leaveRoomFor(this, [this] { return m_floating ? kMessageFloatingGap : 0; });
}

void MessageBar::present(const QString &text, MessageOptions options)
{
    m_tone = options.tone;
    m_floating = options.floating;
    // A failure always stays until closed: m_untilClosed is forced on, the timer stops and the
    // close button shows. Otherwise a negative duration is clamped to 0, so the single-shot timer
    // hides the bar on the next pass of the event loop.
    m_failure = options.failure || options.tone == MessageTone::Failure;
    m_untilClosed = options.untilClosed || m_failure;
    m_run = options.action;
    setStyleProperty(this, "tone", QString::fromLatin1(toneName(options.tone)));
    setStyleProperty(this, "floating", options.floating);
    m_text->setText(text);
    m_action->setText(buttonText(options.actionText));
    m_action->setVisible(!options.actionText.isEmpty());
    m_close->setVisible(m_untilClosed);
    if (m_untilClosed)
        m_timer->stop();
    else
        m_timer->start(std::max(options.durationMs, 0));
    // The bar is placed before it shows so its first frame has the right size and position;
    // raise() keeps it above the page's other children.
    place();
    raise();
    QFrame::show();
    announce(this);
}

void MessageBar::dismiss()
{
    m_timer->stop();
    m_run = nullptr;
    hide();
    m_text->clear();
}

QString MessageBar::text() const
{
    return isHidden() ? QString() : m_text->text();
}

void MessageBar::place()
{
    QWidget *page = parentWidget();
    // A floating bar is the page width minus 48, at most 560; otherwise it takes the full page
    // width, and never less than 120. A 400-wide page gives a floating bar 352 wide at x = 24, and
    // a 1000-wide page gives one 560 wide at x = 220. Height comes from heightForWidth when the
    // wrapping text supports it, and y is clamped to 0 on pages shorter than the bar.
    const int width = std::max(m_floating ? std::min(page->width() - 48, 560) : page->width(), 120);
    setFixedWidth(width);
    const int height = hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
    setFixedHeight(std::max(height, minimumSizeHint().height()));
    const int x = m_floating ? (page->width() - this->width()) / 2 : 0;
    const int y = page->height() - this->height() - (m_floating ? kMessageFloatingGap : 0);
    move(x, std::max(y, 0));
}

bool MessageBar::eventFilter(QObject *watched, QEvent *event)
{
    // Every event is passed on; only a showing bar reacts to its page's resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden())
        place();
    return QFrame::eventFilter(watched, event);
}

void showMessage(QWidget *anchor, const QString &text, MessageOptions options)
{
    // Creates the page's bar on first use; an anchor without a page shows nothing.
    if (MessageBar *bar = barOf(pageOf(anchor), true))
        bar->present(text, std::move(options));
}

void showMessage(QWidget *anchor, const QString &text, int durationMs, MessageTone tone)
{
    showMessage(anchor, text, MessageOptions{.durationMs = durationMs, .tone = tone});
}

void showFloatingMessage(QWidget *anchor, const QString &text, int durationMs, MessageTone tone)
{
    showMessage(anchor, text, MessageOptions{.durationMs = durationMs, .tone = tone, .floating = true});
}

void showNotice(QWidget *anchor, const Notice &notice, MessageTone tone)
{
    // A failed notice takes the Failure tone whatever tone is asked for.
    showMessage(anchor, notice.text, notice.durationMs, notice.failure ? MessageTone::Failure : tone);
}

void closeMessage(QWidget *anchor, bool failuresOnly)
{
    // Never creates a bar; with failuresOnly, a message that is not a failure stays up.
    MessageBar *bar = barOf(pageOf(anchor), false);
    if (bar && !bar->isHidden() && (!failuresOnly || bar->isFailure()))
        bar->dismiss();
}

MessageBar *currentMessageBar(const QWidget *anchor)
{
    // Searches the anchor's whole window rather than its page and returns the first bar that is
    // shown and visible there; bars inside separate windows, such as dialogs, are skipped.
    const QWidget *window = anchor ? anchor->window() : nullptr;
    if (!window)
        return nullptr;
    for (MessageBar *bar : window->findChildren<MessageBar *>())
        if (!bar->isHidden() && bar->isVisibleTo(window) && bar->window() == window)
            return bar;
    return nullptr;
}

QString currentMessage(const QWidget *anchor)
{
    const MessageBar *bar = currentMessageBar(anchor);
    return bar ? bar->text() : QString();
}

} // namespace ui
