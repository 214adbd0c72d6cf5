/*
 * Builds the application style sheet once from its resource, writing each @name as the theme's
 * colour for it, and sets it on the application. The other helpers set properties the sheet
 * selects on and repolish widgets that are already polished so the new look takes effect. They
 * also fill page backgrounds and switch widths between fixed and free.
 */
#include "core/ui/style.h"

#include "core/ui/theme.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QHash>
#include <QStyle>
#include <QWidget>

namespace ui {

QString applicationStyleSheet()
{
    // The static is built on the first call only, and its result is kept even when it is empty
    // because the resource could not be read.
    static const QString sheet = [] {
        QFile file(QStringLiteral(":/assets/style/kestova.qss"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QString text = QString::fromUtf8(file.readAll());
        QHash<QString, QString> values;
        for (const auto &[name, colour] : theme::named())
            values.insert(name, theme::sheetValue(colour));
        // One pass over the sheet: each @name (its letters, all of them) becomes its colour.
        QString out;
        out.reserve(text.size());
        qsizetype from = 0;
        bool warned = false;
        while (true) {
            const qsizetype at = text.indexOf(QLatin1Char('@'), from);
            if (at < 0) {
                out += QStringView(text).mid(from);
                break;
            }
            out += QStringView(text).mid(from, at - from);
            qsizetype end = at + 1;
            // A name is the ASCII letters after the @. In "@accent;" the name is "accent" and it
            // ends at the ";"; a digit also ends a name.
            while (end < text.size() && text[end].isLetter() && text[end].unicode() < 128)
                ++end;
            const QString name = text.mid(at + 1, end - at - 1);
            if (const auto value = values.constFind(name); value != values.constEnd()) {
                out += *value;
            } else {
                // Only the first unknown name is reported. Unknown names, and a lone @, are copied
                // through as written.
                if (!warned && !name.isEmpty())
                    qWarning("style sheet: no palette colour @%s", qPrintable(name));
                warned = warned || !name.isEmpty();
                out += QStringView(text).mid(at, end - at);
            }
            from = end;
        }
        return out;
    }();
    return sheet;
}

void applyApplicationStyle()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    // Nothing happens without a QApplication, or when a sheet is already set, so a second call or
    // a sheet set by a test is never replaced.
    if (!app || !app->styleSheet().isEmpty())
        return;
    // Colours a page sets on its palette (theme::greyPage()) reach the widgets inside it, as
    // they do without a style sheet.
    QApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    app->setStyleSheet(applicationStyleSheet());
}

void setRole(QWidget *widget, const char *role)
{
    setStyleProperty(widget, "role", QString::fromLatin1(role));
}

void setStyleProperty(QWidget *widget, const char *name, const QVariant &value)
{
    // An equal value returns early, which skips a needless repolish.
    if (widget->property(name) == value)
        return;
    widget->setProperty(name, value);
    // Only a polished widget needs unpolish and polish for the sheet's property selectors to apply
    // again; an unpolished one picks the value up when it is first polished.
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}

void fillBackground(QWidget *widget, const QColor &colour)
{
    // Without autoFillBackground the Window colour would not be painted behind the widget.
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    setRole(line, "divider");
    return line;
}

void setFixedWidthOrFree(QWidget *widget, int width)
{
    if (width > 0) {
        widget->setFixedWidth(width);
    } else {
        // Resetting both the minimum and the maximum undoes an earlier setFixedWidth.
        widget->setMinimumWidth(0);
        widget->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

} // namespace ui
