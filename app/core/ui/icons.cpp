/*
 * Loads SVG drawings from the resource tree and turns them into icons rendered at any requested
 * size. drawing() reads each named file once and keeps its bytes in a process-wide hash. icon()
 * copies those bytes and replaces currentColor with the tone's colour. It then wraps the result in
 * SvgIconEngine, keyed by name and colour. The engine re-renders the SVG for each paint, dims
 * disabled icons, and caches finished pixmaps in QPixmapCache. iconPixmap and iconButton are built
 * on icon().
 */
#include "core/ui/icons.h"

#include "core/ui/style.h"
#include "core/ui/theme.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QToolButton>
#include <QWidget>

namespace ui {

namespace {

QString filePath(const QString &name)
{
    return QStringLiteral(":/assets/icons/") + name + QStringLiteral(".svg");
}

// The drawing's text, read once.
QByteArray drawing(const QString &name)
{
    // A missing file is cached too, as an empty array, so later lookups never reopen it and both
    // hasIcon and icon see it as empty.
    static QHash<QString, QByteArray> cache;
    auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;
    QFile file(filePath(name));
    QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    cache.insert(name, bytes);
    return bytes;
}

// Draws the SVG itself for every size and scale asked for, so the icon stays sharp at 100 to
// 200 % (and needs no image plug-in).
class SvgIconEngine : public QIconEngine {
public:
    SvgIconEngine(QString key, QByteArray svg) : m_key(std::move(key)), m_svg(std::move(svg)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // The renderer is rebuilt from the bytes on every paint; nothing parsed is kept between
        // calls.
        QSvgRenderer renderer(m_svg);
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * 0.4);
        renderer.render(painter, fitted(renderer, rect));
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // The key joins m_key, which already carries the colour, with size and mode; state is left
        // out, so both states share one entry.
        const QString cacheKey =
            QStringLiteral("kestova-icon:%1:%2x%3:%4").arg(m_key).arg(size.width()).arg(size.height()).arg(int(mode));
        QPixmap pm;
        if (QPixmapCache::find(cacheKey, &pm))
            return pm;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // Starts fully transparent so whatever the drawing leaves uncovered stays see-through.
        image.fill(0);
        {
            // The painter has its own scope so it finishes with the image before fromImage takes
            // the image.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            paint(&p, QRect(QPoint(0, 0), size), mode, state);
        }
        pm = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(cacheKey, pm);
        return pm;
    }

    // Reports exactly the requested size, since fitted() scales the drawing into any rectangle.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine *clone() const override { return new SvgIconEngine(m_key, m_svg); }
    QString key() const override { return QStringLiteral("KestovaSvgIcon"); }
    QString iconName() override { return m_key; }
    bool isNull() override { return m_svg.isEmpty(); }

private:
    // The drawing kept in its proportions and centred in the rectangle.
    static QRectF fitted(QSvgRenderer &renderer, const QRect &rect)
    {
        QSizeF s = renderer.defaultSize();
        // A drawing with no usable default size is stretched over the whole rectangle.
        if (s.isEmpty())
            return rect;
        s.scale(rect.size(), Qt::KeepAspectRatio);
        // Example: a 24x12 drawing in a 20x20 rectangle scales to 20x10, with y = (20 - 10) / 2 =
        // 5, so it sits centred vertically.
        return QRectF(rect.x() + (rect.width() - s.width()) / 2.0, rect.y() + (rect.height() - s.height()) / 2.0,
                      s.width(), s.height());
    }

    QString m_key;
    QByteArray m_svg;
};

} // namespace

QColor iconColour(IconTone tone)
{
    switch (tone) {
    case IconTone::Text:
        return theme::text();
    case IconTone::Primary:
        return theme::primary();
    case IconTone::Brand:
        return theme::brandBlue();
    case IconTone::OnPrimary:
        return theme::onPrimary();
    case IconTone::Danger:
        return theme::danger();
    case IconTone::Success:
        return theme::success();
    case IconTone::Faint:
        return theme::faintText();
    case IconTone::Action:
        return theme::actionText();
    case IconTone::Muted:
        break;
    }
    // Muted, and any value the switch does not name, falls through to the muted text colour.
    return theme::mutedText();
}

bool hasIcon(QAnyStringView name)
{
    return !drawing(name.toString()).isEmpty();
}

QIcon icon(QAnyStringView name, IconTone tone)
{
    const QString key = name.toString();
    QByteArray svg = drawing(key);
    if (svg.isEmpty()) {
        qWarning("no icon named %s", qPrintable(key));
        return QIcon();
    }
    const QColor colour = iconColour(tone);
    // Only this copy changes; the cached bytes keep the placeholder for other tones. Drawings
    // without that word keep their own colours.
    svg.replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
    // Putting the colour into the engine key keeps the pixmap cache entries for different tones of
    // one icon apart.
    return QIcon(new SvgIconEngine(key + QLatin1Char('/') + colour.name(QColor::HexRgb), svg));
}

QPixmap iconPixmap(QAnyStringView name, int size, const QWidget *widget, IconTone tone)
{
    // With no widget the scale is 1; with one, a 22-pixel request on a 2x screen yields a 44x44
    // device-pixel pixmap.
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    return icon(name, tone).pixmap(QSize(size, size), ratio);
}

QToolButton *iconButton(QWidget *parent, const QString &name, QAnyStringView icon, const QString &tip, int size,
                        IconTone tone)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(ui::icon(icon, tone));
    button->setIconSize(QSize(size, size));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    setRole(button, "icon");
    return button;
}

} // namespace ui
