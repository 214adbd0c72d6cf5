/*
 * WrapLabel draws its own text through a QTextLayout that layoutFor builds and keeps in mutable
 * fields until the text, font, horizontal alignment or width changes. heightForWidth, paintEvent,
 * cursorAt, linesAt and selectAll all go through that one cached layout. The selection is a pair
 * of character positions, anchor and cursor, set by the mouse, key and menu handlers and painted
 * as a format range; a new text drops it the next time the text is laid out. WrapButton lays an
 * icon label and a WrapLabel side by side over a push button, takes its size hints from that
 * layout and paints only the button's frame.
 */
#include "core/ui/wrap_label.h"

#include "core/ui/button_text.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The widest a label asks to be: about eighty characters, as a word-wrapped QLabel.
constexpr int kPreferredCharacters = 80;
// The narrowest a label needs to be without breaking a word: its longest word, but never more
// than about twelve characters (a longer word is broken where the line ends).
constexpr int kMinimumCharacters = 12;

// Rounds the advance up and adds a pixel, so a width built from it fits the text whole: an advance
// of 57.2 gives 59.
int ceilAdvance(const QFontMetricsF &metrics, QStringView text)
{
    return int(std::ceil(metrics.horizontalAdvance(text.toString()))) + 1;
}

} // namespace

WrapLabel::WrapLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    // Plain text is never read as markup, so the layout's positions are the positions in text().
    setTextFormat(Qt::PlainText);
    // The size policy asks the layouts for heightForWidth; the lines themselves are drawn here.
    setWordWrap(true);
    setText(text);
}

WrapLabel::~WrapLabel() = default;

void WrapLabel::setSelectable(bool selectable, bool byKeyboard)
{
    m_selectable = selectable;
    // As a selectable QLabel: the focus by a click (for Ctrl+C), by Tab only when asked.
    setFocusPolicy(!selectable ? Qt::NoFocus : byKeyboard ? Qt::StrongFocus : Qt::ClickFocus);
    if (selectable)
        setCursor(Qt::IBeamCursor);
    else
        unsetCursor();
    clearSelection();
}

QString WrapLabel::selectedText() const
{
    const QString shown = text();
    if (shown != m_laidText)
        return QString(); // selected in a text that has since been replaced
    // Both ends are clamped to the text's length, so the pair never reads past the end of the
    // text.
    const int from = std::clamp(std::min(m_anchor, m_cursor), 0, int(shown.size()));
    const int to = std::clamp(std::max(m_anchor, m_cursor), 0, int(shown.size()));
    return shown.mid(from, to - from);
}

void WrapLabel::selectAll()
{
    // Laying out first lets a text changed since the last layout drop its old selection now;
    // otherwise the next layoutFor would wipe the new selection.
    layoutFor(std::max(1, width() - textMargins().left() - textMargins().right()));
    m_anchor = 0;
    m_cursor = int(text().size());
    update();
}

void WrapLabel::clearSelection()
{
    if (m_anchor == m_cursor)
        return;
    m_anchor = m_cursor = 0;
    update();
}

QStringList WrapLabel::linesAt(int width) const
{
    const QMargins m = textMargins();
    // The label's width, less the margins, is the width of the text itself, which is what
    // layoutFor takes.
    const QTextLayout &layout = layoutFor(width - m.left() - m.right());
    QStringList lines;
    const QString shown = text();
    for (int i = 0; i < layout.lineCount(); ++i)
        lines << shown.mid(layout.lineAt(i).textStart(), layout.lineAt(i).textLength());
    return lines;
}

QMargins WrapLabel::textMargins() const
{
    // A negative margin() counts as zero; the result is the contents margins plus margin() on
    // every side.
    const int extra = std::max(0, margin());
    return contentsMargins() + QMargins(extra, extra, extra, extra);
}

const QTextLayout &WrapLabel::layoutFor(int textWidth) const
{
    textWidth = std::max(1, textWidth);
    const QString shown = text();
    const QFont font = this->font();
    const Qt::Alignment align = alignment() & Qt::AlignHorizontal_Mask;
    // The cached layout is reused only when the width, font, horizontal alignment and text all
    // match the last layout.
    if (m_layout && m_laidWidth == textWidth && m_laidFont == font && m_layout->textOption().alignment() == align &&
        m_laidText == shown)
        return *m_layout;
    if (m_laidText != shown) {
        // A new text: what was selected in the old one goes.
        m_anchor = m_cursor = 0;
        m_selecting = false;
    }
    // A line break of the text is a line separator to the layout (one character for one, so
    // the layout's positions are the text's).
    QString laid = shown;
    laid.replace(u'\n', QChar::LineSeparator);
    m_layout = std::make_unique<QTextLayout>(laid, font);
    QTextOption option(align);
    // Lines break at word boundaries, and inside a word only when that word alone is wider than
    // the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    const qreal leading = QFontMetricsF(font).leading();
    qreal y = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(textWidth);
        // Leading goes between lines only, never below zero: two 16-pixel lines with a leading of
        // 1 give a height of 33.
        if (line.lineNumber() > 0)
            y += std::max<qreal>(0, leading);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    m_layout->endLayout();
    m_laidText = shown;
    m_laidFont = font;
    m_laidWidth = textWidth;
    m_laidHeight = int(std::ceil(y));
    return *m_layout;
}

int WrapLabel::heightForWidth(int width) const
{
    const QMargins m = textMargins();
    // Each call with a new width rebuilds the cached layout at that width.
    layoutFor(width - m.left() - m.right());
    return m_laidHeight + m.top() + m.bottom();
}

QSize WrapLabel::sizeHint() const
{
    const QMargins m = textMargins();
    const QFontMetricsF metrics(font());
    int natural = 0;
    // The natural width is that of the widest paragraph set on one line.
    for (QStringView paragraph : QStringView(text()).split(u'\n'))
        natural = std::max(natural, ceilAdvance(metrics, paragraph));
    // The preferred width is capped at 80 average characters: with an average of 7 pixels, a
    // 900-pixel paragraph asks for 560.
    const int preferred = std::min(natural, QFontMetrics(font()).averageCharWidth() * kPreferredCharacters);
    const int w = std::max(1, preferred) + m.left() + m.right();
    return QSize(w, heightForWidth(w));
}

QSize WrapLabel::minimumSizeHint() const
{
    const QMargins m = textMargins();
    const QFontMetricsF metrics(font());
    const int cap = QFontMetrics(font()).averageCharWidth() * kMinimumCharacters;
    int longest = 0;
    const QString shown = text();
    qsizetype start = 0;
    // The scan stops as soon as a word reaches the cap, since no longer word could raise the
    // result.
    for (qsizetype i = 0; i <= shown.size() && longest < cap; ++i) {
        if (i == shown.size() || shown.at(i).isSpace()) {
            if (i > start)
                longest = std::max(longest, ceilAdvance(metrics, QStringView(shown).mid(start, i - start)));
            start = i + 1;
        }
    }
    // The minimum height is a single line of the font.
    return QSize(std::min(longest, cap) + m.left() + m.right(),
                 int(std::ceil(metrics.height())) + m.top() + m.bottom());
}

QPointF WrapLabel::textOrigin() const
{
    const QRect box = rect().marginsRemoved(textMargins());
    const Qt::Alignment v = alignment() & Qt::AlignVertical_Mask;
    int top = box.top();
    // QRect::bottom() is the last row inside the box, so bottom() + 1 is the box's lower edge.
    if (v & Qt::AlignBottom)
        top = box.bottom() + 1 - m_laidHeight;
    else if (!(v & Qt::AlignTop))
        top = box.top() + (box.height() - m_laidHeight) / 2;
    // A label shorter than its text shows its first lines.
    return QPointF(box.left(), std::max(box.top(), top));
}

void WrapLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The QFrame frame is drawn first, as QLabel draws it.
    drawFrame(&painter);
    const QRect box = rect().marginsRemoved(textMargins());
    // The layout width here is the label's width less textMargins(), the same width heightForWidth
    // passes for that width, so the cached layout is reused.
    const QTextLayout &layout = layoutFor(box.width());
    QList<QTextLayout::FormatRange> selections;
    const int from = std::min(m_anchor, m_cursor);
    const int to = std::max(m_anchor, m_cursor);
    if (to > from) {
        QTextLayout::FormatRange selected;
        selected.start = from;
        selected.length = to - from;
        selected.format.setBackground(palette().brush(QPalette::Highlight));
        selected.format.setForeground(palette().brush(QPalette::HighlightedText));
        selections << selected;
    }
    // The foreground role gives the pen colour, so a WrapButton's ButtonText role colours its
    // label.
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, textOrigin(), selections);
}

int WrapLabel::cursorAt(const QPoint &pos) const
{
    const QRect box = rect().marginsRemoved(textMargins());
    const QTextLayout &layout = layoutFor(box.width());
    const QPointF at = QPointF(pos) - textOrigin();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // A point below the last line falls in the last line, and a point above the first in the
        // first.
        if (at.y() < line.y() + line.height() || i == layout.lineCount() - 1)
            return line.xToCursor(at.x());
    }
    // Reached only when the layout has no lines.
    return 0;
}

void WrapLabel::copySelection(bool toClipboard) const
{
    const QString selected = selectedText();
    if (selected.isEmpty())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Copy and the menu send the text to the clipboard; a mouse selection sends it to the
    // selection clipboard, on platforms that have one.
    if (toClipboard)
        clipboard->setText(selected);
    else if (clipboard->supportsSelection())
        clipboard->setText(selected, QClipboard::Selection);
}

bool WrapLabel::event(QEvent *event)
{
    // Accepting the override sends Ctrl+C and Ctrl+A to keyPressEvent here, ahead of any window
    // shortcut for the same keys.
    if (m_selectable && event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    return QLabel::event(event);
}

void WrapLabel::mousePressEvent(QMouseEvent *event)
{
    if (!m_selectable || event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    // A press puts both ends at the same place, an empty selection; dragging then moves only the
    // cursor end.
    m_anchor = m_cursor = cursorAt(event->position().toPoint());
    m_selecting = true;
    update();
    event->accept();
}

void WrapLabel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    m_cursor = cursorAt(event->position().toPoint());
    update();
    event->accept();
}

void WrapLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_selecting) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    m_selecting = false;
    copySelection(false);
    event->accept();
}

void WrapLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_selectable || event->button() != Qt::LeftButton) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    // The word under the pointer.
    const QString shown = text();
    const int at = cursorAt(event->position().toPoint());
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, shown);
    words.setPosition(at);
    int start = at;
    // If the position is not the start of a word, the start moves back to the previous boundary.
    // In "hello world", a click at 2 selects 0 to 5; a click at 6 selects 6 to 11.
    if (!words.isAtBoundary() || !(words.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
        start = int(words.toPreviousBoundary());
    words.setPosition(at);
    int end = int(words.toNextBoundary());
    // A boundary search that finds nothing gives -1, so the start falls back to 0 and the end to
    // the text's end.
    m_anchor = std::max(0, start);
    m_cursor = end < 0 ? int(shown.size()) : end;
    m_selecting = false;
    copySelection(false);
    update();
    event->accept();
}

void WrapLabel::keyPressEvent(QKeyEvent *event)
{
    if (m_selectable && event->matches(QKeySequence::Copy)) {
        copySelection(true);
        event->accept();
        return;
    }
    if (m_selectable && event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void WrapLabel::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_selectable) {
        QLabel::contextMenuEvent(event);
        return;
    }
    // WA_DeleteOnClose frees the menu once it closes; popup() shows it without waiting.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("wrapLabelMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(QStringLiteral("Copy"), this, [this] { copySelection(true); });
    // Copy is offered but disabled while nothing is selected.
    copy->setEnabled(!selectedText().isEmpty());
    menu->addAction(QStringLiteral("Select All"), this, &WrapLabel::selectAll);
    menu->popup(event->globalPos());
    event->accept();
}

void WrapLabel::focusInEvent(QFocusEvent *event)
{
    // Reached from the keyboard: the text shows selected, ready for Ctrl+C.
    if (m_selectable && (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason))
        selectAll();
    QLabel::focusInEvent(event);
}

void WrapLabel::focusOutEvent(QFocusEvent *event)
{
    // As a selectable QLabel: the selection goes with the focus (not to the label's own menu).
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        clearSelection();
    QLabel::focusOutEvent(event);
}

WrapButton::WrapButton(const QIcon &icon, const QString &text, QWidget *parent)
    : QPushButton(icon, buttonText(text), parent)
{
    // Narrower than its label on one line when it must be (a push button never is): the label
    // takes more lines, the button grows taller.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width in the button's policy lets layouts ask its height at a given width, so a
    // narrow button grows taller.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The icon and the label are parts of their own, laid out as the button's content.
    auto *row = new QHBoxLayout(this);
    // The horizontal margins follow the style's button margin; the vertical ones are 4 pixels.
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this);
    row->setContentsMargins(margin, 4, margin, 4);
    row->setSpacing(6);
    m_icon = new QLabel(this);
    // Both child widgets let mouse events through, so clicks reach the button itself.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon->setPixmap(icon.pixmap(iconSize(), devicePixelRatioF()));
    // A null icon hides its label, and the layout then leaves out both the icon and its spacing.
    m_icon->setVisible(!icon.isNull());
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_label = new WrapLabel(text, this);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setForegroundRole(QPalette::ButtonText);
    row->addWidget(m_label, 1);
}

void WrapButton::setLabel(const QString &text)
{
    // Both must change: text() holds the buttonText form, while the child label draws the text as
    // given.
    setText(buttonText(text));
    m_label->setText(text);
}

QSize WrapButton::sizeHint() const
{
    // Sizes come from the row layout (margins, icon and wrapped label), not from QPushButton's own
    // text measure.
    return layout()->totalSizeHint();
}

QSize WrapButton::minimumSizeHint() const
{
    return layout()->totalMinimumSize();
}

void WrapButton::paintEvent(QPaintEvent *)
{
    // The button's frame and background as its style draws them; the parts draw the rest.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are cleared so the style draws only the frame and background, under the child
    // widgets.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
}

} // namespace ui
