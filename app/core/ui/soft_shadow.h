#pragma once

// ui::paintSoftShadow: a soft shadow under a rounded card, painted by the widget the card lies on
// (a list's column paints one under each card before the cards paint themselves): a few
// translucent rounded rectangles, each a pixel wider and fainter, lowered a little so the shadow
// shows mostly below the card. Leave about 4 pixels around the card (6 below) for it to show.
//
//   void Column::paintEvent(QPaintEvent *)
//   {
//       QPainter p(this);
//       for (QWidget *card : m_cards)
//           ui::paintSoftShadow(p, card->geometry(), 10);
//   }
//
// No QGraphicsDropShadowEffect per card: a long list would render every card off screen.

#include <QRectF>

class QPainter;

namespace ui {

void paintSoftShadow(QPainter &painter, const QRectF &card, qreal radius);

} // namespace ui
