/*
 * Keeps custom fee descriptions as a JSON array of strings under one preferences key: stored reads
 * it, withStored appends its texts after a screen's standard list, and add puts a new trimmed text
 * into the screen's list and at the end of the stored array.
 */
#include "fees/services/fee_descriptions.h"

#include "core/prefs/preferences.h"

namespace fee_descriptions {

QString key()
{
    return QStringLiteral("fees_screen_custom_descriptions");
}

QStringList stored(const Preferences *store)
{
    QStringList out;
    if (!store)
        return out;
    const ordered_json value = store->value(key());
    if (!value.is_array())
        return out;
    // Items that are not strings are skipped, so ["Court fee", 5] reads as one text.
    for (const ordered_json &item : value)
        if (item.is_string())
            out.append(json::qstr(item.get<std::string>()));
    return out;
}

QStringList withStored(QStringList list, const Preferences *store)
{
    for (const QString &text : stored(store)) {
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty() && !list.contains(trimmed))
            list.append(trimmed);
    }
    return list;
}

bool add(QStringList &list, const QString &text, Preferences *store)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || list.contains(trimmed))
        return false;
    list.append(trimmed);
    if (store) {
        // The store is read again here so that texts saved since the list was built stay in the
        // rewritten array.
        QStringList saved = stored(store);
        if (!saved.contains(trimmed)) {
            saved.append(trimmed);
            ordered_json value = ordered_json::array();
            for (const QString &s : saved)
                value.push_back(json::fromQString(s));
            store->setValue(key(), value);
        }
    }
    return true;
}

} // namespace fee_descriptions
