#pragma once

// Function-key badges. They only label; the keys themselves are bound by the main shell.
//
//   row->addWidget(new ShortcutHint(shortcutKeyLabel(title)));          // "F5" key cap, or
//                                                                       // nothing for no label
//   grid->addWidget(new ShortcutCardHint(shortcutKeyLabel(title), card)); // badge pinned to the
//                                                                       // card's bottom right
//
// shortcutKeyLabels() is the fixed table from a card or tile title to its key label.

#include <QLabel>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// A small key-cap badge. Without a label it is hidden and takes no space.
class ShortcutHint : public QLabel {
    Q_OBJECT
public:
    explicit ShortcutHint(std::optional<QString> label = std::nullopt, QWidget *parent = nullptr);
    void setLabel(std::optional<QString> label);
    std::optional<QString> label() const { return m_label; }

private:
    std::optional<QString> m_label;
};

// The child with a ShortcutHint pinned 8 pixels from its right and 6 from its bottom edge, in 23
// extra pixels of space below it; a child with the property "keyBadgeInside" (OptionCard) takes
// the badge inside its own frame instead. The badge lets the pointer through to the child.
// Without a label the child is shown unchanged.
class ShortcutCardHint : public QWidget {
    Q_OBJECT
public:
    ShortcutCardHint(std::optional<QString> label, QWidget *child, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }
    ShortcutHint *hint() const { return m_hint; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeHint();
    QWidget *m_child;
    ShortcutHint *m_hint = nullptr;
};

// The title -> key label table, in order.
const QList<QPair<QString, QString>> &shortcutKeyLabels();
// The label of a title, or none when the title has no key.
std::optional<QString> shortcutKeyLabel(const QString &title);
