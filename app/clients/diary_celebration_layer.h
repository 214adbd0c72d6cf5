#pragma once

// DiaryCelebrationLayer: the celebration of a completed diary item, painted on one layer over
// the item page by one 2.2-second animation: a white veil, falling confetti, the check mark with
// "TASK COMPLETED!", the item's title and "Well done! 🎉", and four balloons. It takes no clicks
// (they reach the page beneath). When the system asks for reduced motion nothing moves: the
// message stands at full size and the confetti and balloons stay away.
//
//   auto *layer = new DiaryCelebrationLayer(entry.title, page);
//   layer->setGeometry(content);
//   layer->start();             // shows and runs once

#include <QWidget>

class QVariantAnimation;

class DiaryCelebrationLayer : public QWidget {
    Q_OBJECT
public:
    explicit DiaryCelebrationLayer(QString title, QWidget *parent = nullptr);

    void start();
    // The animation value now, 0 to 1 (the middle of the message's full look while motion is
    // reduced).
    double phase() const;
    bool isMoving() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QVariantAnimation *m_animation;
    bool m_still = false;
};
