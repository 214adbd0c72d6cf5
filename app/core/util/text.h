#pragma once

// Small text helpers for code built without implicit conversions from char*.

#include <QString>
#include <QStringList>
#include <initializer_list>

namespace text {

// A list of plain ASCII words: text::words({"date", "amount"}).
inline QStringList words(std::initializer_list<const char *> items)
{
    QStringList out;
    out.reserve(qsizetype(items.size()));
    for (const char *item : items)
        out.append(QString::fromLatin1(item));
    return out;
}

} // namespace text
