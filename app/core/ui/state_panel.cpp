/*
 * Builds the panel's fixed parts once: the failure banner, the busy line, and a stack holding the
 * content, a blank page, the loading view and two message views. Each setter stores what it is
 * told, and most end in refresh(), which works out from the loading flag, the failure text,
 * hasContent and the look which parts show and which stack page is current. placeViews() rebuilds
 * the message views' layouts for the look, and fill() copies a StateMessage into a view's labels.
 * The panel owns the content and the loading placeholder, and deletes the old one when either is
 * replaced.
 */
#include "core/ui/state_panel.h"

#include "core/ui/busy_button.h"
#include "core/ui/button_text.h"
#include "core/ui/elided_label.h"
#include "core/ui/icons.h"
#include "core/ui/style.h"
#include "core/ui/wrap_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {
namespace {

// The ring's size, and the pixel size of the message views' icons.
constexpr int kRingSize = 36;
constexpr int kSignSize = 40;

// A centred, wrapping label with an object name for tests and a role the style sheet reads.
QLabel *plainLabel(QWidget *parent, const QString &name, const char *role)
{
    auto *label = new ui::WrapLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    setRole(label, role);
    return label;
}

// Holds a loading placeholder at the height it asks for, cut off where the panel ends: a stand-in
// for content never makes the panel, or the page around it, taller than the room it is given.
class PlaceholderHolder : public QWidget {
public:
    // The Ignored vertical policy lets the loading layout give the holder less height than its
    // hint. This is what stops the placeholder from making the panel taller.
    PlaceholderHolder(QWidget *placeholder, QWidget *parent) : QWidget(parent), m_placeholder(placeholder)
    {
        setObjectName(QStringLiteral("loadingPlaceholderHolder"));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        placeholder->setParent(this);
        placeholder->show();
    }

    QWidget *placeholder() const { return m_placeholder; }
    QSize sizeHint() const override { return m_placeholder->sizeHint(); }
    // The height is 0 so the holder can shrink to nothing, while the placeholder's minimum width
    // is still kept.
    QSize minimumSizeHint() const override { return {m_placeholder->minimumSizeHint().width(), 0}; }

protected:
    bool event(QEvent *event) override
    {
        // The placeholder's own parts changed their size.
        if (event->type() == QEvent::LayoutRequest) {
            // updateGeometry makes the loading layout ask for the new size hint again, and place()
            // fits the placeholder to it.
            updateGeometry();
            place();
        }
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        place();
    }

private:
    void place()
    {
        // The placeholder keeps at least its own minimum height, and the holder clips the rest.
        // For example, a holder 120 tall with a placeholder whose minimum is 300 sets it 300 tall,
        // and its bottom 180 pixels are cut off.
        m_placeholder->setGeometry(0, 0, width(), std::max(height(), m_placeholder->minimumSizeHint().height()));
    }

    QWidget *m_placeholder;
};

} // namespace

StatePanel::StatePanel(QWidget *content, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("statePanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_banner = new QFrame(this);
    m_banner->setObjectName(QStringLiteral("errorCard"));
    // Maximum keeps the banner at most its hinted height, so the stack below takes the spare room.
    m_banner->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(12, 8, 8, 8);
    bannerRow->setSpacing(10);
    auto *sign = new QLabel(m_banner);
    sign->setPixmap(iconPixmap("warning", 22, sign, IconTone::Danger));
    bannerRow->addWidget(sign, 0, Qt::AlignTop);
    m_bannerText = new ElidedLabel(3, m_banner);
    m_bannerText->setObjectName(QStringLiteral("errorText"));
    // Failure texts come from the server, so they are shown literally and never read as rich text.
    m_bannerText->setTextFormat(Qt::PlainText);
    setRole(m_bannerText, "error");
    bannerRow->addWidget(m_bannerText, 1);
    m_bannerButton = iconButton(m_banner, QStringLiteral("refreshButton"), "refresh", QString(), 22);
    bannerRow->addWidget(m_bannerButton, 0, Qt::AlignVCenter);
    column->addWidget(m_banner);

    m_line = new QProgressBar(this);
    m_line->setObjectName(QStringLiteral("loadingBar"));
    // A range of 0 to 0 makes the bar an endless busy indicator instead of a percentage.
    m_line->setRange(0, 0);
    m_line->setTextVisible(false);
    m_line->setFixedHeight(4);
    column->addWidget(m_line);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stateViews"));
    column->addWidget(m_stack, 1);

    // An empty page, shown under the busy line or the banner when there is no content to show.
    m_blank = new QWidget(m_stack);
    m_blank->setObjectName(QStringLiteral("stateBlank"));
    m_stack->addWidget(m_blank);

    m_loadingView = new QWidget(m_stack);
    m_loadingView->setObjectName(QStringLiteral("loadingView"));
    m_loadingLayout = new QVBoxLayout(m_loadingView);
    m_loadingLayout->addStretch(1);
    m_ring = new ProgressRing(m_loadingView, kRingSize);
    m_loadingLayout->addWidget(m_ring, 0, Qt::AlignHCenter);
    m_loadingText = plainLabel(m_loadingView, QStringLiteral("loadingViewText"), "muted");
    m_loadingLayout->addWidget(m_loadingText);
    m_loadingLayout->addStretch(1);
    m_stack->addWidget(m_loadingView);

    // buildView parents to m_stack, so the stack must exist first. The views stay empty until
    // placeViews (from setLook) lays them out.
    m_failureView = buildView(QStringLiteral("errorView"));
    m_emptyView = buildView(QStringLiteral("emptyView"));

    connect(m_bannerButton, &QToolButton::clicked, this, &StatePanel::retryRequested);
    connect(m_failureView.button, &QPushButton::clicked, this, &StatePanel::retryRequested);
    connect(m_emptyView.button, &QPushButton::clicked, this, &StatePanel::emptyActionRequested);

    // This runs once every part exists, so the views start filled. It also hides the banner button
    // unless the failure message has button text ("Retry" by default).
    setLook(m_look);
    setLoadingMessage(m_loadingMessage);
    setFailureMessage(m_failureMessage);
    setEmptyMessage(m_emptyMessage);
    setContent(content);
}

// Creates a view's parts without placing them; placeViews adds them to the layout in order.
StatePanel::MessageView StatePanel::buildView(const QString &name)
{
    MessageView v;
    v.view = new QWidget(m_stack);
    v.view->setObjectName(name);
    v.layout = new QVBoxLayout(v.view);
    v.icon = new QLabel(v.view);
    v.icon->setObjectName(name + QStringLiteral("Icon"));
    v.icon->setAlignment(Qt::AlignCenter);
    v.heading = plainLabel(v.view, name + QStringLiteral("Heading"), "title");
    v.text = plainLabel(v.view, name + QStringLiteral("Text"), "muted");
    v.button = new QPushButton(v.view);
    v.button->setObjectName(name + QStringLiteral("Button"));
    v.button->setMinimumHeight(40);
    v.button->setAutoDefault(false);
    m_stack->addWidget(v.view);
    return v;
}

void StatePanel::setContent(QWidget *content)
{
    // Passing the held widget again does nothing, so the panel never deletes the widget it was
    // just given. A null content is allowed; refresh then falls back to the blank page or the
    // empty view.
    if (m_content == content)
        return;
    if (m_content) {
        m_stack->removeWidget(m_content);
        delete m_content;
    }
    m_content = content;
    if (m_content)
        m_stack->insertWidget(0, m_content);
    refresh();
}

void StatePanel::setLook(const Look &look)
{
    m_look = look;
    placeViews();
    refresh();
}

// Lays each message view out for the look: at the top or centred, within the margins.
void StatePanel::placeViews()
{
    setRole(m_failureView.heading, m_look.largeHeading ? "title" : "strong");
    setRole(m_emptyView.heading, m_look.largeHeading ? "title" : "strong");
    for (MessageView *v : {&m_failureView, &m_emptyView}) {
        // Empties the layout so rebuilding it never adds a part twice. Deleting an item frees only
        // the layout entry.
        while (QLayoutItem *item = v->layout->takeAt(0))
            delete item; // the widgets stay in the view
        v->layout->setContentsMargins(m_look.margins);
        // With AlignVCenter the parts sit between two stretches; otherwise only the trailing
        // stretch remains, which pushes them to the top.
        if (m_look.placement & Qt::AlignVCenter)
            v->layout->addStretch(1);
        v->layout->addWidget(v->icon);
        v->layout->addWidget(v->heading);
        v->layout->addWidget(v->text);
        v->layout->addWidget(v->button, 0, Qt::AlignCenter);
        v->layout->addStretch(1);
    }
}

void StatePanel::fill(MessageView &view, const StateMessage &message, const QString &text)
{
    // A part whose field is empty is hidden, not left as blank space. The failure view's icon is
    // in the danger tone, the empty view's in the muted one.
    if (message.icon.isEmpty())
        view.icon->clear();
    else
        view.icon->setPixmap(iconPixmap(message.icon, kSignSize, view.icon,
                                        &view == &m_failureView ? IconTone::Danger : IconTone::Muted));
    view.icon->setVisible(!message.icon.isEmpty());
    view.heading->setText(message.heading);
    view.heading->setVisible(!message.heading.isEmpty());
    view.text->setText(text);
    view.text->setVisible(!text.isEmpty());
    view.button->setText(buttonText(message.button));
    view.button->setVisible(!message.button.isEmpty());
}

void StatePanel::setLoadingMessage(const StateMessage &message)
{
    m_loadingMessage = message;
    // This does not refresh, because the text lives only in the loading view and changes no choice
    // of page.
    m_loadingText->setText(message.text);
    m_loadingText->setVisible(!message.text.isEmpty());
}

void StatePanel::setFailureMessage(const StateMessage &message)
{
    m_failureMessage = message;
    // The banner's icon button has no text of its own, so the message's button text serves as its
    // tooltip and accessible name.
    m_bannerButton->setToolTip(message.button);
    m_bannerButton->setAccessibleName(message.button);
    m_bannerButton->setVisible(!message.button.isEmpty());
    refresh();
}

void StatePanel::setEmptyMessage(const StateMessage &message)
{
    m_emptyMessage = message;
    // The empty view is filled here because its text never depends on the state. The failure view
    // is filled in refresh(), because its text comes from m_failure.
    fill(m_emptyView, m_emptyMessage, m_emptyMessage.text);
    refresh();
}

void StatePanel::setLoadingWidget(QWidget *placeholder)
{
    // Passing the same placeholder again does nothing. The cast holds because m_loadingWidget is
    // only ever set to a PlaceholderHolder.
    if (m_loadingWidget && static_cast<PlaceholderHolder *>(m_loadingWidget)->placeholder() == placeholder)
        return;
    delete m_loadingWidget; // the holder, with the placeholder it holds
    m_loadingWidget = placeholder ? new PlaceholderHolder(placeholder, m_loadingView) : nullptr;
    // Index 1 puts the holder between the loading layout's two stretches, in the ring's place, and
    // its stretch of 1 lets it take the room.
    if (m_loadingWidget)
        m_loadingLayout->insertWidget(1, m_loadingWidget, 1);
    m_ring->setVisible(!placeholder);
    m_loadingText->setVisible(!placeholder && !m_loadingMessage.text.isEmpty());
}

void StatePanel::setState(bool loading, const std::optional<QString> &failure, bool hasContent)
{
    // All three values change before a single refresh, so no page flashes in between.
    m_loading = loading;
    m_failure = failure;
    m_hasContent = hasContent;
    refresh();
}

void StatePanel::setLoading(bool loading)
{
    m_loading = loading;
    refresh();
}

void StatePanel::setFailure(const std::optional<QString> &failure)
{
    m_failure = failure;
    refresh();
}

void StatePanel::setHasContent(bool hasContent)
{
    m_hasContent = hasContent;
    refresh();
}

StatePanel::State StatePanel::state() const
{
    // Loading wins over an earlier failure: a load that is running with an old failure still set
    // reports Loading.
    if (m_loading)
        return State::Loading;
    if (m_failure)
        return State::Failure;
    return m_hasContent ? State::Content : State::Empty;
}

bool StatePanel::isContentShown() const
{
    // This checks the current page, so it is also true under the busy line or the banner.
    return m_content && m_stack->currentWidget() == m_content;
}

QString StatePanel::stateText() const
{
    QWidget *current = m_stack->currentWidget();
    if (current == m_loadingView)
        return m_loadingMessage.text;
    // The label holds what fill() put there: the failure's own text, or the message's text in its
    // place.
    if (current == m_failureView.view)
        return m_failureView.text->text();
    if (current == m_emptyView.view)
        return m_emptyMessage.text.isEmpty() ? m_emptyMessage.heading : m_emptyMessage.text;
    return QString();
}

void StatePanel::refresh()
{
    const bool lineForm = m_look.loading == LoadingForm::Line;
    // The busy line shows only while loading, and only in the Line form or with
    // keepContentWhileLoading.
    const bool line = m_loading && (lineForm || m_look.keepContentWhileLoading);
    const bool failed = !m_loading && m_failure.has_value();
    // A failure with empty text falls back to the failure message's text. For example,
    // setFailure(QString()) with a message text of "Check connection" shows "Check connection".
    const QString failureText = m_failure && !m_failure->isEmpty() ? *m_failure : m_failureMessage.text;
    const bool banner = failed && m_look.failure == FailureForm::Banner;
    m_line->setVisible(line);
    m_banner->setVisible(banner);
    // The banner text is cleared while the banner is hidden, so a stale failure never lingers in
    // it.
    m_bannerText->setFullText(banner ? failureText : QString());

    QWidget *shown = nullptr;
    // The first branch that matches wins. Centred loading with keepContentWhileLoading and content
    // keeps the content under the line. Without keepContentWhileLoading the loading view shows. In
    // the Line form without content, the blank page shows under the line.
    if (m_loading && line && m_hasContent && m_content)
        shown = m_content; // a reload: the content stays under the line
    else if (m_loading)
        shown = lineForm ? m_blank : m_loadingView;
    else if (failed && !banner)
        shown = m_failureView.view;
    else if (m_hasContent && m_content)
        shown = m_content;
    else if (banner)
        shown = m_blank;
    else if (m_emptyView.heading->text().isEmpty() && m_emptyView.text->text().isEmpty() &&
             m_emptyView.button->text().isEmpty() && m_emptyView.icon->pixmap().isNull() && m_content)
        shown = m_content; // nothing to say: the content shows empty (a table's heading over no rows)
    else
        shown = m_emptyView.view;
    // The failure view is filled only when it is about to show, with the current failure text.
    if (shown == m_failureView.view)
        fill(m_failureView, m_failureMessage, failureText);
    m_stack->setCurrentWidget(shown);
}

} // namespace ui
