#pragma once

// The colours of printed documents: ink on white paper. Screens take theirs from the UI palette
// (core/ui/theme.h); documents keep their own, since they are read on paper and by auditors.

#include <QColor>

namespace pdf::ink {
inline QColor text()
{
    return QColor(Qt::black);
}
inline QColor paper()
{
    return QColor(Qt::white);
}
// The light grey of table borders on plain documents (the posting document's grid).
inline QColor grid()
{
    return QColor(189, 189, 189);
}
// The dark grey of page footers ("Page 2 of 5" on the statement of account).
inline QColor footer()
{
    return QColor(97, 97, 97);
}
// The dark blue-grey of a table's heading row (white text on it), and the near-black blue-grey
// of a register's key column (the client register).
inline QColor slate()
{
    return QColor(55, 71, 79);
}
inline QColor slateText()
{
    return QColor(38, 50, 56);
}
// The light grey of every other body row, and the grey of page footers and their rules.
inline QColor stripe()
{
    return QColor(245, 245, 245);
}
inline QColor footnote()
{
    return QColor(117, 117, 117);
}
} // namespace pdf::ink
