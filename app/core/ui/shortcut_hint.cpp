/*
 * Shows which function key opens a page. ShortcutHint is a fixed-size label that hides itself and
 * gives up its layout space when it has no text. ShortcutCardHint stacks a child widget and pins a
 * hint badge in its bottom-right corner, placing it again on each resize. The badge either sits
 * over the child's own frame or gets 23 pixels of its own below it. shortcutKeyLabels holds the
 * title-to-key table and shortcutKeyLabel looks a title up in it.
 */
#include "core/ui/shortcut_hint.h"

#include <QVBoxLayout>

ShortcutHint::ShortcutHint(std::optional<QString> label, QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("shortcutHint"));
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLabel(std::move(label));
}

void ShortcutHint::setLabel(std::optional<QString> label)
{
    // An empty string counts as no label, so the hint is hidden rather than shown as an empty
    // badge.
    if (label && label->isEmpty())
        label.reset();
    m_label = std::move(label);
    setText(m_label.value_or(QString()));
    setVisible(m_label.has_value());
    // Hidden, it takes no space in a layout; keep that also before the parent is shown.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(false);
    setSizePolicy(policy);
}

ShortcutCardHint::ShortcutCardHint(std::optional<QString> label, QWidget *child, QWidget *parent)
    : QWidget(parent), m_child(child)
{
    setObjectName(QStringLiteral("shortcutCardHint"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
    // Without a non-empty label the child is laid out alone and m_hint stays null, which makes
    // placeHint do nothing.
    if (label && !label->isEmpty()) {
        setSizePolicy(QSizePolicy::Expanding, child->sizePolicy().verticalPolicy());
        // A card keeps the badge inside its own frame, so cards in one row stay of one height;
        // below anything else the badge gets 23 pixels of its own.
        if (!child->property("keyBadgeInside").toBool())
            layout->addSpacing(23);
        m_hint = new ShortcutHint(label, this);
        // The badge lets clicks through to the card underneath it.
        m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_hint->setProperty("pinned", true); // no gap to its left
        // raise keeps the badge above the child, which was added to the layout first and would
        // otherwise paint over it.
        m_hint->raise();
        placeHint();
    }
}

void ShortcutCardHint::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeHint();
}

void ShortcutCardHint::placeHint()
{
    if (!m_hint)
        return;
    // adjustSize comes first so the position uses the width of the current text; the badge sits 8
    // pixels from the right edge and 6 from the bottom.
    m_hint->adjustSize();
    m_hint->move(width() - m_hint->width() - 8, height() - m_hint->height() - 6);
    m_hint->raise();
}

const QList<QPair<QString, QString>> &shortcutKeyLabels()
{
    // Both cashbook titles map to F5; the lookup compares titles exactly, so each still finds its
    // key.
    static const QList<QPair<QString, QString>> table = {
        {QStringLiteral("Trust Balances"), QStringLiteral("F2")},
        {QStringLiteral("Account Enquiry"), QStringLiteral("F3")},
        {QStringLiteral("Clients"), QStringLiteral("F4")},
        {QStringLiteral("Trust Cashbook"), QStringLiteral("F5")},
        {QStringLiteral("Trust Cashbook Report"), QStringLiteral("F5")},
        {QStringLiteral("Business Cashbook"), QStringLiteral("F6")},
        {QStringLiteral("Trust Receipts"), QStringLiteral("F7")},
        {QStringLiteral("Trust Cheques"), QStringLiteral("F8")},
        {QStringLiteral("Business Receipts"), QStringLiteral("F9")},
        {QStringLiteral("Business Cheques"), QStringLiteral("F10")},
        {QStringLiteral("All Postings"), QStringLiteral("F11")},
        {QStringLiteral("Diary"), QStringLiteral("F12")},
    };
    return table;
}

std::optional<QString> shortcutKeyLabel(const QString &title)
{
    // The match is exact and case-sensitive; the first matching title wins, and an unknown title
    // yields nullopt.
    for (const auto &row : shortcutKeyLabels())
        if (row.first == title)
            return row.second;
    return std::nullopt;
}
