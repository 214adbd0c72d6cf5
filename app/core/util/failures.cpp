#include "core/util/failures.h"

namespace failures {

QString displayText(const std::exception &e)
{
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
