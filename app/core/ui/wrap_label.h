#pragma once

// ui::WrapLabel: the label for text that is data (a name, a title, an address, a server's
// message). Its text wraps at word boundaries, and inside a word when the word is wider than the
// line (a pasted link, an e-mail address, a reference without spaces), so a label never needs
// more width than a short word and never pushes its card, its page or the window wider. Every
// character shows: text() stays the text as given (nothing is inserted to break it), and a
// selectable label copies exactly the characters selected. Styled like a QLabel (role, font,
// colour and alignment as the style sheet and setAlignment give them).
//
//   auto *value = new ui::WrapLabel(entry.title, card);
//   value->setSelectable(true);   // mouse selection, Ctrl+C, Ctrl+A and a Copy menu
//
// ui::WrapButton: a push button whose label is data (an account number that opens its account):
// the label wraps as a WrapLabel's, so the button shows it whole at any width. text() is the
// label as any button of the kit holds it (ui::buttonText: an "&" doubled, so that it is no
// shortcut); change it with setLabel (QPushButton::setText alone leaves the shown label as it was).

#include <QLabel>
#include <QPushButton>
#include <memory>

class QTextLayout;

namespace ui {

class WrapLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrapLabel(const QString &text = QString(), QWidget *parent = nullptr);
    explicit WrapLabel(QWidget *parent) : WrapLabel(QString(), parent) {}
    ~WrapLabel() override;

    // Text selection with the mouse (a double click takes a word), Ctrl+C and Ctrl+A, and a menu
    // with Copy and Select All; the label takes the focus when clicked. byKeyboard makes it a Tab
    // stop too: reached with Tab it shows its whole text selected, for Ctrl+C. Off by default.
    void setSelectable(bool selectable, bool byKeyboard = false);
    bool isSelectable() const { return m_selectable; }
    // The characters selected, exactly as they stand in text() (empty: none).
    QString selectedText() const;
    void selectAll();
    void clearSelection();

    // The text of each line at that width of the label, as drawn (tests).
    QStringList linesAt(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The text laid out in lines of that width (the text's own width, margins excluded); kept
    // until the text, the font or the width changes.
    const QTextLayout &layoutFor(int textWidth) const;
    QMargins textMargins() const;
    // Where the first line starts in the label, at the label's present size (once laid out).
    QPointF textOrigin() const;
    int cursorAt(const QPoint &pos) const;
    void copySelection(bool toClipboard) const;

    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable QString m_laidText;
    mutable QFont m_laidFont;
    mutable int m_laidWidth = -1;
    mutable int m_laidHeight = 0;
    bool m_selectable = false;
    // The selection, from the anchor to the cursor (none when equal); a new text drops it.
    mutable bool m_selecting = false;
    mutable int m_anchor = 0;
    mutable int m_cursor = 0;
};

class WrapButton : public QPushButton {
    Q_OBJECT
public:
    WrapButton(const QIcon &icon, const QString &text, QWidget *parent = nullptr);

    void setLabel(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_icon;
    WrapLabel *m_label;
};

} // namespace ui
