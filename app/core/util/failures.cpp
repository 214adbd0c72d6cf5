/*
 * Builds display texts for failures: a timeout's limit written as hours, minutes, seconds and
 * microseconds, the text for any caught exception, and a text with one leading "Exception: "
 * removed.
 */
#include "core/util/failures.h"

namespace failures {

QString TimeLimitExceeded::displayText() const
{
    return QStringLiteral("TimeoutException after ") + durationText(m_limit) + QStringLiteral(": ") + message();
}

QString TimeLimitExceeded::durationText(std::chrono::milliseconds duration)
{
    // The magnitude is formatted and the sign is put in front, so -1500 ms gives
    // "-0:00:01.500000".
    const qint64 ms = duration.count() < 0 ? -duration.count() : duration.count();
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1%2:%3:%4.%5")
        .arg(duration.count() < 0 ? QStringLiteral("-") : QString())
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg((ms % 1000) * 1000, 6, 10, QLatin1Char('0'));
}

QString displayText(const std::exception &e)
{
    // AppError subclasses give their own text; any other std::exception gets the "Exception: "
    // form of its what().
    if (auto *app = dynamic_cast<const AppError *>(&e))
        return app->displayText();
    return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
}

QString withoutExceptionPrefix(const QString &text)
{
    static const QString prefix = QStringLiteral("Exception: ");
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}

} // namespace failures
