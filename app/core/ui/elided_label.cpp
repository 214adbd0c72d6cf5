/*
 * Computes wrapped, line-limited text and shows it in a QLabel. wrapLines is the shared routine:
 * with one line it elides the whole text, and with more it uses QTextLayout and folds the
 * remainder into an elided last line. drawWrappedText paints that result, and ElidedLabel feeds it
 * the label's own width. The label keeps the full text in m_full and recomputes the shown text in
 * refresh() whenever the text, elide mode, limit or size changes, setting m_cut and the tooltip
 * from whether text was lost.
 */
#include "core/ui/elided_label.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace ui {

// A maxLines below one becomes one. The Ignored horizontal policy lets layouts shrink the label
// below its text width, which is what makes eliding happen.
ElidedLabel::ElidedLabel(int maxLines, QWidget *parent) : QLabel(parent), m_maxLines(std::max(1, maxLines))
{
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_full = text;
    refresh();
    updateGeometry();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elide = mode;
    refresh();
}

void ElidedLabel::setMaxLines(int maxLines)
{
    if (maxLines == m_maxLines)
        return;
    m_maxLines = maxLines;
    refresh();
    updateGeometry();
}

QStringList wrapLines(const QString &text, const QFont &font, int width, int maxLines, Qt::TextElideMode oneLineElide)
{
    const QFontMetrics fm(font);
    // A zero or negative width gives one empty line rather than an empty list.
    if (width <= 0)
        return {QString()};
    if (maxLines <= 1)
        return {fm.elidedText(QString(text).replace(u'\n', u' '), oneLineElide, width)};
    QStringList lines;
    QString flat = text;
    // QChar::LineSeparator makes QTextLayout break at the original newlines within a single
    // paragraph.
    flat.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // On the last allowed line, if text remains beyond it, everything from that line's start
        // is shown with whitespace collapsed and elided to the width. For example, with maxLines 2
        // and text needing four lines, the second line carries the rest, cut with an ellipsis.
        if (lines.size() == maxLines - 1 && line.textStart() + line.textLength() < flat.size()) {
            // The last line shown takes the rest of the text, cut with an ellipsis.
            lines.append(fm.elidedText(flat.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        lines.append(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

int drawWrappedText(QPainter *painter, const QRect &rect, const QString &text, int maxLines, Qt::Alignment align)
{
    const QFontMetrics fm(painter->font());
    const int spacing = fm.lineSpacing();
    // Keeps only the caller's horizontal alignment and centres each line vertically in its slot of
    // one line-spacing height.
    const int across = int(align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    int y = rect.top();
    for (const QString &line : wrapLines(text, painter->font(), rect.width(), maxLines)) {
        painter->drawText(QRect(rect.left(), y, rect.width(), spacing), across, line);
        y += spacing;
    }
    // Returns lines times line spacing: three lines at spacing 17 give 51.
    return y - rect.top();
}

QStringList ElidedLabel::linesFor(int width) const
{
    if (width <= 0)
        return {};
    return wrapLines(m_full, font(), width, m_maxLines, m_elide);
}

int ElidedLabel::heightForWidth(int width) const
{
    // The side margins come off the width before wrapping. At least one line is counted, so an
    // empty text still takes one line's height.
    const int lines =
        std::max<qsizetype>(1, linesFor(width - contentsMargins().left() - contentsMargins().right()).size());
    const QMargins m = contentsMargins();
    return lines * fontMetrics().lineSpacing() + m.top() + m.bottom();
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    // The preferred width is the text's one-line width, capped at 600, plus margins.
    const int w = std::min(fontMetrics().horizontalAdvance(m_full), 600) + m.left() + m.right();
    return QSize(w, heightForWidth(width() > 0 ? width() : w));
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    return QSize(40, fontMetrics().lineSpacing() + m.top() + m.bottom());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refresh();
}

void ElidedLabel::refresh()
{
    const QMargins m = contentsMargins();
    // Clamped to at least 1, so a label not yet laid out still gets an elided line instead of no
    // lines.
    const QStringList lines = linesFor(std::max(1, width() - m.left() - m.right()));
    const QString shown = lines.join(u'\n');
    QString flat = m_full;
    // Compared after simplified() so that whitespace dropped by wrapping and trimming does not
    // count as a cut; only lost text does.
    m_cut = shown.simplified() != flat.simplified();
    setText(shown);
    setToolTip(m_cut ? m_full : QString());
}

} // namespace ui
