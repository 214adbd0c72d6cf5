#include "core/util/file_names.h"

#include <initializer_list>

namespace file_names {
namespace {

constexpr qsizetype kLongestName = 150;
constexpr qsizetype kLongestExtension = 16;

bool refused(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F)
        return true;
    if (QStringView(u"/\\:*?\"<>|").contains(c))
        return true;
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

// Whether Windows takes the name before its first dot for a device: CON, PRN, AUX, NUL, CONIN$,
// CONOUT$, or COM and LPT followed by one digit 0-9 or a superscript 1, 2 or 3; in any case, and
// with blanks after it (Windows drops them: "CON .pdf" is the console too).
bool reservedDevice(QStringView base)
{
    while (!base.isEmpty() && base.back().isSpace())
        base.chop(1);
    for (const char16_t *name : {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"})
        if (base.compare(QStringView(name), Qt::CaseInsensitive) == 0)
            return true;
    if (base.size() != 4 ||
        !(base.startsWith(u"COM", Qt::CaseInsensitive) || base.startsWith(u"LPT", Qt::CaseInsensitive)))
        return false;
    const QChar port = base.at(3);
    return (port >= u'0' && port <= u'9') || port == u'\u00B9' || port == u'\u00B2' || port == u'\u00B3';
}

bool trimmable(QChar c)
{
    return c == u'.' || c.isSpace();
}

} // namespace

QString safe(QStringView input, const QString &fallback)
{
    // Dots and blanks at either end go first, so that ".." leaves nothing rather than "_".
    QStringView name = input;
    while (!name.isEmpty() && trimmable(name.front()))
        name = name.mid(1);
    while (!name.isEmpty() && trimmable(name.back()))
        name.chop(1);
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // A surrogate pair is one character: kept whole, or replaced once when unpaired.
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(name.at(++i));
            continue;
        }
        if (c == u'.' && i + 1 < name.size() && name.at(i + 1) == u'.') {
            // A run of dots ("..") is never part of a name offered: it becomes one "_".
            while (i + 1 < name.size() && name.at(i + 1) == u'.')
                ++i;
            out.append(u'_');
            continue;
        }
        out.append(refused(c) || c.isSurrogate() ? QChar(u'_') : c);
    }
    qsizetype start = 0;
    qsizetype end = out.size();
    while (start < end && trimmable(out.at(start)))
        ++start;
    while (end > start && trimmable(out.at(end - 1)))
        --end;
    out = out.mid(start, end - start);
    if (out.isEmpty())
        return fallback;
    if (out.size() > kLongestName) {
        const qsizetype dot = out.lastIndexOf(u'.');
        const QString extension = dot > 0 && out.size() - dot <= kLongestExtension ? out.mid(dot) : QString();
        QString base = out.left(kLongestName - extension.size());
        if (!base.isEmpty() && base.back().isHighSurrogate())
            base.chop(1);
        while (!base.isEmpty() && trimmable(base.back()))
            base.chop(1);
        out = base + extension;
    }
    const qsizetype dot = out.indexOf(u'.');
    if (reservedDevice(dot < 0 ? QStringView(out) : QStringView(out).left(dot)))
        out.prepend(u'_');
    return out;
}

} // namespace file_names
