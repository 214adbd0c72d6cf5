#include "core/ui/style.h"

#include "core/ui/theme.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QRegularExpression>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace ui {

QString applicationStyleSheet()
{
    static const QString sheet = [] {
        QFile file(QStringLiteral(":/assets/style/kestova.qss"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        QString text = QString::fromUtf8(file.readAll());
        // Longest names first, so that @primaryContainer is not read as @primary + "Container".
        QList<QPair<QString, QColor>> colours = theme::named();
        std::sort(colours.begin(), colours.end(),
                  [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
        for (const auto &[name, colour] : colours)
            text.replace(QLatin1Char('@') + name, theme::sheetValue(colour));
        static const QRegularExpression unknown(QStringLiteral("@[A-Za-z]+"));
        if (const auto match = unknown.match(text); match.hasMatch())
            qWarning("style sheet: no palette colour %s", qPrintable(match.captured()));
        return text;
    }();
    return sheet;
}

void applyApplicationStyle()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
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
    if (widget->property(name) == value)
        return;
    widget->setProperty(name, value);
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    }
}

void fillBackground(QWidget *widget, const QColor &colour)
{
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
        widget->setMinimumWidth(0);
        widget->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

} // namespace ui
