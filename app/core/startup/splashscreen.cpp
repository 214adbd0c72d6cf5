/*
 * Shows the animated start screen and moves on to the login page after a delay. The picture is one
 * column (logo card, title, tagline, progress bar, loading text) painted around the widget's
 * centre. A 1600 ms animation drives the column's fade, scale and slide, and a looping 1400 ms
 * animation drives the bar. SplashscreenState holds both animations, the single-shot timer, the
 * logo and the started flag. The first showEvent starts all three, and when the timer fires the
 * enclosing Navigator replaces this page with the login page.
 */
#include "core/startup/splashscreen.h"

#include "core/prefs/user_session.h"
#include "core/startup/system_ui.h"
#include "core/ui/icons.h"
#include "core/ui/navigator.h"
#include "core/ui/page_registry.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

// The timer reads this value in showEvent, not in the constructor, so a new value applies to any
// screen not yet shown.
int Splashscreen::loginDelayMs = 3000;

class SplashscreenState {
public:
    QVariantAnimation *controller = nullptr; // 0..1 over 1600 ms
    QVariantAnimation *progress = nullptr;   // the indeterminate bar
    QTimer *timer = nullptr;
    QIcon logo; // the SVG logo, drawn at the card's size and scale
    bool started = false;

    // This is 0 when there is no controller, so fade, scale and slide fall back to their starting
    // values.
    double t() const { return controller ? controller->currentValue().toDouble() : 0.0; }
    static double interval(double t, double begin, double end)
    {
        // Maps t to 0..1 across [begin, end]. For example, t = 0.4 with begin 0.15 and end 0.8
        // gives 0.25 / 0.65 ≈ 0.385, and any t before begin gives 0.
        return std::clamp((t - begin) / (end - begin), 0.0, 1.0);
    }

    // The column's layout, top to bottom: card, gap, title, gap, tagline, gap, bar, gap, text.
    static constexpr double kBarTop = 185 + 24 + 44 + 8 + 20 + 24;
    // kBarTop works out to 305 and kColumnHeight to 345. Both must match the y steps in
    // paintEvent, or the repaint areas miss what is drawn.
    static constexpr double kColumnHeight = kBarTop + 4 + 16 + 20;
    static constexpr double kHalfWidth = 300; // the text lines are 600 wide
};

namespace {
// Where the column may paint while it moves in: its width at the largest scale (the curve
// overshoots 1.0 a little), from its highest place to its lowest (the slide only goes down),
// with the card's shadow.
QRect splashColumnArea(const QSize &page)
{
    constexpr double maxScale = 1.05;
    constexpr double maxSlide = 30;
    constexpr double margin = 12;
    // For an 800x600 page the half height is 345 / 2 * 1.05 ≈ 181.1, so the area runs from x 73 to
    // 727 and from y ≈ 106.9 to ≈ 523.1 before it is aligned to whole pixels.
    const QPointF center(page.width() / 2.0, page.height() / 2.0);
    const double halfHeight = SplashscreenState::kColumnHeight / 2.0 * maxScale;
    return QRectF(QPointF(center.x() - SplashscreenState::kHalfWidth * maxScale - margin,
                          center.y() - halfHeight - margin),
                  QPointF(center.x() + SplashscreenState::kHalfWidth * maxScale + margin,
                          center.y() + halfHeight + maxSlide + margin))
        .toAlignedRect();
}

// The bar's track once the column stands (scale 1, no slide), with a pixel for antialiasing.
QRect splashBarArea(const QSize &page)
{
    const QPointF center(page.width() / 2.0, page.height() / 2.0);
    // For an 800x600 page the top is 300 - 172.5 + 305 = 432.5, so the track spans x 357.5..442.5,
    // and the one-pixel pad makes the area 356.5..443.5 by 431.5..437.5.
    const double top = center.y() - SplashscreenState::kColumnHeight / 2.0 + SplashscreenState::kBarTop;
    return QRectF(center.x() - 42.5, top, 85, 4).adjusted(-1, -1, 1, 1).toAlignedRect();
}
} // namespace

Splashscreen::Splashscreen(std::optional<QString> userId, std::optional<QString> lawFirm, QWidget *parent)
    : QWidget(parent), m_userId(std::move(userId)), m_lawFirm(std::move(lawFirm)), d(new SplashscreenState)
{
    setObjectName(QStringLiteral("splashscreen"));
    ui::fillBackground(this, theme::pageBackground());

    // The destructor puts the mode back to Normal, so the mode is Immersive only while a start
    // screen exists.
    system_ui::setMode(system_ui::Mode::Immersive);
    d->logo = ui::icon("kestova_logo");

    d->controller = new QVariantAnimation(this);
    d->controller->setDuration(1600);
    d->controller->setStartValue(0.0);
    d->controller->setEndValue(1.0);
    // Each frame repaints only what moves: the column while it comes in, then the bar.
    connect(d->controller, &QVariantAnimation::valueChanged, this, [this] { update(splashColumnArea(size())); });

    d->progress = new QVariantAnimation(this);
    d->progress->setDuration(1400);
    d->progress->setStartValue(0.0);
    d->progress->setEndValue(1.0);
    // A loop count of -1 repeats the bar animation until the widget and its child animations are
    // destroyed.
    d->progress->setLoopCount(-1);
    connect(d->progress, &QVariantAnimation::valueChanged, this, [this] {
        // While the column is still coming in, the controller's repaint already covers the bar
        // inside the column area, so the smaller bar area is repainted only afterwards.
        if (d->controller->state() != QAbstractAnimation::Running)
            update(splashBarArea(size()));
    });

    d->timer = new QTimer(this);
    d->timer->setSingleShot(true);
    connect(d->timer, &QTimer::timeout, this, &Splashscreen::_goToLogin);
}

Splashscreen::~Splashscreen()
{
    // Stopping the timer here keeps the login page from being pushed while the screen is being
    // torn down.
    d->timer->stop();
    d->controller->stop();
    system_ui::setMode(system_ui::Mode::Normal);
    delete d;
}

void Splashscreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A stacked layout can hide and show this page again; the flag keeps later show events from
    // restarting the animation or the delay.
    if (d->started)
        return;
    // The animation plays once and the three seconds count from the first appearance.
    d->started = true;
    d->controller->start();
    d->progress->start();
    d->timer->start(loginDelayMs);
}

std::optional<QString> Splashscreen::userId() const
{
    // An id given to the constructor wins. Otherwise the remembered numeric id is used, and
    // nullopt is returned when neither exists.
    if (m_userId)
        return m_userId;
    if (auto id = UserSession::rememberedUserId())
        return QString::number(*id);
    return std::nullopt;
}

QString Splashscreen::lawFirm() const
{
    const auto id = userId();
    // Passes the given firm name, the class name and the id converted to JSON, or an empty
    // ordered_json when there is no id.
    return UserSession::firmName(m_lawFirm, QStringLiteral("Splashscreen"),
                                 id ? json::fromQString(*id) : ordered_json());
}

double Splashscreen::fade() const
{
    // Opacity eases in over the first 65% of the intro. For example, t = 0.325 gives an interval
    // of 0.5 and an opacity of 0.25, and the column is fully opaque from t = 0.65.
    return QEasingCurve(QEasingCurve::InQuad).valueForProgress(SplashscreenState::interval(d->t(), 0.0, 0.65));
}

double Splashscreen::scale() const
{
    // The scale goes from 0.7 at t = 0 to 1.0 at t = 1, and the OutBack curve may carry it past
    // 1.0 in between.
    return 0.7 + 0.3 * QEasingCurve(QEasingCurve::OutBack).valueForProgress(d->t());
}

double Splashscreen::slide() const
{
    // The column sits 30 px low until t = 0.15 and then eases up to 0 by t = 0.8. For example, t =
    // 0.475 gives an interval of 0.5, OutCubic gives 0.875, and the slide is 3.75 px.
    return 30.0 *
           (1.0 -
            QEasingCurve(QEasingCurve::OutCubic).valueForProgress(SplashscreenState::interval(d->t(), 0.15, 0.8)));
}

bool Splashscreen::logoLoaded() const
{
    return !d->logo.isNull();
}

void Splashscreen::_goToLogin()
{
    Navigator *nav = Navigator::of(this);
    // Without an enclosing Navigator the timeout does nothing and the start screen stays.
    if (!nav)
        return;
    nav->pushReplacement(pages::build(QStringLiteral("MyLoginPage99"), {userId().value_or(QString()), lawFirm()}), 500);
}

void Splashscreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue = theme::brandBlue();

    const double columnHeight = SplashscreenState::kColumnHeight;
    const QPointF center(width() / 2.0, height() / 2.0);
    // The order matters: opacity, then a move to the centre plus the slide, then a scale about
    // that point, then a lift by half the column, so y = 0 below is the column's top.
    p.setOpacity(fade());
    p.translate(center.x(), center.y() + slide());
    p.scale(scale(), scale());
    p.translate(0, -columnHeight / 2.0);

    double y = 0;
    const QRectF card(-92.5, y, 185, 185);
    p.setPen(Qt::NoPen);
    // Four shadow layers go from the widest and faintest (i = 4: 8 px wider, alpha 0.03) to the
    // tightest (i = 1: alpha 0.12), each shifted 6 px down.
    for (int i = 4; i >= 1; --i) {
        QColor shadow = blue;
        shadow.setAlphaF(0.03 * (5 - i));
        p.setBrush(shadow);
        p.drawRoundedRect(card.adjusted(-i * 2, -i * 2 + 6, i * 2, i * 2 + 6), 28, 28);
    }
    p.setBrush(theme::surface());
    QColor border = blue;
    border.setAlphaF(0.15);
    p.setPen(QPen(border, 1));
    p.drawRoundedRect(card, 24, 24);
    const QRectF inner = card.adjusted(20, 20, -20, -20);
    // When the logo did not load, an 85x85 brand icon is centred in the card instead.
    if (!d->logo.isNull()) {
        d->logo.paint(&p, inner.toRect());
    } else {
        ui::icon("bank", ui::IconTone::Brand)
            .paint(&p, QRectF(card.center() - QPointF(42.5, 42.5), QSizeF(85, 85)).toRect());
    }
    // These y steps must stay in step with kBarTop and kColumnHeight.
    y += 185 + 24;

    QFont title = font();
    title.setPointSize(32);
    title.setWeight(QFont::ExtraBold);
    p.setFont(title);
    p.setPen(blue);
    p.drawText(QRectF(-300, y, 600, 44), Qt::AlignCenter, QStringLiteral("Kestova"));
    y += 44 + 8;

    QFont tagline = font();
    tagline.setPointSize(11);
    tagline.setWeight(QFont::DemiBold);
    tagline.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    p.setFont(tagline);
    p.setPen(theme::mutedText());
    p.drawText(QRectF(-300, y, 600, 20), Qt::AlignCenter, QStringLiteral("LEGAL PRACTICE ACCOUNTING"));
    y += 20 + 24;

    const QRectF track(-42.5, y, 85, 4);
    QColor trackColor = blue;
    trackColor.setAlphaF(0.15);
    p.setPen(Qt::NoPen);
    p.setBrush(trackColor);
    p.drawRoundedRect(track, 2, 2);
    const double phase = d->progress->currentValue().toDouble();
    // The bar slides from fully left of the track (phase 0 gives left - 34) to its right edge
    // (phase 1). For example, phase 0.5 gives -42.5 + 119 * 0.5 - 34 = -17, so the bar spans
    // -17..17.
    const double barStart = track.left() + (track.width() + 34) * phase - 34;
    const QRectF bar = QRectF(barStart, y, 34, 4).intersected(track);
    p.setBrush(blue);
    // Near phase 0 the intersection with the track is empty and nothing is drawn.
    if (bar.width() > 0)
        p.drawRoundedRect(bar, 2, 2);
    y += 4 + 16;

    QFont loading = font();
    loading.setPointSize(13);
    p.setFont(loading);
    p.setPen(theme::mutedText());
    p.drawText(QRectF(-300, y, 600, 20), Qt::AlignCenter, QStringLiteral("Loading..."));
}
