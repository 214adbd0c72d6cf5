/*
 * Keeps one name-to-builder table in a function-local static, created on first use. add() replaces
 * any earlier builder of the same name. build() gives a placeholder page and a debug line for an
 * unknown name or an empty builder. factory() captures extra and fills in the user id and firm on
 * each call.
 */
#include "core/ui/page_registry.h"

#include "core/ui/placeholder_page.h"
#include "core/util/debug_log.h"

#include <QHash>

namespace pages {
namespace {
QHash<QString, Builder> &registry()
{
    static QHash<QString, Builder> builders;
    return builders;
}
} // namespace

void add(const QString &name, Builder builder)
{
    registry().insert(name, std::move(builder));
}

bool contains(const QString &name)
{
    return registry().contains(name);
}

QStringList names()
{
    QStringList all = registry().keys();
    // Hash order is arbitrary; sorting gives a stable list.
    all.sort();
    return all;
}

QWidget *build(const QString &name, const Args &args)
{
    const auto found = registry().constFind(name);
    if (found != registry().constEnd() && *found)
        return (*found)(args);
    debug_log::line(QStringLiteral("PAGE NOT REGISTERED: ") + name);
    return new PlaceholderPage(name, {});
}

ScreenFactory factory(QString name, Args extra)
{
    return [name = std::move(name), extra = std::move(extra)](const QString &userId, const QString &lawFirm) {
        // Copied on each call; the given user id and firm override any set in extra.
        Args args = extra;
        args.userId = userId;
        args.lawFirm = lawFirm;
        return build(name, args);
    };
}

} // namespace pages
