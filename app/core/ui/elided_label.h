#pragma once

// ui::ElidedLabel: a text wrapped at word boundaries and cut after at most `maxLines` lines,
// the last one ending in an ellipsis when text is left over. The full text is its tooltip while
// it is cut. Styled like a QLabel (font, colour and role from the style sheet).
//
//   auto *error = new ui::ElidedLabel(3, card);   // an error text of at most three lines
//   error->setText(failureText);

#include <QLabel>

class QPainter;

namespace ui {

// The text wrapped at word boundaries (inside a word when one is wider than the line) to at
// most maxLines lines of the width, the last line cut with an ellipsis when text is left over.
// One line: the text on one line, cut with an ellipsis (at its end, or where `oneLineElide`
// says: in the middle keeps the end of an account number in view).
QStringList wrapLines(const QString &text, const QFont &font, int width, int maxLines,
                      Qt::TextElideMode oneLineElide = Qt::ElideRight);

// Paints the text as wrapLines gives it in the painter's font (the way a painted card shows a
// text that may be long): at most maxLines lines of the rect's width, from the rect's top, one
// line-spacing apart, each placed across as `align` says. Returns the height the lines take.
int drawWrappedText(QPainter *painter, const QRect &rect, const QString &text, int maxLines,
                    Qt::Alignment align = Qt::AlignLeft);

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(int maxLines = 1, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_full; }
    // Where a one-line label is cut (the end by default).
    void setElideMode(Qt::TextElideMode mode);
    int maxLines() const { return m_maxLines; }
    // A new limit (a status line that may take more lines in a taller window).
    void setMaxLines(int maxLines);
    // The lines shown at that width (the last one elided when cut).
    QStringList linesFor(int width) const;
    bool isCut() const { return m_cut; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    QString m_full;
    int m_maxLines;
    Qt::TextElideMode m_elide = Qt::ElideRight;
    bool m_cut = false;
};

} // namespace ui
