#include "core/office/xml_tags.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace office {
namespace {

bool xmlNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':' || (static_cast<unsigned char>(c) >= 0x80);
}

bool xmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Just after the ">" that ends a tag whose text goes on at `from`, skipping quoted values; -1
// when the text ends first.
qsizetype tagEnd(QByteArrayView xml, qsizetype from)
{
    char quote = 0;
    for (qsizetype i = from; i < xml.size(); ++i) {
        const char c = xml[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return -1;
}

// One attribute of a tag: [begin, end) from the white space before its name to after its
// closing quote, its name and its value.
struct XmlAttribute {
    qsizetype begin = 0;
    qsizetype end = 0;
    QByteArrayView name;
    QByteArrayView value;
};

// Calls `visit` with each attribute of the tag until it returns true; gives whether one did.
template <typename Visit> bool eachAttribute(QByteArrayView tag, Visit visit)
{
    const qsizetype n = tag.size();
    qsizetype i = tag.startsWith('<') ? 1 : 0;
    while (i < n && xmlNameChar(tag[i]))
        ++i;
    while (i < n) {
        const qsizetype begin = i;
        while (i < n && xmlSpace(tag[i]))
            ++i;
        const qsizetype nameStart = i;
        while (i < n && xmlNameChar(tag[i]))
            ++i;
        if (i == nameStart)
            return false; // "/>", ">" or something that is no attribute
        const QByteArrayView name = tag.sliced(nameStart, i - nameStart);
        while (i < n && xmlSpace(tag[i]))
            ++i;
        if (i >= n || tag[i] != '=')
            return false;
        ++i;
        while (i < n && xmlSpace(tag[i]))
            ++i;
        if (i >= n || (tag[i] != '"' && tag[i] != '\''))
            return false;
        const char quote = tag[i++];
        const qsizetype valueStart = i;
        while (i < n && tag[i] != quote)
            ++i;
        if (i >= n)
            return false;
        const XmlAttribute attribute{begin, i + 1, name, tag.sliced(valueStart, i - valueStart)};
        ++i;
        if (visit(attribute))
            return true;
    }
    return false;
}

// The first place at or after `from` where `opening` ("<" or "</") and the name stand with no
// further name character after them; gives that place and the index just after the name.
std::pair<qsizetype, qsizetype> findNamed(QByteArrayView xml, QByteArrayView opening, QByteArrayView name,
                                          qsizetype from)
{
    QByteArray needle = opening.toByteArray();
    needle += name;
    qsizetype at = std::max<qsizetype>(0, from);
    while ((at = xml.indexOf(needle, at)) >= 0) {
        const qsizetype next = at + needle.size();
        if (next < xml.size() && !xmlNameChar(xml[next]))
            return {at, next};
        at = next;
    }
    return {-1, -1};
}

} // namespace

XmlTag findTag(QByteArrayView xml, QByteArrayView name, qsizetype from)
{
    const auto [at, next] = findNamed(xml, "<", name, from);
    const qsizetype end = at < 0 ? -1 : tagEnd(xml, next);
    if (end < 0)
        return {};
    return {at, end, xml[end - 2] == '/'};
}

XmlTag findClosingTag(QByteArrayView xml, QByteArrayView name, qsizetype from)
{
    for (auto [at, next] = findNamed(xml, "</", name, from); at >= 0;
         std::tie(at, next) = findNamed(xml, "</", name, next)) {
        while (next < xml.size() && xmlSpace(xml[next]))
            ++next;
        if (next < xml.size() && xml[next] == '>')
            return {at, next + 1, false};
    }
    return {};
}

XmlTag elementAt(QByteArrayView xml, QByteArrayView name, const XmlTag &tag)
{
    if (!tag.found() || tag.empty)
        return tag;
    const XmlTag close = findClosingTag(xml, name, tag.end);
    if (!close.found())
        return {};
    return {tag.begin, close.end, false};
}

std::optional<QByteArray> attribute(QByteArrayView tag, QByteArrayView name)
{
    std::optional<QByteArray> value;
    eachAttribute(tag, [&](const XmlAttribute &a) {
        if (a.name != name)
            return false;
        value = a.value.toByteArray();
        return true;
    });
    return value;
}

QByteArray withoutAttribute(QByteArrayView tag, QByteArrayView name)
{
    QByteArray out = tag.toByteArray();
    qsizetype begin = -1, end = -1;
    eachAttribute(tag, [&](const XmlAttribute &a) {
        if (a.name != name)
            return false;
        begin = a.begin;
        end = a.end;
        return true;
    });
    if (begin >= 0)
        out.remove(begin, end - begin);
    return out;
}

int removeEmptyElements(QByteArray &xml, QByteArrayView name)
{
    int removed = 0;
    qsizetype from = 0;
    while (true) {
        const XmlTag tag = findTag(xml, name, from);
        if (!tag.found())
            return removed;
        if (tag.empty) {
            xml.remove(tag.begin, tag.end - tag.begin);
            ++removed;
            from = tag.begin;
        } else {
            from = tag.end;
        }
    }
}

} // namespace office
