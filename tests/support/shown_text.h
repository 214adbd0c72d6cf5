#pragma once

// What a control shows as text, read from its painting: each string its paint event draws, as
// QPainter draws it (a button's "&&" drawn as "&", a shortcut's "&" dropped and the letter after
// it drawn underlined), with where it lands.
//
//   QCOMPARE(shown_text::of(button), QStringLiteral("Smith & Jones"));
//   QVERIFY(shown_text::drawn(button).first().insideOf(button->rect()));

#include <QFontMetricsF>
#include <QList>
#include <QMenu>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QTextItem>
#include <QWidget>
#include <climits>

namespace shown_text {

struct Drawn {
    QString text;
    QRectF box; // in the control's coordinates
    bool underlined = false;

    // The whole text lies inside that rectangle (nothing of it is cut off).
    bool insideOf(const QRect &rect) const { return QRectF(rect).adjusted(-0.5, -0.5, 0.5, 0.5).contains(box); }
};

namespace detail {

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QFontMetricsF metrics(item.font());
        const QRectF local(p.x(), p.y() - metrics.ascent(), metrics.horizontalAdvance(item.text()), metrics.height());
        drawn.append({item.text(), painter()->combinedTransform().mapRect(local),
                      item.renderFlags().testFlag(QTextItem::Underline)});
    }
    Type type() const override { return QPaintEngine::User; }

    QList<Drawn> drawn;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(const QWidget *widget) : m_widget(widget) {}
    QPaintEngine *paintEngine() const override { return &engine; }

    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_widget->width();
        case PdmHeight:
            return m_widget->height();
        case PdmWidthMM:
            return m_widget->widthMM();
        case PdmHeightMM:
            return m_widget->heightMM();
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_widget->logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_widget->logicalDpiY();
        default:
            return QPaintDevice::metric(m);
        }
    }

private:
    const QWidget *m_widget;
};

} // namespace detail

// Every string the control's painting draws, in order: its own, or with its children's for a
// control whose parts draw its text (a wrapping button's label).
inline QList<Drawn> drawn(QWidget *control, bool withChildren = false)
{
    control->ensurePolished();
    detail::RecordingDevice device(control);
    QWidget::RenderFlags flags = QWidget::DrawWindowBackground;
    if (withChildren)
        flags |= QWidget::DrawChildren;
    control->render(&device, QPoint(), QRegion(), flags);
    return device.engine.drawn;
}

// The control's drawn strings joined: the text a user reads on it.
inline QString of(QWidget *control)
{
    QString text;
    for (const Drawn &d : drawn(control))
        text += d.text;
    return text;
}

// A menu's items as it draws them, one per item with text (separators draw none), top to bottom.
inline QStringList menuItems(QMenu *menu)
{
    menu->ensurePolished();
    if (!menu->isVisible())
        menu->resize(menu->sizeHint());
    QStringList items;
    qreal lastTop = -1;
    for (const Drawn &d : drawn(menu)) {
        if (items.isEmpty() || d.box.top() > lastTop + 1)
            items.append(d.text);
        else
            items.last() += d.text;
        lastTop = d.box.top();
    }
    return items;
}

} // namespace shown_text
