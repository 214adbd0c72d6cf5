/*
 * Lets the user pick a client account: a line edit, a list of matching clients below it, and a
 * picked line or panel shown once a client is chosen. ClientResultsModel holds the rows and
 * ResultDelegate paints them in compact or signed style. After bind, typing clears the pick and
 * feeds the AccountSearch, and search updates show its busy ring and its results once they match
 * the trimmed text. A click, Enter on a row, or Return with a single result leads to choose, which
 * resets the search, empties the list, shows the pick and emits chosen. The list and the picked
 * view are never shown together, because the picked view appears only while the list is empty.
 */
#include "core/ui/account_field.h"

#include "core/clients/account_search.h"
#include "core/ui/busy_button.h"
#include "core/ui/elided_label.h"
#include "core/ui/form_inputs.h"
#include "core/ui/launch.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace ui {

namespace {
// The row's second line; the account number uses DisplayRole.
constexpr int kPartiesRole = Qt::UserRole + 1;
} // namespace

// The results: one row per client, the account number (display) and the parties.
class ClientResultsModel : public QAbstractListModel {
public:
    ClientResultsModel(AccountField::Form::Detail detail, AccountField::Form::Describe describe, QObject *parent)
        : QAbstractListModel(parent), m_detail(detail), m_describe(std::move(describe))
    {
    }

    void setClients(QList<Client> clients)
    {
        // Resetting the model drops the view's current index and selection, so keyboard navigation
        // starts over at each new set of results.
        beginResetModel();
        m_clients = std::move(clients);
        endResetModel();
    }
    const QList<Client> &clients() const { return m_clients; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_clients.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Rows past the end, and roles not handled below, give an invalid QVariant.
        if (!index.isValid() || index.row() >= m_clients.size())
            return {};
        const Client &c = m_clients[index.row()];
        if (role == Qt::DisplayRole)
            return c.acno;
        if (role == kPartiesRole)
            return detail(c);
        if (role == Qt::AccessibleTextRole) {
            const QString parties = detail(c);
            // Screen readers get the number and the parties on two lines, or only the number when
            // there are no parties.
            return parties.isEmpty() ? c.acno : c.acno + QLatin1Char('\n') + parties;
        }
        return {};
    }

private:
    QString detail(const Client &c) const
    {
        // A describe callback, when set, overrides the detail choice. Otherwise Name gives the
        // trimmed name and any other choice gives parties().
        if (m_describe)
            return m_describe(c);
        return m_detail == AccountField::Form::Detail::Name ? c.name.trimmed() : c.parties();
    }

    AccountField::Form::Detail m_detail;
    AccountField::Form::Describe m_describe;
    QList<Client> m_clients;
};

namespace {

class ResultDelegate : public QStyledItemDelegate {
public:
    ResultDelegate(AccountField::Form::Rows rows, int rowHeight, QObject *parent)
        : QStyledItemDelegate(parent), m_rows(rows), m_rowHeight(rowHeight)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Every row is exactly the configured height; updateResultsHeight relies on this when it
        // computes rows * rowHeight.
        return QSize(option.rect.width(), m_rowHeight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Saving and restoring keeps each row's font and pen changes from leaking into the next
        // row.
        painter->save();
        if (m_rows == AccountField::Form::Rows::Signed)
            paintSigned(painter, option, index);
        else
            paintCompact(painter, option, index);
        painter->restore();
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        // Only signed rows replace the tooltip; compact rows and other help events keep the
        // default behaviour.
        if (m_rows != AccountField::Form::Rows::Signed || event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString parties = index.data(kPartiesRole).toString();
        // With no parties, any visible tooltip is hidden, and returning true keeps the default
        // tooltip from appearing.
        if (parties.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), parties, view);
        return true;
    }

private:
    static void paintCompact(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index)
    {
        const QString number = index.data().toString();
        const QString parties = index.data(kPartiesRole).toString();
        // A row is current when it has keyboard focus or is selected in an active window. Current
        // rows get the stronger primaryContainer fill, and rows that are only hovered get the
        // plain fill.
        const bool current = option.state & QStyle::State_HasFocus ||
                             (option.state & QStyle::State_Selected && option.state & QStyle::State_Active);
        if (current || option.state & QStyle::State_MouseOver)
            painter->fillRect(option.rect, current ? theme::primaryContainer() : theme::fill());
        painter->setPen(theme::divider());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        const QRect inner = option.rect.adjusted(12, 4, -12, -4);
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(theme::text());
        const QFontMetrics fmBold(bold);
        // With no parties, the number is centred in the whole inner height. Otherwise it takes the
        // top half: a 48 px row leaves 40 px inside, giving 20 px above and 20 px below.
        const QRect top(inner.left(), inner.top(), inner.width(),
                        parties.isEmpty() ? inner.height() : inner.height() / 2);
        painter->drawText(top, Qt::AlignLeft | Qt::AlignVCenter,
                          fmBold.elidedText(number, Qt::ElideRight, top.width()));
        if (!parties.isEmpty()) {
            QFont small = option.font;
            small.setPointSizeF(option.font.pointSizeF() * 0.9);
            painter->setFont(small);
            painter->setPen(theme::mutedText());
            const QRect bottom(inner.left(), top.bottom(), inner.width(), inner.height() - top.height());
            painter->drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(small).elidedText(parties, Qt::ElideRight, bottom.width()));
        }
    }

    static void paintSigned(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index)
    {
        const QRect r = option.rect;
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            painter->fillRect(r, theme::fill());
        // Each row except the first draws a divider along its top edge.
        if (index.row() > 0) {
            painter->setPen(theme::divider());
            painter->drawLine(r.topLeft(), r.topRight());
        }
        ui::icon("person").paint(painter, QRect(r.left() + 10, r.center().y() - 9, 18, 18));
        ui::icon("chevron-right").paint(painter, QRect(r.right() - 26, r.center().y() - 8, 16, 16));
        // The text sits between the person icon and the chevron, 40 px from the left and 36 px
        // from the right, so a 300 px row leaves 224 px for text.
        const QRect text(r.left() + 40, r.top() + 6, r.width() - 76, r.height() - 12);
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(theme::text());
        painter->drawText(QRect(text.left(), text.top(), text.width(), text.height() / 2),
                          Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        painter->setFont(option.font);
        painter->setPen(theme::mutedText());
        painter->drawText(
            QRect(text.left(), text.center().y(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
            option.fontMetrics.elidedText(index.data(kPartiesRole).toString(), Qt::ElideRight, text.width()));
    }

    AccountField::Form::Rows m_rows;
    int m_rowHeight;
};

} // namespace

AccountField::AccountField(const QString &name, const QString &label, QWidget *parent, const QString &icon,
                           IconTone iconTone)
    : AccountField(name, label, Form{.icon = icon, .iconTone = iconTone}, parent)
{
}

AccountField::AccountField(const QString &name, const QString &label, const Form &form, QWidget *parent)
    : QWidget(parent), m_form(form)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    // The edit is created before the label style is chosen, because both builders reparent it into
    // their own layout.
    m_edit = new QLineEdit;
    m_edit->setObjectName(name);
    m_edit->setAccessibleName(label);
    // The filter sees the edit's Down key, resize and focus-out events.
    m_edit->installEventFilter(this);
    if (form.label == Form::Label::FieldBox)
        buildFieldBox(label);
    else
        buildCaption(label, form.icon, form.iconTone);

    m_model = new ClientResultsModel(form.detail, form.describe, this);
    m_results = new QListView(this);
    m_results->setObjectName(name + QStringLiteral("Results"));
    m_results->setAccessibleName(label + QStringLiteral(" results"));
    m_results->setModel(m_model);
    m_results->setItemDelegate(new ResultDelegate(form.rows, form.rowHeight, m_results));
    m_results->setUniformItemSizes(true);
    m_results->setMouseTracking(true);
    m_results->setSelectionMode(QAbstractItemView::SingleSelection);
    m_results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fixed vertical policy lets updateResultsHeight alone decide the list's height.
    m_results->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_results->installEventFilter(this);
    ui::setRole(m_results, "accountResults");
    m_results->hide();
    layout->addWidget(m_results);

    if (form.picked == Form::Picked::TwoLines)
        buildPickedPanel(name, form.changeText);
    else
        buildPickedLine(name);
    // Both views start hidden; setResults and setPicked decide which one shows.
    m_pickedLine->hide();
    layout->addWidget(m_pickedLine);
    // The stretch is added only in the field-box style, pushing the field to the top of any extra
    // height.
    if (form.label == Form::Label::FieldBox)
        layout->addStretch(1);

    connect(m_edit, &QLineEdit::textEdited, this, &AccountField::onTextEdited);
    connect(m_results, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.row() < m_model->clients().size()) {
            const Client chosen = m_model->clients()[index.row()]; // a pick may empty the results
            emit picked(chosen);
        }
    });
}

AccountField::~AccountField() = default;

void AccountField::bind(AccountSearch *search, Binding binding)
{
    m_search = search;
    m_binding = binding;
    // A user pick arrives through the picked signal and a restored client through restored, and
    // both end in choose with the matching Pick value.
    connect(search, &AccountSearch::changed, this, &AccountField::showSearch);
    connect(search, &AccountSearch::restored, this, [this](const Client &c) { choose(c, Pick::Restored); });
    connect(this, &AccountField::picked, this, [this](const Client &c) { choose(c, Pick::User); });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        // Return picks only when the binding allows it and the search holds exactly one result.
        if (m_binding.enterPicksOnlyResult && m_search && m_search->results().size() == 1)
            choose(Client(m_search->results().first())); // a copy: the pick empties the results
    });
    // A negative delay turns auto-close off. Otherwise focusLost starts a single-shot timer that
    // empties the list, and choose and clear stop that timer.
    if (binding.closeResultsAfterFocusLossMs >= 0) {
        m_closeTimer = new QTimer(this);
        m_closeTimer->setSingleShot(true);
        m_closeTimer->setInterval(binding.closeResultsAfterFocusLossMs);
        connect(this, &AccountField::focusLost, m_closeTimer, qOverload<>(&QTimer::start));
        connect(m_closeTimer, &QTimer::timeout, this, [this] { setResults({}); });
    }
    // Brings the field in line with whatever state the search is already in.
    showSearch();
}

AccountSearch *AccountField::search() const
{
    return m_search;
}

// A bound field shows the search's ring, and its answers once they are for the text in the field.
void AccountField::showSearch()
{
    if (!m_search)
        return;
    setSearching(m_search->isLoading());
    // Answers are shown only when their query equals the trimmed text, so results for older text
    // are ignored and the current list stays. For example, the text "12 " matches the query "12".
    if (!m_search->isLoading() && m_edit->text().trimmed() == m_search->query())
        setResults(m_search->results());
}

void AccountField::onTextEdited(const QString &text)
{
    if (m_search) {
        // Any edit drops the previous pick before the new text reaches the search.
        setPicked(std::nullopt);
        if (m_binding.forgetsWhenEmptied)
            m_search->typed(text);
        else
            m_search->setText(text);
    }
    emit edited(text);
}

void AccountField::choose(const Client &picked, Pick by)
{
    const Client client = picked; // the search's list, which may hold it, is emptied below
    // A restored client counts as a pick only when restoredAsPick is set. Otherwise the edit text
    // is left alone and the number is not remembered.
    const bool asPick = by == Pick::User || m_binding.restoredAsPick;
    if (m_closeTimer)
        m_closeTimer->stop();
    // setText below does not emit textEdited, so resetting the search here is not undone by a new
    // search.
    if (m_search)
        m_search->reset();
    if (asPick)
        m_edit->setText(client.acno);
    setSearching(false);
    // The pick is set before the list is emptied; setResults then shows the picked view, because
    // only then is the list empty.
    setPicked(client);
    setResults({});
    if (m_search && asPick)
        m_search->remember(client.acno);
    emit chosen(client, by);
}

void AccountField::clear(const QString &text)
{
    if (m_closeTimer)
        m_closeTimer->stop();
    if (m_search)
        m_search->reset();
    // setText does not emit textEdited, so this neither starts a search nor emits edited.
    m_edit->setText(text);
    setSearching(false);
    setPicked(std::nullopt);
    setResults({});
}

void AccountField::restore(const QString &text)
{
    clear(text);
    // Blank text ends with an empty field. Otherwise the search runs in Restore mode, and its
    // restored signal leads to choose with Pick::Restored.
    if (m_search && !text.trimmed().isEmpty())
        m_search->search(text, AccountSearch::Restore);
}

void AccountField::restoreLastAccount()
{
    if (!m_search)
        return;
    // The pointers are lambda parameters rather than captures, so they live in the coroutine frame
    // and stay valid after the temporary lambda is gone at the first suspension.
    ui::launch([](QPointer<AccountField> self, QPointer<AccountSearch> search) -> QCoro::Task<void> {
        auto reading = search->lastAccount();
        const QString last = co_await std::move(reading);
        if (!self || !search || last.isEmpty() || !self->text().isEmpty())
            co_return; // gone, nothing remembered, or the user has typed meanwhile
        self->restore(last);
    }(QPointer<AccountField>(this), m_search));
}

void AccountField::buildCaption(const QString &label, const QString &icon, IconTone iconTone)
{
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    if (!icon.isEmpty()) {
        auto *symbol = new QLabel(this);
        symbol->setPixmap(ui::iconPixmap(icon, 16, symbol, iconTone));
        head->addWidget(symbol);
    }
    auto *caption = new QLabel(label, this);
    ui::setRole(caption, "fieldLabel");
    head->addWidget(caption, 1);
    // The cast relies on the constructor installing a QVBoxLayout before it calls this.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addLayout(head);

    m_edit->setParent(this);
    m_edit->setMinimumHeight(40);
    // The right text margin keeps typed text clear of the ring, which placeRing puts inside the
    // edit.
    m_edit->setTextMargins(0, 0, 22, 0);
    layout->addWidget(m_edit);
    caption->setBuddy(m_edit);
    m_ring = new ProgressRing(m_edit, 16);
    m_ring->hide();
}

void AccountField::buildFieldBox(const QString &label)
{
    auto *input = new QWidget;
    auto *row = new QHBoxLayout(input);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_edit->setParent(input);
    m_edit->setMinimumHeight(36);
    // Here the ring lives in the row next to the edit, so placeRing leaves its position to the
    // layout.
    m_ring = new ProgressRing(input, 16);
    m_ring->hide();
    row->addWidget(m_edit, 1);
    row->addWidget(m_ring);
    layout()->addWidget(new FieldBox(label, input, this));
}

void AccountField::buildPickedLine(const QString &name)
{
    m_pickedLine = new QFrame(this);
    m_pickedLine->setObjectName(name + QStringLiteral("Picked"));
    ui::setRole(m_pickedLine, "pickedAccount");
    auto *pickedRow = new QHBoxLayout(m_pickedLine);
    pickedRow->setContentsMargins(10, 6, 10, 6);
    pickedRow->setSpacing(8);
    auto *check = new QLabel(m_pickedLine);
    check->setPixmap(ui::iconPixmap("check", 16, check, IconTone::Success));
    pickedRow->addWidget(check);
    m_pickedText = new QLabel(m_pickedLine);
    m_pickedText->setObjectName(name + QStringLiteral("PickedText"));
    m_pickedText->setMinimumWidth(1);
    // With the Ignored policy, long text cannot widen the field; updatePickedText elides it to the
    // width the layout gives.
    m_pickedText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pickedRow->addWidget(m_pickedText, 1);
}

void AccountField::buildPickedPanel(const QString &name, const QString &changeText)
{
    m_pickedLine = new QFrame(this);
    m_pickedLine->setObjectName(name + QStringLiteral("Picked"));
    ui::setRole(m_pickedLine, "pickedAccount");
    auto *panel = new QHBoxLayout(m_pickedLine);
    panel->setContentsMargins(10, 6, 6, 6);
    auto *check = new QLabel(m_pickedLine);
    check->setPixmap(ui::iconPixmap("check-circle", 20, check, IconTone::Success));
    panel->addWidget(check);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    m_pickedNumber = new QLabel(m_pickedLine);
    m_pickedNumber->setObjectName(name + QStringLiteral("PickedNumber"));
    ui::setRole(m_pickedNumber, "strong");
    m_pickedParties = new ElidedLabel(1, m_pickedLine);
    m_pickedParties->setObjectName(name + QStringLiteral("PickedParties"));
    ui::setRole(m_pickedParties, "muted");
    names->addWidget(m_pickedNumber);
    names->addWidget(m_pickedParties);
    panel->addLayout(names, 1);
    m_change = new QToolButton(m_pickedLine);
    m_change->setObjectName(name + QStringLiteral("Change"));
    m_change->setIcon(ui::icon("close"));
    m_change->setToolTip(changeText);
    m_change->setAccessibleName(changeText);
    ui::setRole(m_change, "icon");
    panel->addWidget(m_change);
    // The button only emits changeRequested; clearing the pick is left to whoever handles the
    // signal.
    connect(m_change, &QToolButton::clicked, this, &AccountField::changeRequested);
}

QString AccountField::text() const
{
    return m_edit->text();
}

void AccountField::setText(const QString &text)
{
    m_edit->setText(text);
}

void AccountField::setResults(QList<Client> results)
{
    // Focus is read before the update, because emptying the list hides it.
    const bool hadFocus = m_results->hasFocus();
    m_model->setClients(std::move(results));
    updateResultsHeight();
    m_results->setVisible(!m_model->clients().isEmpty());
    m_pickedLine->setVisible(m_model->clients().isEmpty() && m_picked.has_value());
    // When the focused list empties, focus returns to the edit instead of being left on a hidden
    // widget.
    if (hadFocus && m_model->clients().isEmpty())
        m_edit->setFocus();
}

const QList<Client> &AccountField::results() const
{
    return m_model->clients();
}

void AccountField::setSearching(bool searching)
{
    m_searching = searching;
    m_ring->setVisible(searching);
    placeRing();
}

void AccountField::setPicked(std::optional<Client> client)
{
    m_picked = std::move(client);
    updatePickedText();
    m_pickedLine->setVisible(m_model->clients().isEmpty() && m_picked.has_value());
}

QString AccountField::pickedText() const
{
    if (!m_picked)
        return {};
    return m_picked->acno + QStringLiteral("  ") + m_picked->parties();
}

void AccountField::setResultsMaxHeight(int pixels)
{
    m_maxHeight = pixels;
    updateResultsHeight();
}

void AccountField::setTone(Tone tone)
{
    // Any tone other than Debit or Credit maps to "plain".
    const char *value = tone == Tone::Debit ? "debit" : tone == Tone::Credit ? "credit" : "plain";
    ui::setStyleProperty(m_pickedLine, "tone", QString::fromLatin1(value));
}

void AccountField::setPlaceholderText(const QString &text)
{
    m_edit->setPlaceholderText(text);
}

void AccountField::setChangeEnabled(bool enabled)
{
    // Only the two-line panel builds the change button; in the single-line style this does
    // nothing.
    if (m_change)
        m_change->setEnabled(enabled);
}

void AccountField::updateResultsHeight()
{
    const int rows = int(m_model->clients().size());
    // For example, 3 rows of 48 px with a 1 px frame give 146 px, and a maximum of 120 caps it so
    // the list scrolls.
    m_results->setFixedHeight(qMin(m_maxHeight, rows * m_form.rowHeight + 2 * m_results->frameWidth()));
}

void AccountField::updatePickedText()
{
    // The panel style sets the number and the parties separately. The line style instead elides
    // the combined text to the label's width and keeps the full text as its tooltip.
    if (m_pickedNumber) {
        m_pickedNumber->setText(m_picked ? m_picked->acno : QString());
        m_pickedParties->setFullText(m_picked ? m_picked->parties() : QString());
        return;
    }
    const QString full = pickedText();
    m_pickedText->setToolTip(full);
    m_pickedText->setText(m_pickedText->fontMetrics().elidedText(full, Qt::ElideRight, qMax(0, m_pickedText->width())));
}

void AccountField::placeRing()
{
    // In the caption style the ring is a child of the edit and is placed by hand.
    if (m_ring->parentWidget() != m_edit)
        return; // beside the edit, in the input row's layout
    const QSize size = m_ring->sizeHint();
    // The ring sits 8 px from the right edge and is centred vertically: a 200x40 edit with a 16x16
    // ring puts it at (176, 12).
    m_ring->move(m_edit->width() - size.width() - 8, (m_edit->height() - size.height()) / 2);
}

void AccountField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeRing();
    QTimer::singleShot(0, this, [this] { updatePickedText(); }); // after the layout gave the label its width
}

bool AccountField::eventFilter(QObject *watched, QEvent *event)
{
    // The edit resizes on its own, without this widget's resizeEvent, so the ring is re-placed
    // here too.
    if (watched == m_edit && event->type() == QEvent::Resize)
        placeRing();
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Down in the edit moves focus into the list and selects the first row, but only when
        // there are results.
        if (watched == m_edit && key->key() == Qt::Key_Down && !m_model->clients().isEmpty()) {
            m_results->setFocus(Qt::TabFocusReason);
            m_results->setCurrentIndex(m_model->index(0));
            return true;
        }
        const QModelIndex current = m_results->currentIndex();
        if (watched == m_results && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            current.isValid() && current.row() < m_model->clients().size()) {
            const Client chosen = m_model->clients()[current.row()]; // a pick may empty the results
            emit picked(chosen);
            return true;
        }
        // Up on the first row, or with no current row (row -1), returns focus to the edit.
        if (watched == m_results && key->key() == Qt::Key_Up && current.row() <= 0) {
            m_edit->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    if ((watched == m_edit || watched == m_results) && event->type() == QEvent::FocusOut) {
        // The check waits for the next event-loop pass, once focus has settled, so moving between
        // the edit and the list does not count as leaving.
        QTimer::singleShot(0, this, [this] {
            QWidget *now = QApplication::focusWidget();
            if (now != m_edit && now != m_results)
                emit focusLost();
        });
    }
    // No event is swallowed here apart from the handled keys, so the watched widgets still process
    // focus and resize events.
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
