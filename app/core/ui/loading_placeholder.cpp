/*
 * Builds the loading placeholder: a widget whose child bars are repainted from one looping
 * QVariantAnimation, plus text, card and progress-bar children it makes on request. The animation
 * value, read through phase(), drives each ShimmerBar's paintEvent, which turns the Shimmer's
 * start and end positions into a horizontal gradient. follow() keeps the animation and the
 * progress bars in step with the reduced-motion setting; it runs on each show, on each motion
 * change and when a progress bar is added, while a hide stops the animation. keepUpFor sleeps
 * until a minimum display time has passed.
 */
#include "core/ui/loading_placeholder.h"

#include "core/platform/platform.h"
#include "core/ui/announce.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoro/QCoroTimer>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVariantAnimation>
#include <algorithm>

namespace ui {
namespace {

// One element for assistive technologies: its name, and nothing inside it.
class PlaceholderAccessible final : public QAccessibleWidget {
public:
    // Reported with the AlertMessage role; the overrides below report no children, so nothing
    // inside the placeholder is exposed as its own element.
    explicit PlaceholderAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::AlertMessage) {}
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
};

// Answers only for widgets whose class name is ui::LoadingPlaceholder; returning nullptr for every
// other class lets Qt fall back to its other factories.
QAccessibleInterface *placeholderAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("ui::LoadingPlaceholder") && object && object->isWidgetType())
        return new PlaceholderAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

// A bar painted with its placeholder's sweep.
class ShimmerBar final : public QWidget {
public:
    // A width above 0 fixes both sizes; a width of 0 or less fixes only the height and lets the
    // layout stretch the bar, down to 8 pixels.
    ShimmerBar(LoadingPlaceholder *owner, int width, int height, int radius)
        : QWidget(owner), m_owner(owner), m_radius(radius)
    {
        setObjectName(QStringLiteral("placeholderBar"));
        if (width > 0) {
            setFixedSize(width, height);
        } else {
            setFixedHeight(height);
            setMinimumWidth(8);
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        }
    }

protected:
    // A bar whose placeholder is gone paints nothing. With sweep() at t = 0.5 the start is -3 + 4
    // * 0.5 = -1 and the end -1 + 4 * 0.5 = 1, so on a 200-pixel bar the gradient runs from x = 0
    // to x = 200 with the light at x = 100.
    void paintEvent(QPaintEvent *) override
    {
        if (!m_owner)
            return;
        const Shimmer &s = m_owner->shimmer();
        const qreal t = m_owner->phase();
        // -1 is the bar's left edge and 1 its right edge.
        const auto x = [this](qreal unit) { return (unit + 1.0) / 2.0 * width(); };
        QLinearGradient gradient(x(s.startAt(t)), 0, x(s.endAt(t)), 0);
        gradient.setColorAt(s.stops[0], s.edge);
        gradient.setColorAt(s.stops[1], s.middle);
        gradient.setColorAt(s.stops[2], s.edge);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    QPointer<LoadingPlaceholder> m_owner;
    int m_radius;
};

} // namespace

// The gradient is 2 units wide at every t: at t = 0 it lies wholly left of the bar (-3 to -1), and
// at t = 1 wholly right of it (1 to 3).
Shimmer Shimmer::sweep()
{
    return Shimmer{.edge = theme::shimmerBase(),
                   .middle = theme::shimmerHighlight(),
                   .stops = {0.1, 0.5, 0.9},
                   .startFrom = -3,
                   .startTo = 1,
                   .endFrom = -1,
                   .endTo = 3};
}

// Keeps the struct's default stops, positions and period; only the colours differ from sweep().
Shimmer Shimmer::soft()
{
    return Shimmer{.edge = theme::shimmerSoft(), .middle = theme::surface()};
}

LoadingPlaceholder::LoadingPlaceholder(const QString &accessibleName, Shimmer shimmer, QWidget *parent)
    : QWidget(parent), m_shimmer(std::move(shimmer)), m_animation(new QVariantAnimation(this))
{
    // The static local's initializer runs once per process, so the factory is installed a single
    // time however many placeholders are built.
    static const bool factory = [] {
        QAccessible::installFactory(&placeholderAccessible);
        return true;
    }();
    (void)factory;
    setObjectName(QStringLiteral("loadingPlaceholder"));
    setAccessibleName(accessibleName);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    // The period is clamped to at least 1 ms, and a loop count of -1 repeats the sweep until it is
    // stopped.
    m_animation->setDuration(std::max(m_shimmer.periodMs, 1));
    m_animation->setLoopCount(-1);
    // Each animation step repaints every living bar; deleted bars leave null QPointers, which are
    // dropped first.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this] {
        m_bars.removeAll(nullptr);
        for (QWidget *bar : std::as_const(m_bars))
            bar->update();
    });
    connect(&platform::motionWatch(), &platform::MotionWatch::changed, this, &LoadingPlaceholder::follow);
}

LoadingPlaceholder::~LoadingPlaceholder() = default;

// Tracked in m_bars so that animation steps and follow() repaint it.
QWidget *LoadingPlaceholder::bar(int width, int height, int radius)
{
    auto *b = new ShimmerBar(this, width, height, radius);
    m_bars.append(b);
    return b;
}

QLabel *LoadingPlaceholder::text(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("placeholderText"));
    setRole(label, "placeholderText");
    return label;
}

QFrame *LoadingPlaceholder::card()
{
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("placeholderCard"));
    return frame;
}

QProgressBar *LoadingPlaceholder::progressBar(int height)
{
    auto *bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("placeholderProgress"));
    bar->setTextVisible(false);
    bar->setFixedHeight(height);
    m_progress.append(bar);
    // Run at once so a progress bar added while motion is reduced starts at half rather than busy.
    follow();
    return bar;
}

// Reduced motion pins the phase at 0.5, the middle of the sweep; a stopped animation reads 0.
qreal LoadingPlaceholder::phase() const
{
    if (platform::reducedMotion())
        return 0.5;
    return m_animation->state() == QAbstractAnimation::Running ? m_animation->currentValue().toReal() : 0.0;
}

bool LoadingPlaceholder::isMoving() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

// Under reduced motion the progress bars get a fixed 0 to 100 range at 50; otherwise the 0 to 0
// range makes Qt show them as busy. The animation starts only when the placeholder is visible and
// the animation is not already running, so repeated calls do not restart it.
void LoadingPlaceholder::follow()
{
    const bool still = platform::reducedMotion();
    m_progress.removeAll(nullptr);
    for (QProgressBar *bar : std::as_const(m_progress)) {
        bar->setRange(0, still ? 100 : 0);
        bar->setValue(still ? 50 : 0);
    }
    if (still)
        m_animation->stop();
    else if (isVisible() && m_animation->state() != QAbstractAnimation::Running)
        m_animation->start(); // from the beginning
    m_bars.removeAll(nullptr);
    for (QWidget *bar : std::as_const(m_bars))
        bar->update();
}

void LoadingPlaceholder::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Stopping first makes each show restart the sweep from t = 0, because follow() starts only an
    // animation that is not running.
    m_animation->stop();
    follow();
    announce(this);
}

void LoadingPlaceholder::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_animation->stop();
}

// `shown` is taken by value. A timer that was never started returns at once. For example, with
// minimum 850 ms and 300 ms elapsed, it sleeps 550 ms, then checks again and sleeps for any
// remainder if it woke early.
QCoro::Task<void> keepUpFor(QElapsedTimer shown, std::chrono::milliseconds minimum)
{
    // A timer may fire a little early (up to 5% of its interval): sleep again for what is left.
    while (shown.isValid()) {
        const qint64 rest = minimum.count() - shown.elapsed();
        if (rest <= 0)
            break;
        co_await QCoro::sleepFor(std::chrono::milliseconds(rest));
    }
}

} // namespace ui
