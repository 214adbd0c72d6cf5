/*
 * Turns the celebration's time t into paint numbers: straight ramps for the veil, group and
 * balloons, a three-part fade, and confetti frames from a fixed table made on first use. Each
 * function depends only on its arguments, so the page can call them every frame.
 */
#include "clients/services/diary_celebration.h"

#include <algorithm>

namespace diary_celebration {

double veilOpacity(double t)
{
    return 0.94 - 0.08 * t;
}

double groupScale(double t)
{
    return 0.75 + 0.25 * t;
}

double fade(double t)
{
    // Both ends meet 1 where they join (0.15 / 0.15 and 0.18 / 0.18), so the fade never jumps.
    if (t < 0.15)
        return t / 0.15;
    if (t > 0.82)
        return (1 - t) / 0.18;
    return 1;
}

const QList<Particle> &particles()
{
    static const QList<Particle> all = [] {
        static constexpr double positions[] = {0.12, 0.19, 0.27, 0.34, 0.41, 0.48, 0.55, 0.62, 0.69,
                                               0.76, 0.83, 0.91, 0.16, 0.31, 0.46, 0.59, 0.73, 0.87};
        QList<Particle> list;
        for (int i = 0; i < int(std::size(positions)); ++i)
            list.append({positions[i], (i % 6) * 0.06, 5.0 + 2 * (i % 4), i % 2 ? 1 : -1, Confetti(i % 6)});
        return list;
    }();
    return all;
}

ParticleFrame particleAt(const Particle &particle, double t, double width)
{
    // Each piece falls over 0.75 of the animation after its own delay: delay 0.30 at t = 0.675
    // gives p = 0.5, a top of 100 + 350 = 450.
    const double p = std::clamp((t - particle.delay) / 0.75, 0.0, 1.0);
    ParticleFrame frame;
    frame.rect = QRectF(particle.position * width + particle.direction * 90 * p, 100 + 700 * p, particle.size,
                        1.8 * particle.size);
    frame.turn = particle.direction * 5 * p;
    // The piece fades in over the first 15 % of its own fall and out from 55 % to its end.
    frame.opacity = p < 0.15 ? p / 0.15 : 1 - std::clamp((p - 0.55) / 0.45, 0.0, 1.0);
    return frame;
}

const QList<Balloon> &balloons()
{
    static const QList<Balloon> all{{52, -0.12, Corner::TopLeft, QPointF(25, 120)},
                                    {55, 0.12, Corner::TopRight, QPointF(25, 160)},
                                    {45, 0.10, Corner::BottomLeft, QPointF(70, 130)},
                                    {48, -0.08, Corner::BottomRight, QPointF(65, 120)}};
    return all;
}

double balloonScale(double t)
{
    // 1.4 t reaches 1 at t = 5/7; from then on the scale stays 1.65.
    return 0.65 + std::min(1.4 * t, 1.0);
}

} // namespace diary_celebration
