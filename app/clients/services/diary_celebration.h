#pragma once

// The completion celebration of a diary item, as geometry: where each piece stands at a value t
// of its 2.2-second animation (t running evenly from 0 to 1). The item page paints all of it on
// one layer from these numbers, so the celebration is one animation, not a page rebuilt per frame.
//
//   const double t = animation.currentValue();
//   painter.fillRect(page, veilColour(diary_celebration::veilOpacity(t)));
//   for (const diary_celebration::Particle &p : diary_celebration::particles())
//       paint(p.colour, diary_celebration::particleAt(p, t, width));   // rect, turn, opacity
//   scaleAndFade(message, diary_celebration::groupScale(t), diary_celebration::fade(t));
//
// Lengths are logical pixels; turns are radians, positive clockwise. The confetti's colours are
// named here by their place in a cycle of six; the screen takes them from the palette.

#include <QList>
#include <QPointF>
#include <QRectF>

namespace diary_celebration {

// How long the celebration lasts; the item page goes back to the list when it ends.
inline constexpr int durationMs = 2200;

// The white veil over the page: 0.94 at the start, 0.86 at the end.
double veilOpacity(double t);
// The middle group (check mark, "TASK COMPLETED!", the title, "Well done! 🎉") grows from 0.75 to 1.
double groupScale(double t);
// The middle group's and the balloons' opacity: fades in over the first 15 %, out over the last 18 %.
double fade(double t);

// The confetti's colours, in their cycle.
enum class Confetti { Red, Amber, Green, Blue, Violet, Pink };

// One piece of confetti. Piece i of 18: its place across the window, a delay of (i mod 6) x 0.06,
// a size of 5 + 2 x (i mod 4), drifting right for odd i and left for even i, and the colour
// i mod 6 of the cycle.
struct Particle {
    double position = 0; // fraction of the window's width
    double delay = 0;    // fraction of the animation
    double size = 0;
    int direction = 1;
    Confetti colour = Confetti::Red;

    bool operator==(const Particle &) const = default;
};
// The 18 pieces, made once.
const QList<Particle> &particles();

// A piece at a moment: its rounded rectangle (size wide, 1.8 x size high, falling 700 from 100
// down and drifting 90 sideways), its turn and its opacity.
struct ParticleFrame {
    QRectF rect;
    double turn = 0;
    double opacity = 0;
};
ParticleFrame particleAt(const Particle &particle, double t, double width);

// The four balloons in front of everything.
enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };
struct Balloon {
    double textSize = 0;
    double turn = 0;
    Corner corner = Corner::TopLeft;
    QPointF offset; // from that corner's sides: x from the left or right, y from the top or bottom
};
const QList<Balloon> &balloons();
// The balloons grow from 0.65 to 1.65 of their size over the first 5/7 of the animation.
double balloonScale(double t);

} // namespace diary_celebration
