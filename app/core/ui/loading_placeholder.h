#pragma once

// ui::LoadingPlaceholder: the stand-in a page shows while its data loads: grey bars where the
// content will stand, with a light sweeping across them, and optionally a line of text and a
// thin progress bar. The page lays the bars out itself, with ordinary layouts:
//
//   auto *placeholder = new ui::LoadingPlaceholder(QStringLiteral("Loading account. Please wait."),
//                                                  ui::Shimmer::sweep(), this);
//   auto *column = new QVBoxLayout(placeholder);
//   column->addWidget(placeholder->text(QStringLiteral("Loading account...")));
//   column->addWidget(placeholder->progressBar());
//   column->addWidget(placeholder->bar(60, 10));      // 60 x 10
//   column->addWidget(placeholder->bar(0, 16));       // as wide as its place, 16 high
//   QFrame *card = placeholder->card();                // a white card holding more bars
//   (new QHBoxLayout(card))->addWidget(placeholder->bar(70, 75));
//   column->addWidget(card);
//
// - Motion: the light sweeps once every period (1400 ms), from the moment the placeholder shows.
//   When the system asks for reduced motion (platform::reducedMotion()) everything stands still:
//   the sweep at its middle (t = 0.5) and the progress bar at half. When that setting is switched
//   off while it shows, the sweep starts again from the beginning.
// - Assistive technologies meet one element, with the accessible name given, announced (an
//   alert) when it shows; the bars and texts inside are hidden from them.
//
// A load keeps its placeholder up for a minimum time, also when the reply is faster:
//
//   QElapsedTimer shown;
//   shown.start();                                   // the placeholder goes up
//   auto outcome = co_await ui::attempt(api.load());
//   co_await ui::keepUpFor(shown, std::chrono::milliseconds(850));
//   if (!self) co_return;

#include <QColor>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>
#include <chrono>

class QFrame;
class QLabel;
class QProgressBar;
class QVariantAnimation;

namespace ui {

// How the light sweeps over a bar: a horizontal gradient of edge, middle, edge colours at three
// stops, whose start and end run (in units of the bar: -1 its left edge, 1 its right edge) from
// startFrom to startTo and from endFrom to endTo as the animation value t runs from 0 to 1.
struct Shimmer {
    QColor edge;
    QColor middle;
    std::array<qreal, 3> stops{0.0, 0.5, 1.0};
    qreal startFrom = -2;
    qreal startTo = 1;
    qreal endFrom = -1;
    qreal endTo = 2;
    int periodMs = 1400;

    // Slate bars with a pale light (stops 0.1, 0.5, 0.9), the gradient running from 4t - 3 to
    // 4t - 1.
    static Shimmer sweep();
    // Soft blue-grey blocks with a white light (stops 0, 0.5, 1), the start running from -2 to 1
    // and the end from -1 to 2.
    static Shimmer soft();

    // Where the gradient starts and ends at t.
    qreal startAt(qreal t) const { return startFrom + (startTo - startFrom) * t; }
    qreal endAt(qreal t) const { return endFrom + (endTo - endFrom) * t; }
};

class LoadingPlaceholder : public QWidget {
    Q_OBJECT
public:
    LoadingPlaceholder(const QString &accessibleName, Shimmer shimmer, QWidget *parent = nullptr);
    ~LoadingPlaceholder() override;

    // A bar of width x height (width 0: as wide as the layout makes it) with rounded corners,
    // painted with the sweep. It belongs to this placeholder; put it into any layout inside it.
    QWidget *bar(int width, int height, int radius = 6);
    // A line of text (a heading, "Loading account...").
    QLabel *text(const QString &text);
    // A white card with rounded corners that groups bars (a card of fields, a placeholder card of
    // a list); its bars are made with bar() and laid out in it.
    QFrame *card();
    // A thin progress bar without a value (at half while motion is reduced).
    QProgressBar *progressBar(int height = 4);

    const Shimmer &shimmer() const { return m_shimmer; }
    // The animation value t now (0.5 while motion is reduced).
    qreal phase() const;
    // Whether the sweep is running.
    bool isMoving() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void follow();

    Shimmer m_shimmer;
    QVariantAnimation *m_animation;
    QList<QPointer<QWidget>> m_bars;
    QList<QPointer<QProgressBar>> m_progress;
};

// Waits until the placeholder shown since `shown` has been up for at least `minimum` (at once
// when it has).
QCoro::Task<void> keepUpFor(QElapsedTimer shown, std::chrono::milliseconds minimum);

} // namespace ui
