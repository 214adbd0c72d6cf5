#include "core/ui/page_bar.h"

#include "core/ui/icons.h"
#include "core/ui/style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace ui {
namespace {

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
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageText"));
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("rowCount"));
    setRole(m_countLabel, "muted");

    row->addStretch(1);
    row->addWidget(m_first);
    row->addWidget(m_previous);
    row->addWidget(m_pageLabel);
    row->addWidget(m_next);
    row->addWidget(m_last);
    row->addSpacing(12);
    row->addWidget(m_countLabel, 0);
    row->addStretch(1);

    connect(m_first, &QToolButton::clicked, this, [this] { emit pageRequested(1); });
    connect(m_previous, &QToolButton::clicked, this, [this] { emit pageRequested(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { emit pageRequested(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { emit pageRequested(m_pages); });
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
    return m_compact ? QStringLiteral("%1 / %2").arg(m_page).arg(m_pages)
                     : QStringLiteral("Page %1 of %2").arg(m_page).arg(m_pages);
}

QString PageBar::countText() const
{
    return QString::number(m_rows) + m_suffix;
}

void PageBar::refresh()
{
    const bool back = m_page >= 2 && !m_busy;
    const bool forward = m_page < m_pages && !m_busy;
    m_first->setEnabled(back);
    m_previous->setEnabled(back);
    m_next->setEnabled(forward);
    m_last->setEnabled(forward);
    const QSize iconSize = m_compact ? QSize(16, 16) : QSize(20, 20);
    for (QToolButton *b : {m_first, m_previous, m_next, m_last})
        b->setIconSize(iconSize);
    m_pageLabel->setText(pageText());
    const QString count = countText();
    m_countLabel->setText(m_compact ? m_countLabel->fontMetrics().elidedText(count, Qt::ElideRight, 120) : count);
    m_countLabel->setToolTip(count);
    setRole(m_countLabel, m_compact ? "detail" : "muted");
}

} // namespace ui
