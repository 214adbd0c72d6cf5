#pragma once

// ui::ToneButton: a square icon button painted in its own colours (a fill, a 1-pixel border and
// the icon's colour) that change smoothly: each new set of colours is reached over 200 ms, at once
// when the system asks for reduced motion or the button is not shown. The statement screen's
// compact actions button is one: blue while an account is loaded, its icon white while the
// actions may run.
//
//   auto *more = new ui::ToneButton("more-vert", 48, 24, this);   // 48 x 48, a 24-pixel icon
//   more->setColours({.fill = theme::actionBlue(), .border = theme::actionBlue(),
//                     .icon = theme::onPrimary()});
//   more->setMenu(menu);                                          // a QToolButton otherwise
//
// colours() is the set asked for last; shownColours() what the button shows now (between the
// two while the change runs). The button draws itself: no style sheet colours it.

#include <QColor>
#include <QToolButton>

class QVariantAnimation;

namespace ui {

struct ToneColours {
    QColor fill;
    QColor border;
    QColor icon;

    bool operator==(const ToneColours &) const = default;
};

class ToneButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kChangeMs = 200;

    // icon: a name of assets/icons/; side: the button's width and height; iconSize: the icon's.
    ToneButton(const char *icon, int side, int iconSize, QWidget *parent = nullptr);

    void setColours(const ToneColours &colours);
    ToneColours colours() const { return m_to; }
    ToneColours shownColours() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_mark; // the icon in white, tinted when painted
    ToneColours m_from;
    ToneColours m_to;
    qreal m_progress = 1; // 0: m_from shown, 1: m_to
    QVariantAnimation *m_animation;
};

} // namespace ui
