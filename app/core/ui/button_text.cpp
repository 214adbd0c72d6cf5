/*
 * Doubles each "&" so Qt shows it literally, taking no shortcut.
 */
#include "core/ui/button_text.h"

namespace ui {

QString buttonText(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    return escaped;
}

} // namespace ui
