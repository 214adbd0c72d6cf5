/*
 * Builds a paging row from a Form and three caller-supplied numbers: arrow buttons, up to three
 * labels and optional numbered buttons. Every setter stores its value and calls refresh().
 * refresh() derives enabling, visibility, icon size and label texts from the stored state, then
 * rebuilds the numbered buttons from scratch, so setters may come in any order. Clicks never
 * change the page themselves; they emit pageRequested with a target computed from m_page and
 * m_pages, and the caller answers with setPages().
 */
#include "core/ui/page_bar.h"

#include "core/ui/button_text.h"
#include "core/ui/icons.h"
#include "core/ui/style.h"
#include "core/ui/tab_order.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <algorithm>

namespace ui {
namespace {

// The tip doubles as the accessible name, so the icon-only buttons still have a readable name.
QToolButton *pageButton(QWidget *parent, const char *name, const QString &tip, const char *iconName)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setIcon(icon(iconName, IconTone::Text));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    setRole(button, "icon");
    return button;
}

// An arrow button with a word beside it ("Back", "Next"), or the arrow alone.
void setWord(QToolButton *button, const QString &word, bool wordFirst)
{
    button->setText(buttonText(word));
    // An empty word leaves the arrow alone.
    button->setToolButtonStyle(word.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    // RightToLeft puts the text before the icon, which is how "Next" comes ahead of its arrow.
    button->setLayoutDirection(wordFirst ? Qt::RightToLeft : Qt::LeftToRight);
}

} // namespace

PageBar::PageBar(QString countSuffix, QWidget *parent) : QFrame(parent), m_suffix(std::move(countSuffix))
{
    setObjectName(QStringLiteral("pageBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    m_first = pageButton(this, "firstPage", QStringLiteral("First page"), "first-page");
    m_previous = pageButton(this, "previousPage", QStringLiteral("Previous page"), "chevron-left");
    m_next = pageButton(this, "nextPage", QStringLiteral("Next page"), "chevron-right");
    m_last = pageButton(this, "lastPage", QStringLiteral("Last page"), "last-page");
    m_rangeLabel = new QLabel(this);
    m_rangeLabel->setObjectName(QStringLiteral("rangeText"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageText"));
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("rowCount"));
    setRole(m_countLabel, "muted");
    // Has no parent of its own; it is owned by row once added below.
    m_numbers = new QHBoxLayout;
    m_numbers->setSpacing(2);

    // The stretches at both ends centre the whole group.
    row->addStretch(1);
    m_rangeLabel->setContentsMargins(0, 0, 8, 0);
    row->addWidget(m_rangeLabel);
    row->addWidget(m_first);
    row->addWidget(m_previous);
    row->addWidget(m_pageLabel);
    row->addLayout(m_numbers);
    row->addWidget(m_next);
    row->addWidget(m_last);
    row->addSpacing(12);
    row->addWidget(m_countLabel, 0);
    row->addStretch(1);

    connect(m_first, &QToolButton::clicked, this, [this] { emit pageRequested(1); });
    // Targets are read at click time; refresh() enables Previous only from page 2 and Next only
    // below the last page, so, for example, Previous on page 3 asks for 2 and Next on page 3 of 3
    // cannot be clicked.
    connect(m_previous, &QToolButton::clicked, this, [this] { emit pageRequested(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { emit pageRequested(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { emit pageRequested(m_pages); });
    // With page 0 of 0 pages, every arrow starts disabled.
    refresh();
}

void PageBar::setForm(const Form &form)
{
    m_form = form;
    setWord(m_previous, m_form.previousText, false);
    setWord(m_next, m_form.nextText, true);
    refresh();
}

void PageBar::setPages(qint64 page, qint64 pageCount, qint64 rowCount)
{
    m_page = page;
    m_pages = pageCount;
    m_rows = rowCount;
    refresh();
}

void PageBar::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

void PageBar::setCompact(bool compact)
{
    // Skips the restyle and rebuild when nothing changes.
    if (m_compact == compact)
        return;
    m_compact = compact;
    setStyleProperty(this, "compact", compact);
    refresh();
}

void PageBar::setCountSuffix(const QString &suffix)
{
    m_suffix = suffix;
    refresh();
}

QString PageBar::pageText() const
{
    // With Numbers::Current the label is the bare number, e.g. "3".
    if (m_form.numbers == Numbers::Current)
        return QString::number(m_page);
    return m_compact ? QStringLiteral("%1 / %2").arg(m_page).arg(m_pages)
                     : QStringLiteral("Page %1 of %2").arg(m_page).arg(m_pages);
}

QString PageBar::countText() const
{
    return QString::number(m_rows) + m_suffix;
}

QString PageBar::rangeText() const
{
    // A negative page size counts as 0.
    const qint64 size = std::max<qint64>(m_form.pageSize, 0);
    // Page 3, size 50 and 120 rows give first = 2 × 50 + 1 = 101 and last = min(120, 150) = 120,
    // so the text is "101–120 of 120"; with 0 rows both ends are 0.
    const qint64 first = m_rows > 0 ? std::max<qint64>(m_page - 1, 0) * size + 1 : 0;
    const qint64 last = std::min(m_rows, std::max<qint64>(m_page, 0) * size);
    return QString::number(first) + m_form.rangeDash + QString::number(last) + QStringLiteral(" of ") +
           QString::number(m_rows) + m_suffix;
}

QString PageBar::text() const
{
    switch (m_form.text) {
    // PageAndCount writes the same label as Page; refresh() shows the count in its own label.
    case Text::PageAndCount:
    case Text::Page:
        return pageText();
    case Text::PageAndRange:
        return pageText() + QStringLiteral("  \u2022  ") + rangeText();
    case Text::Range:
        return rangeText();
    }
    // Reached only for a value outside the enum.
    return QString();
}

QList<qint64> PageBar::pageNumbers() const
{
    QList<qint64> out;
    if (m_form.numbers != Numbers::Window)
        return out;
    // The window is clipped to 1..m_pages: page 5 of 9 gives 3 to 7, page 2 of 3 gives 1 to 3, and
    // 0 pages gives none.
    for (qint64 n = std::max<qint64>(1, m_page - 2); n <= std::min(m_pages, m_page + 2); ++n)
        out << n;
    return out;
}

void PageBar::rebuildNumbers()
{
    // Deleting a button also takes it out of m_numbers, so the row is refilled from empty.
    qDeleteAll(m_numberButtons);
    m_numberButtons.clear();
    for (const qint64 n : pageNumbers()) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("pageNumber"));
        button->setText(QString::number(n));
        button->setAccessibleName(QStringLiteral("Page %1").arg(n));
        button->setCheckable(true);
        // The current page is checked, drawn filled and kept out of the Tab chain.
        button->setChecked(n == m_page);
        button->setAutoRaise(n != m_page);
        button->setFocusPolicy(n == m_page ? Qt::NoFocus : Qt::StrongFocus);
        button->setEnabled(!m_busy);
        setRole(button, n == m_page ? "pageCurrent" : "pageNumber");
        connect(button, &QToolButton::clicked, this, [this, n, button] {
            // A click toggles a checkable button; re-setting the check keeps the current one
            // checked and returns the others to unchecked.
            button->setChecked(n == m_page); // the current page stays drawn filled
            if (n != m_page)
                emit pageRequested(n);
        });
        m_numbers->addWidget(button);
        m_numberButtons << button;
    }
    // New buttons join the end of the window's Tab chain: they take their place between
    // "Previous page" and "Next page", as they stand.
    QList<QWidget *> order{m_previous};
    for (QToolButton *button : std::as_const(m_numberButtons))
        order << button;
    order << m_next;
    ui::setTabOrder(order);
}

void PageBar::refresh()
{
    // Busy turns every arrow off, and the numbered buttons too in rebuildNumbers().
    const bool back = m_page >= 2 && !m_busy;
    const bool forward = m_page < m_pages && !m_busy;
    m_first->setEnabled(back);
    m_previous->setEnabled(back);
    m_next->setEnabled(forward);
    m_last->setEnabled(forward);
    m_first->setVisible(m_form.firstAndLast);
    m_last->setVisible(m_form.firstAndLast);
    const QSize iconSize = m_compact ? QSize(16, 16) : QSize(20, 20);
    for (QToolButton *b : {m_first, m_previous, m_next, m_last})
        b->setIconSize(iconSize);

    m_rangeLabel->setVisible(m_form.text == Text::Range);
    m_rangeLabel->setText(rangeText());
    // In the Range form the range goes in the leading label, and this label appears only with
    // Numbers::Current, holding just the page number.
    m_pageLabel->setVisible(m_form.text != Text::Range || m_form.numbers == Numbers::Current);
    m_pageLabel->setText(m_form.text == Text::Range ? pageText() : text());
    const bool count = m_form.text == Text::PageAndCount;
    m_countLabel->setVisible(count);
    const QString counted = countText();
    // When compact, the count is elided to 120 pixels; the tooltip keeps the full text.
    m_countLabel->setText(m_compact ? m_countLabel->fontMetrics().elidedText(counted, Qt::ElideRight, 120) : counted);
    m_countLabel->setToolTip(counted);
    setRole(m_countLabel, m_compact ? "detail" : "muted");
    // Runs on every refresh, so the numbered buttons are recreated even when only the busy state
    // changed.
    rebuildNumbers();
}

} // namespace ui
