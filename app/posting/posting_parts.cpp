/*
 * Builds the two widgets a posting screen composes. The nav row turns a list of labels into
 * buttons, and a click emits chosen with that button's index. The queue card forwards row
 * activation, Clear Items and Post as its own signals and holds no queue. The caller passes the
 * queue to showEntries when the rows change and to refresh for the count, total, visibility and
 * button states.
 */
#include "posting/posting_parts.h"

#include "core/ui/busy_button.h"
#include "core/ui/button_text.h"
#include "core/ui/icons.h"
#include "core/ui/record_table.h"
#include "core/ui/style.h"
#include "core/ui/wrap_label.h"
#include "posting/posting_queue_rows.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// ---- PostingNavRow ----

PostingNavRow::PostingNavRow(const QStringList &labels, QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("navRow"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFixedHeight(48);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto *b = new QPushButton(ui::buttonText(labels[i]), row);
        b->setObjectName(QStringLiteral("navButton%1").arg(i));
        b->setCursor(Qt::PointingHandCursor);
        // i is captured by value, so each button emits its own position in labels, the same index
        // button(i) returns.
        connect(b, &QPushButton::clicked, this, [this, i] { emit chosen(i); });
        layout->addWidget(b);
        m_buttons.append(b);
    }
    // The trailing stretch keeps the buttons packed to the left when the row is wider than they
    // need.
    layout->addStretch(1);
    setWidget(row);
}

// ---- PostingQueueCard ----

PostingQueueCard::PostingQueueCard(const QString &title, const QString &emptyNote, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("queueCard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    auto *header = new QHBoxLayout;
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("queueTitle"));
    ui::setRole(titleLabel, "strong");
    header->addWidget(titleLabel);
    header->addStretch(1);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("queueCount"));
    ui::setRole(m_count, "detail");
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("queueTotal"));
    ui::setRole(m_total, "strong");
    header->addWidget(m_count);
    header->addSpacing(12);
    header->addWidget(m_total);
    layout->addLayout(header);

    // The note takes the table's place when the queue is empty; refresh toggles the two.
    m_emptyNote = new ui::WrapLabel(emptyNote, this);
    m_emptyNote->setObjectName(QStringLiteral("emptyNote"));
    m_emptyNote->setAlignment(Qt::AlignCenter);
    m_emptyNote->setMinimumHeight(45);
    ui::setRole(m_emptyNote, "detail");
    layout->addWidget(m_emptyNote);

    // Rows of the table kit: Tab leaves the table, Enter or a click opens the current row. The
    // page scrolls as a whole, so the table is as tall as its rows.
    m_table = new ui::RecordTable(this);
    m_table->setObjectName(QStringLiteral("queueTable"));
    m_table->setColumns(posting_queue::columns());
    m_table->setActivateOnClick(true);
    // No vertical scroll bar is needed because refresh sizes the table to fit all its rows.
    m_table->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setMinimumWidth(200);
    layout->addWidget(m_table);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_clearItems = new QPushButton(ui::buttonText(QStringLiteral("Clear Items")), this);
    m_clearItems->setObjectName(QStringLiteral("clearItemsButton"));
    m_clearItems->setAutoDefault(false);
    m_clearItems->setMinimumHeight(36);
    m_post = new ui::BusyButton(QStringLiteral("Post"), this);
    m_post->setObjectName(QStringLiteral("postButtonBox"));
    m_post->button()->setObjectName(QStringLiteral("postButton"));
    m_post->button()->setIcon(ui::icon("send", ui::IconTone::OnPrimary));
    buttons->addWidget(m_clearItems);
    buttons->addWidget(m_post);
    layout->addLayout(buttons);

    connect(m_table, &ui::RecordTable::activated, this, &PostingQueueCard::entryActivated);
    connect(m_clearItems, &QPushButton::clicked, this, &PostingQueueCard::clearRequested);
    connect(m_post, &ui::BusyButton::clicked, this, &PostingQueueCard::postRequested);
}

void PostingQueueCard::showEntries(const QList<posting::Entry> &queue)
{
    // Replaces every row with the records built from the queue; counts and button states wait for
    // refresh.
    m_table->setRecords(posting_queue::records(queue));
}

void PostingQueueCard::refresh(const QList<posting::Entry> &queue, bool posting)
{
    const bool has = !queue.isEmpty();
    m_count->setText(QStringLiteral("%1 item(s)").arg(queue.size()));
    m_total->setText(QStringLiteral("Total: ") + posting::total(queue).rand());
    m_emptyNote->setVisible(!has);
    m_table->setVisible(has);
    // Height is the heading's hint plus one default row height per entry plus 1. Example: a 30 px
    // heading and 3 rows of 28 px give 30 + 84 + 1 = 115.
    m_table->setFixedHeight(m_table->heading()->sizeHint().height() +
                            int(queue.size()) * m_table->view()->verticalHeader()->defaultSectionSize() + 1);
    // Both buttons are enabled only when the queue has entries and no post is running; setBusy
    // shows "Posting..." on the Post button during a post.
    m_clearItems->setEnabled(has && !posting);
    m_post->setBusy(posting, QStringLiteral("Posting..."));
    m_post->button()->setEnabled(has && !posting);
}
