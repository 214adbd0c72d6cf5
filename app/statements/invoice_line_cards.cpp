/*
 * Shows InvoiceLinesModel's lines as a virtual list of cards. InvoiceLineCards works out the
 * list's height from the line count and one measured card height, and keeps a pool of
 * InvoiceLineCard widgets. At each layout it binds pool cards to the lines in view, frees the rest
 * and places each bound card at its line's offset less the scroll value. Structural model changes
 * unbind every card and lay out again, while lineChanged only refreshes the bound cards from that
 * line down. Each card sends typed text to the model's editLine and reads the model back in
 * refresh; layout waits while the list is hidden.
 */
#include "statements/invoice_line_cards.h"

#include "core/ui/form_fields.h"
#include "core/ui/icons.h"
#include "core/ui/soft_shadow.h"
#include "core/ui/style.h"
#include "core/ui/tab_order.h"
#include "core/ui/wrap_label.h"
#include "statements/invoice_lines_model.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The room around the cards, for their shadows.
constexpr int kCardsLeft = 4;
constexpr int kCardsTop = 2;
constexpr int kCardsRight = 4;
constexpr int kCardsBottom = 6;

QLabel *invoiceCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    ui::setRole(label, "muted");
    return label;
}

} // namespace

// The empty-list text sits on the viewport, not on the content, so it never scrolls; layoutCards
// sizes it and shows it only when there are no lines.
InvoiceLineCards::InvoiceLineCards(InvoiceLinesModel *model, QWidget *parent)
    : QAbstractScrollArea(parent), m_model(model)
{
    setObjectName(QStringLiteral("invoiceCards"));
    setFrameShape(QFrame::NoFrame);
    // It only scrolls its cards: Tab goes to their fields (the arrow keys on them scroll it).
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
    m_empty = new ui::WrapLabel(QStringLiteral("Search for an account to load transactions."), viewport());
    m_empty->setObjectName(QStringLiteral("cardsEmpty"));
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_empty->setContentsMargins(30, 30, 30, 30);
    ui::setRole(m_empty, "muted");
    // All four structural signals share one handler, as each can change which line a row number
    // stands for.
    const auto changed = [this] { linesChanged(); };
    connect(model, &QAbstractItemModel::modelReset, this, changed);
    connect(model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model, &QAbstractItemModel::rowsMoved, this, changed);
    connect(model, &InvoiceLinesModel::lineChanged, this, &InvoiceLineCards::follow);
}

int InvoiceLineCards::cardCount() const
{
    return m_model->lineCount();
}

// While the list is hidden the layout is put off, so no card is bound and this gives nullptr.
InvoiceLineCard *InvoiceLineCards::card(int row)
{
    if (row < 0 || row >= m_model->lineCount())
        return nullptr;
    ensureLineVisible(row);
    return m_bound.value(row);
}

void InvoiceLineCards::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    if (m_stale)
        layoutCards();
}

void InvoiceLineCards::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_cardHeight = 0; // measured again at the new width
    layoutCards();
}

// The offsets are ignored: every card is placed again from the scroll bar's value, and lines
// coming into view get cards.
void InvoiceLineCards::scrollContentsBy(int, int)
{
    layoutCards();
}

void InvoiceLineCards::linesChanged()
{
    // Every card shows its line afresh: the lines around an added or removed one moved.
    for (InvoiceLineCard *card : std::as_const(m_pool))
        card->bind(-1);
    // The cards stay in the pool with row -1, so layoutCards frees and rebinds them, and each bind
    // takes the full path (tag, stripe, menu).
    m_bound.clear();
    layoutCards();
}

// Lines above the changed one keep their balances; cards out of view refresh when they are next
// bound.
void InvoiceLineCards::follow(int row)
{
    // The running balances from that line down changed; only the cards in view show them.
    for (auto it = m_bound.cbegin(); it != m_bound.cend(); ++it) {
        if (it.key() >= row)
            it.value()->refresh();
    }
}

// Measured once from a card's size hint and kept until a resize clears it; with no card yet, a
// hidden one is made and stays in the pool. The floor of 1 stops a zero hint being measured again
// on every call.
int InvoiceLineCards::cardHeight()
{
    if (m_cardHeight <= 0) {
        InvoiceLineCard *probe = m_pool.isEmpty() ? makeCard() : m_pool.first();
        m_cardHeight = std::max(1, probe->sizeHint().height());
    }
    return m_cardHeight;
}

int InvoiceLineCards::lineTop(int row) const
{
    return kCardsTop + row * (m_cardHeight + kCardGap);
}

InvoiceLineCard *InvoiceLineCards::makeCard()
{
    auto *card = new InvoiceLineCard(m_model, viewport());
    card->hide();
    connect(card, &InvoiceLineCard::menuRequested, this, &InvoiceLineCards::menuRequested);
    // Any of its controls taking the focus brings the card into view (its menu as much as its fields).
    for (QWidget *control :
         {static_cast<QWidget *>(card->menuButton()), static_cast<QWidget *>(card->descriptionField()),
          static_cast<QWidget *>(card->quantityField()), static_cast<QWidget *>(card->feeField())})
        control->installEventFilter(this);
    m_pool.append(card);
    return card;
}

void InvoiceLineCards::layoutCards()
{
    // Hidden, the viewport has no useful size; showEvent or ensureLineVisible lays out later.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    const int count = m_model->lineCount();
    m_empty->setVisible(count == 0);
    m_empty->setGeometry(viewport()->rect());
    const int height = cardHeight();
    const int step = height + kCardGap;
    // Top room, all cards, the gaps between them, then bottom room: 3 cards 200 high give 632 - 10
    // + 6 = 628 = 2 + 600 + 20 + 6.
    const int content = count == 0 ? 0 : lineTop(count) - kCardGap + kCardsBottom;
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(0, content - viewport()->height()));
    bar->setPageStep(viewport()->height());
    const int scroll = bar->value();

    // The lines in view, and one beyond each edge (so Tab finds the next card).
    int first = 0;
    int last = -1;
    if (count > 0) {
        // Division truncates toward zero. With a step of 210, a scroll of 500 and a viewport 400
        // high: first = 498 / 210 - 1 = 1, last = 898 / 210 + 1 = 5, each clamped to the lines.
        first = std::clamp((scroll - kCardsTop) / step - 1, 0, count - 1);
        last = std::clamp((scroll + viewport()->height() - kCardsTop) / step + 1, 0, count - 1);
    }
    // Cards of lines out of view are free again, but for the one holding the focus.
    QList<InvoiceLineCard *> free;
    for (InvoiceLineCard *card : std::as_const(m_pool)) {
        const int row = card->row();
        // The focused card keeps its line even out of view, so the field being typed in is not
        // rebound; it is still placed, where the viewport clips it.
        const bool focused = card->isAncestorOf(QApplication::focusWidget());
        // A line past the new count is freed even when its card has the focus.
        if (row >= 0 && row < count && ((row >= first && row <= last) || focused))
            continue;
        if (row >= 0)
            m_bound.remove(row);
        card->bind(-1);
        card->hide();
        free.append(card);
    }
    for (int row = first; row <= last; ++row) {
        if (m_bound.contains(row))
            continue;
        InvoiceLineCard *card = free.isEmpty() ? makeCard() : free.takeLast();
        card->bind(row);
        m_bound.insert(row, card);
    }
    // Placed by line; Tab runs through them in line order.
    QList<int> rows = m_bound.keys();
    std::sort(rows.begin(), rows.end());
    const int width = viewport()->width() - kCardsLeft - kCardsRight;
    // Each card's menu, description, quantity and fee, card after card (every stop is placed,
    // as placing one alone takes it out of its card's own order).
    QList<QWidget *> stops;
    for (const int row : rows) {
        InvoiceLineCard *card = m_bound.value(row);
        card->setGeometry(kCardsLeft, lineTop(row) - scroll, width, height);
        card->show();
        stops << card->menuButton() << card->descriptionField() << card->quantityField() << card->feeField();
    }
    ui::setTabOrder(stops);
    viewport()->update();
}

void InvoiceLineCards::ensureLineVisible(int row)
{
    if (row < 0 || row >= m_model->lineCount())
        return;
    // A stale layout runs first, so the scroll range fits the lines before a value is set against
    // it.
    if (m_stale)
        layoutCards();
    cardHeight();
    QScrollBar *bar = verticalScrollBar();
    const int top = lineTop(row) - kCardsTop;
    const int bottom = lineTop(row) + m_cardHeight + kCardsBottom;
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(bottom - viewport()->height());
    // Setting the value lays out through scrollContentsBy; this call also binds the cards when the
    // value stayed the same.
    layoutCards();
}

bool InvoiceLineCards::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        // A soft shadow under each card shown.
        QPainter p(viewport());
        for (InvoiceLineCard *card : std::as_const(m_bound))
            if (card->isVisible())
                ui::paintSoftShadow(p, card->geometry(), 10);
        // Returning true consumes the paint event, so the scroll area's own painting does not run;
        // the cards, as children, paint over the shadows.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool InvoiceLineCards::eventFilter(QObject *watched, QEvent *event)
{
    // A field taking the focus brings its card into view (Tab from the card above or below).
    if (event->type() == QEvent::FocusIn) {
        // The watched object is one of a card's controls; walking up its parents finds the card.
        // Focus on a card already in view scrolls nothing.
        for (QWidget *w = qobject_cast<QWidget *>(watched); w; w = w->parentWidget()) {
            if (auto *card = qobject_cast<InvoiceLineCard *>(w)) {
                if (card->row() >= 0)
                    ensureLineVisible(card->row());
                break;
            }
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// The layout is built once; bind and refresh change only texts and style properties, so the card
// can show any line.
InvoiceLineCard::InvoiceLineCard(InvoiceLinesModel *model, QWidget *parent) : QFrame(parent), m_model(model)
{
    setObjectName(QStringLiteral("invoiceLineCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);

    auto *top = new QHBoxLayout;
    m_tag = new QLabel(this);
    m_tag->setObjectName(QStringLiteral("lineTag"));
    m_date = invoiceCaption(QString(), this);
    m_date->setObjectName(QStringLiteral("lineDate"));
    m_menu = ui::iconButton(this, QStringLiteral("lineMenu"), "more-vert", QStringLiteral("Options"));
    // Every card is as high as the others, with its menu button or without.
    QSizePolicy keep = m_menu->sizePolicy();
    // The list measures a single card height for every line, so a hidden menu must not shrink a
    // card.
    keep.setRetainSizeWhenHidden(true);
    m_menu->setSizePolicy(keep);
    connect(m_menu, &QToolButton::clicked, this, [this] {
        if (m_row >= 0)
            emit menuRequested(m_row);
    });
    top->addWidget(m_tag);
    top->addWidget(m_date);
    top->addStretch(1);
    top->addWidget(m_menu);
    column->addLayout(top);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    column->addWidget(invoiceCaption(QStringLiteral("Description"), this));
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("lineDescription"));
    m_description->setPlaceholderText(QStringLiteral("Enter description"));
    column->addWidget(m_description);

    auto *pair = new QGridLayout;
    pair->setHorizontalSpacing(12);
    pair->addWidget(invoiceCaption(QStringLiteral("Quantity"), this), 0, 0);
    pair->addWidget(invoiceCaption(QStringLiteral("Fee"), this), 0, 1);
    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName(QStringLiteral("lineQuantity"));
    m_quantity->setAlignment(Qt::AlignCenter);
    // Digits, dots and commas in any order, or nothing at all; the fee also takes a leading minus.
    m_quantity->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), this));
    m_fee = new QLineEdit(this);
    m_fee->setObjectName(QStringLiteral("lineFee"));
    m_fee->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_fee->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.,]*")), this));
    ui::setPrefix(m_fee, QStringLiteral("R "));
    pair->addWidget(m_quantity, 1, 0);
    pair->addWidget(m_fee, 1, 1);
    pair->setColumnStretch(0, 1);
    pair->setColumnStretch(1, 1);
    column->addLayout(pair);

    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(invoiceCaption(QStringLiteral("Line Total"), this));
    totalRow->addStretch(1);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("lineTotal"));
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);
    totalRow->addWidget(m_total);
    column->addLayout(totalRow);

    m_balanceBox = new QFrame(this);
    m_balanceBox->setObjectName(QStringLiteral("runningBalanceBox"));
    auto *balanceRow = new QHBoxLayout(m_balanceBox);
    balanceRow->setContentsMargins(10, 8, 10, 8);
    balanceRow->addWidget(new QLabel(QStringLiteral("Running Balance"), m_balanceBox));
    balanceRow->addStretch(1);
    m_balance = new QLabel(m_balanceBox);
    m_balance->setObjectName(QStringLiteral("runningBalance"));
    balanceRow->addWidget(m_balance);
    column->addWidget(m_balanceBox);

    // textEdited fires on typing, not on the setText calls in refresh, so showing the model's text
    // never goes back as an edit.
    const auto edited = [this](QLineEdit *field, InvoiceLinesModel::Column column) {
        connect(field, &QLineEdit::textEdited, this, [this, column](const QString &text) {
            if (m_row >= 0)
                m_model->editLine(m_row, column, text);
        });
    };
    edited(m_description, InvoiceLinesModel::Description);
    edited(m_quantity, InvoiceLinesModel::Quantity);
    edited(m_fee, InvoiceLinesModel::Fee);
}

void InvoiceLineCard::bind(int row)
{
    if (row == m_row && row >= 0) {
        refresh();
        return;
    }
    m_row = row;
    if (row < 0)
        return;
    // Row 4 shows "ITEM 5" and, 4 being even, is not marked odd.
    m_tag->setText(QStringLiteral("ITEM %1").arg(row + 1));
    ui::setStyleProperty(this, "odd", row % 2 == 1);
    m_menu->setVisible(m_model->hasMenu(row));
    refresh();
}

void InvoiceLineCard::setLocked(bool locked, const QString &reason)
{
    // The tooltip is set every time, as the reason can change while the lock stays, say from
    // calculated to saved.
    for (QLineEdit *field : {m_description, m_quantity, m_fee}) {
        field->setToolTip(reason);
        // m_locked starts at -1, neither 0 nor 1, so the first call styles the fields; later calls
        // restyle only on a change.
        if (m_locked == int(locked))
            continue;
        // Read-only, not disabled: the text keeps its normal colour on the tinted card, and the
        // field takes no focus.
        field->setReadOnly(locked);
        field->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
        ui::setStyleProperty(field, "locked", locked);
    }
    if (m_locked == int(locked))
        return;
    m_locked = int(locked);
    ui::setStyleProperty(this, "locked", locked);
}

void InvoiceLineCard::refresh()
{
    if (m_row < 0 || m_row >= m_model->lineCount())
        return;
    const InvoiceLine &line = m_model->line(m_row);
    const QModelIndex at = m_model->index(m_row, InvoiceLinesModel::Date);
    m_date->setText(at.data().toString());
    const QString review = m_model->dateReview(m_row);
    m_date->setToolTip(review);
    ui::setStyleProperty(m_date, "review", !review.isEmpty());
    setLocked(m_model->isReadOnly(m_row), m_model->readOnlyReason(m_row));
    m_menu->setVisible(m_model->hasMenu(m_row));
    // Equal text is not set again, so a refresh while typing keeps the cursor where it is; setText
    // would move it to the end.
    const auto setIfOther = [](QLineEdit *edit, const QString &text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    setIfOther(m_description, line.descriptionText());
    setIfOther(m_quantity, line.quantityText());
    setIfOther(m_fee, line.feeText());
    m_total->setText(line.lineTotal().rand());
    const Money balance = m_model->runningBalance(m_row);
    const bool negative = balance < Money();
    m_balance->setText(balance.rand());
    // m_negative also starts at -1, so only the first refresh and a change of sign restyle the
    // balance.
    if (m_negative == int(negative))
        return;
    m_negative = int(negative);
    ui::setStyleProperty(m_balance, "negative", negative);
    ui::setStyleProperty(m_balanceBox, "negative", negative);
}
