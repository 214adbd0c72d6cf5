#pragma once

// Finding and editing tags in the XML text of Word and Excel parts (worksheets, workbook,
// document bodies), for the edits made as text on a package another writer produced: inserting
// an element before another, replacing or dropping one, reading an attribute. Tags are found by
// their exact qualified name ("sheet" never finds "sheets" or "sheetPr"), and a ">" or "/>"
// inside a quoted attribute value never ends a tag. The text is UTF-8 bytes; names and the
// markup sought are ASCII, which never occurs inside a multi-byte character.
//
//   QByteArray xml = zip.read(QStringLiteral("xl/workbook.xml"));
//   office::removeEmptyElements(xml, "calcPr");                      // every <calcPr .../>
//   for (office::XmlTag tag = office::findTag(xml, "sheet"); tag.found();
//        tag = office::findTag(xml, "sheet", tag.end)) {
//       const QByteArray name = office::attribute(tag.text(xml), "name").value_or(QByteArray());
//   }
//   const office::XmlTag end = office::findClosingTag(xml, "workbook");
//   xml.insert(end.begin, "<calcPr fullCalcOnLoad=\"1\"/>");
//
// Attribute values are given as written (entities not decoded), which is what a caller copying
// them into other markup wants.

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace office {

// A tag's place in the text: [begin, end) from its "<" to just after its ">".
struct XmlTag {
    qsizetype begin = -1;
    qsizetype end = -1;
    bool empty = false; // an empty-element tag, "<x .../>"

    bool found() const { return begin >= 0; }
    QByteArrayView text(QByteArrayView xml) const { return xml.sliced(begin, end - begin); }
};

// The first start tag or empty-element tag of the element `name` at or after `from`.
XmlTag findTag(QByteArrayView xml, QByteArrayView name, qsizetype from = 0);
// The first end tag "</name>" (optionally with white space before ">") at or after `from`.
XmlTag findClosingTag(QByteArrayView xml, QByteArrayView name, qsizetype from = 0);
// The whole element that starts with `tag`: up to its first "</name>" after it, or the tag
// alone when it is an empty-element tag. Not found when a start tag has no end tag.
XmlTag elementAt(QByteArrayView xml, QByteArrayView name, const XmlTag &tag);

// The value of the attribute `name` ("r", "r:id") in a tag's text, as written; none when the tag
// has no such attribute.
std::optional<QByteArray> attribute(QByteArrayView tag, QByteArrayView name);
// The tag's text without the attribute `name` (unchanged when it has none).
QByteArray withoutAttribute(QByteArrayView tag, QByteArrayView name);

// Removes every empty-element tag "<name .../>" of the element; gives how many were removed.
int removeEmptyElements(QByteArray &xml, QByteArrayView name);

} // namespace office
