/*
 * Builds the top-bar search: a frame that shows the current text and, when clicked or typed into,
 * opens an overlay list of matching pages and client accounts. GlobalSearch is the visible bar and
 * forwards to GlobalSearchState, which owns the text, the account search and the overlay and
 * rebuilds the list whenever the text or the search results change. Choosing a row records any
 * client account with LastAccount, closes the overlay and calls the bar's open callback on a later
 * turn of the event loop. The remembered last account fills the bar at start and after a change of
 * user, and follows changes made elsewhere while the overlay is closed.
 */
#include "core/search/global_search.h"
#include "core/ui/launch.h"

#include "core/clients/account_search.h"
#include "core/prefs/last_account.h"
#include "core/ui/icons.h"
#include "core/ui/search_overlay.h"
#include "core/ui/shortcut_hint.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"
#include "core/ui/wrap_label.h"
#include "core/util/debug_log.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

namespace {
// Stored under KindRole; starting at 1 keeps every kind apart from 0, which is what an item
// without that data reads as.
enum RowKind { Heading = 1, PageRow, MessageRow, ClientRow, ProgressRow, DividerRow };
constexpr int KindRole = Qt::UserRole + 1;
// Index into m_rowTargets for page rows and into the client results for client rows; -1 on every
// other row.
constexpr int IndexRole = Qt::UserRole + 2;
// Text of the badge drawn after a page row's title; an empty value draws no badge.
constexpr int KeyLabelRole = Qt::UserRole + 3;

// Page rows: icon and title as usual, then the key badge right after the title. Client rows:
// the highlight only, since the row widget above it shows the name, subtitle and edit button.
class PageRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Client rows clear their text and icon before drawing, so the style paints only the
        // selection and hover background beneath the row widget.
        if (index.data(KindRole).toInt() == ClientRow) {
            QStyleOptionViewItem o(option);
            initStyleOption(&o, index);
            o.text.clear();
            o.icon = QIcon();
            o.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration);
            const QStyle *style = o.widget ? o.widget->style() : QApplication::style();
            style->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
        const QString label = index.data(KeyLabelRole).toString();
        if (label.isEmpty())
            return;
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const QStyle *style = o.widget ? o.widget->style() : QApplication::style();
        // The badge is placed inside the style's text rectangle, 10 px after the end of the title
        // and centred on it vertically.
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &o, o.widget);
        QFont font = o.font;
        // The label uses 0.8 of the row's font size at demi-bold weight, and the badge is 10 px
        // wider and 2 px taller than that label.
        font.setPointSizeF(font.pointSizeF() * 0.8);
        font.setWeight(QFont::DemiBold);
        const QFontMetrics fm(font);
        const int w = fm.horizontalAdvance(label) + 10;
        const int h = fm.height() + 2;
        // The title's width is measured with the row's own font metrics, not the smaller badge
        // font, so the badge starts just after the title as drawn.
        const QRect badge(text.left() + o.fontMetrics.horizontalAdvance(o.text) + 10, text.center().y() - h / 2, w, h);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(theme::badgeBorder());
        painter->setBrush(theme::badgeFill());
        painter->drawRoundedRect(QRectF(badge).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter->setFont(font);
        painter->setPen(theme::badgeText());
        painter->drawText(badge, Qt::AlignCenter, label);
        painter->restore();
    }
};

QString unavailableText()
{
    return QStringLiteral("Client search unavailable. Try again.");
}

} // namespace

QStringList searchWords(const QString &text)
{
    // Blank text gives one empty word, which every haystack contains, so an empty search lists
    // every page.
    const QString t = text.trimmed().toLower();
    if (t.isEmpty())
        return {QString()};
    // Runs of whitespace separate words: "  Acc  Enq " becomes "acc" and "enq".
    return t.split(QRegularExpression(QStringLiteral("\\s+")));
}

bool pageMatches(const PageTarget &target, const QStringList &words)
{
    // Each word must appear somewhere in the title, keywords or key label, in any order and also
    // inside a longer word, so "enq acc" matches a page titled "Account Enquiry".
    const QString haystack =
        (target.title + QLatin1Char(' ') + target.keywords + QLatin1Char(' ') + target.keyLabel()).toLower();
    for (const QString &w : words)
        if (!haystack.contains(w))
            return false;
    return true;
}

// The state of the bar: the text, its search view, the client search and its generation.
class GlobalSearchState : public QObject {
public:
    // The client search asks for at most 20 results ordered by account number ascending, and is a
    // child of this state.
    explicit GlobalSearchState(GlobalSearch *bar)
        : QObject(bar), q(bar), m_search(new AccountSearch(bar->m_userId,
                                                           {.limit = 20,
                                                            .sort = QStringLiteral("acno"),
                                                            .direction = QStringLiteral("asc"),
                                                            .logLabel = QStringLiteral("Global client search")},
                                                           this))
    {
        connect(m_search, &AccountSearch::changed, this, &GlobalSearchState::_notify);
        // A change of the remembered account made elsewhere reaches the bar only while the overlay
        // is closed, so it never overwrites what the user is typing.
        connect(&LastAccount::changes(), &LastAccount::changed, this, [this] {
            if (!isViewOpen())
                setText(LastAccount::current(q->m_userId));
        });
    }

    bool isViewOpen() const { return m_view && m_view->isOpen(); }

    void setText(const QString &text)
    {
        m_text = text;
        q->showText();
        // The field is set only when it differs; QLineEdit::setText does not emit textEdited, so
        // this never starts a typed search.
        if (m_view && m_view->field()->text() != text)
            m_view->field()->setText(text);
    }

    // Typing (clearSaved) forgets the user's last account when it empties the text.
    void _changed(const QString &text, bool clearSaved = true)
    {
        if (clearSaved)
            m_search->typed(text);
        else
            m_search->setText(text);
    }

    const QList<Client> &clients() const { return m_search->results(); }
    bool loading() const { return m_search->isLoading(); }
    // The bar shows its own short text for any failure; the reason is in the debug log.
    std::optional<QString> error() const
    {
        // Only whether an error exists is used; its text is always replaced by unavailableText().
        return m_search->errorText() ? std::optional<QString>(unavailableText()) : std::nullopt;
    }

    void openView(bool withRemembered)
    {
        // A second open while the overlay is showing does nothing, so the list and its connections
        // are built once per open.
        if (isViewOpen())
            return;
        if (withRemembered) {
            // Opening with the remembered account shows it and searches it through setText, so
            // that path keeps it remembered; typeText opens without it.
            setText(LastAccount::current(q->m_userId));
            _changed(m_text, false);
        }
        m_view = new ui::SearchOverlay(q);
        m_list = new QListWidget;
        m_list->setObjectName(QStringLiteral("searchResults"));
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setUniformItemSizes(false);
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_list->setFocusPolicy(Qt::NoFocus);
        // The delegate is a child of the list and goes with it.
        m_list->setItemDelegate(new PageRowDelegate(m_list));
        m_view->setResults(m_list);
        m_view->field()->setText(m_text);
        // The remembered account shows whole and chosen: Enter or Down goes on with it, and what the
        // user types (a page's name, another client) takes its place instead of joining it.
        m_view->field()->selectAll();
        // textEdited fires only for the user's own edits, so the programmatic setText calls
        // elsewhere never run this typed path.
        connect(m_view->field(), &QLineEdit::textEdited, this, [this](const QString &t) {
            m_text = t;
            q->showText();
            _changed(t, true);
        });
        // Installed so Shift+Enter is seen before the field handles it.
        m_view->field()->installEventFilter(this);
        m_view->field()->setToolTip(QStringLiteral("Enter opens the highlighted row; Shift+Enter edits a client"));
        connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { _activate(item, false); });
        connect(m_list, &QAbstractItemView::activated, this,
                [this](const QModelIndex &index) { _activate(m_list->item(index.row()), false); });
        // The list is filled before the overlay opens, so its first frame already shows rows.
        _rebuild();
        m_view->open();
    }

    void closeView()
    {
        if (m_view)
            m_view->close();
        // Cleared at once so isViewOpen and _rebuild treat the overlay as gone, even before the
        // overlay object itself is deleted.
        m_view = nullptr;
        m_list = nullptr;
    }

    void _notify()
    {
        ++m_changeCounter;
        _rebuild();
    }

    QList<PageTarget> matchingPages() const
    {
        QList<PageTarget> out;
        const QStringList words = searchWords(m_text);
        // pageTargets gives a fresh list for the current user and firm, and matching targets are
        // moved out of it.
        for (PageTarget &t : pageTargets(q->m_userId, q->m_lawFirm))
            if (pageMatches(t, words))
                out << std::move(t);
        return out;
    }

    void _rebuild()
    {
        // A closed overlay that still exists is rebuilt as well; the rebuild stops only when the
        // overlay or the list is gone.
        if (!isViewOpen() && !m_view)
            return;
        QListWidget *list = m_list;
        if (!list)
            return;
        // Updates stay off while rows are cleared and added, so the list repaints once at the end.
        list->setUpdatesEnabled(false);
        list->clear();
        // Row indices point into m_rowTargets, so it is replaced together with the rows that refer
        // to it.
        m_rowTargets = matchingPages();
        auto add = [list](const QString &text, RowKind kind, int index = -1) {
            auto *item = new QListWidgetItem(text, list);
            item->setData(KindRole, kind);
            item->setData(IndexRole, index);
            // Headings, messages, dividers and progress rows keep only ItemIsEnabled, so they
            // cannot be selected, and the loop that picks the current row skips them.
            if (kind == Heading || kind == MessageRow || kind == DividerRow || kind == ProgressRow)
                item->setFlags(Qt::ItemIsEnabled);
            return item;
        };
        QFont headingFont = list->font();
        headingFont.setBold(true);
        headingFont.setPointSizeF(headingFont.pointSizeF() * 0.9);
        add(QStringLiteral("Pages"), Heading)->setFont(headingFont);
        const QIcon pageIcon = ui::icon("document");
        for (int i = 0; i < m_rowTargets.size(); ++i) {
            const PageTarget &t = m_rowTargets[i];
            QListWidgetItem *item = add(t.title, PageRow, i);
            item->setIcon(pageIcon);
            item->setData(KeyLabelRole, t.keyLabel());
        }
        if (m_rowTargets.isEmpty())
            add(QStringLiteral("No matching pages"), MessageRow);
        // The client section appears only for non-blank text; an empty bar lists pages only.
        if (!m_text.trimmed().isEmpty()) {
            QListWidgetItem *divider = add(QString(), DividerRow);
            divider->setSizeHint(QSize(10, 9));
            auto *line = new QFrame;
            line->setFrameShape(QFrame::HLine);
            ui::setRole(line, "divider");
            list->setItemWidget(divider, line);
            add(QStringLiteral("Clients"), Heading)->setFont(headingFont);
            if (loading()) {
                QListWidgetItem *progress = add(QString(), ProgressRow);
                auto *bar = new QProgressBar;
                bar->setObjectName(QStringLiteral("clientSearchProgress"));
                // A range of 0 to 0 turns the bar into a busy indicator with no fixed value.
                bar->setRange(0, 0);
                bar->setTextVisible(false);
                bar->setMaximumHeight(4);
                progress->setSizeHint(QSize(10, 10));
                list->setItemWidget(progress, bar);
            }
            if (error())
                add(*error(), MessageRow)->setForeground(theme::danger());
            // "No matching clients" shows only once a search has finished without error and found
            // nothing.
            if (!loading() && !error() && clients().isEmpty())
                add(QStringLiteral("No matching clients"), MessageRow);
            const QIcon person = ui::icon("person");
            for (int i = 0; i < clients().size(); ++i) {
                const Client &c = clients()[i];
                QListWidgetItem *item = add(c.name, ClientRow, i);
                item->setSizeHint(QSize(10, 48));
                auto *row = new QWidget;
                auto *h = new QHBoxLayout(row);
                h->setContentsMargins(8, 2, 4, 2);
                auto *icon = new QLabel(row);
                icon->setPixmap(person.pixmap(QSize(18, 18), icon->devicePixelRatioF()));
                h->addWidget(icon);
                auto *texts = new QVBoxLayout;
                texts->setSpacing(0);
                auto *name = new ui::WrapLabel(c.name, row);
                // Subtitle: account number, a bullet, then par1 and par2 with a space, for example
                // "A100 • P1 P2".
                auto *sub = new ui::WrapLabel(c.acno + QStringLiteral(" • ") + c.par1 + QLatin1Char(' ') + c.par2, row);
                sub->setObjectName(QStringLiteral("clientSubtitle"));
                texts->addWidget(name);
                texts->addWidget(sub);
                h->addLayout(texts, 1);
                // Mouse events pass through the icon and both labels to the list, so a click
                // anywhere except the edit button selects and opens the row.
                icon->setAttribute(Qt::WA_TransparentForMouseEvents);
                name->setAttribute(Qt::WA_TransparentForMouseEvents);
                sub->setAttribute(Qt::WA_TransparentForMouseEvents);
                QToolButton *edit = ui::iconButton(row, QStringLiteral("editClient"), "edit",
                                                   QStringLiteral("Edit client"), 18, ui::IconTone::Muted);
                // Captures the client's position, which holds only until the next rebuild;
                // _openClient checks the range again before using it.
                connect(edit, &QToolButton::clicked, this, [this, i] { _openClient(i, true); });
                h->addWidget(edit);
                list->setItemWidget(item, row);
            }
        }
        // The first page or client row becomes current, so Enter opens it without the user moving
        // the highlight.
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(KindRole).toInt() == PageRow ||
                list->item(i)->data(KindRole).toInt() == ClientRow) {
                list->setCurrentRow(i);
                break;
            }
        }
        list->setUpdatesEnabled(true);
    }

    void _activate(QListWidgetItem *item, bool edit)
    {
        if (!item)
            return;
        const int kind = item->data(KindRole).toInt();
        const int index = item->data(IndexRole).toInt();
        // A page index outside m_rowTargets is ignored; client indices are checked in _openClient.
        if (kind == PageRow && index >= 0 && index < m_rowTargets.size())
            _open(m_rowTargets[index]);
        else if (kind == ClientRow)
            _openClient(index, edit);
    }

    void _openClient(int index, bool edit);

    // Shift+Enter on a client row opens the client editor, as its edit button does.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only key presses on the overlay's field, while the list exists, are handled here;
        // everything else goes to the base filter.
        if (event->type() == QEvent::KeyPress && m_view && watched == m_view->field() && m_list) {
            auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                key->modifiers() == Qt::ShiftModifier) {
                QListWidgetItem *item = m_list->currentItem();
                if (item && item->data(KindRole).toInt() == ClientRow)
                    _activate(item, true);
                // Shift+Enter is consumed on any row, so on a page row it does nothing rather than
                // opening the page.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

    void _open(PageTarget target, std::optional<QString> account = std::nullopt)
    {
        // Only client choices pass an account; a page choice keeps whatever account is already
        // remembered.
        if (account)
            ui::launch(LastAccount::remember(q->m_userId, *account));
        const QString current = LastAccount::current(q->m_userId);
        // The search results are dropped, and the bar shows the remembered account rather than the
        // typed words.
        m_search->reset();
        if (isViewOpen()) {
            setText(current);
            closeView();
        }
        // Set again after the overlay closes, so the bar's label shows the account whether or not
        // the overlay was open.
        setText(current);
        ++m_changeCounter;
        // After the view has gone from the screen, and only while the bar is still there.
        QTimer::singleShot(0, q, [bar = q, target = std::move(target)] {
            if (bar->m_open)
                bar->m_open(target);
        });
    }

    QCoro::Task<void> _readLastAccount(QString userId, bool search)
    {
        // The state may be deleted while the read is suspended; the QPointer tells that apart once
        // it resumes.
        QPointer<GlobalSearchState> self(this);
        const QString account = co_await LastAccount::read(userId);
        // The result is dropped if this state is gone, the account is empty, the user has already
        // typed something, or the bar changed to another user while the read was suspended.
        if (!self || account.isEmpty() || !m_text.isEmpty() || userId != q->m_userId)
            co_return;
        setText(account);
        if (search)
            _changed(account);
    }

    void resetForUser()
    {
        // The account search moves to the new user, its old results go and the bar empties, so
        // nothing of the previous user stays on screen while the new account is read.
        m_search->setUserId(q->m_userId);
        m_search->reset();
        setText(QString());
        ++m_changeCounter;
        _rebuild();
        // false: the new user's remembered account is shown in the bar but not searched.
        ui::launch(_readLastAccount(q->m_userId, false));
    }

    GlobalSearch *q;
    QString m_text;
    qint64 m_changeCounter = 0;
    AccountSearch *m_search;
    QPointer<ui::SearchOverlay> m_view;
    QPointer<QListWidget> m_list;
    QList<PageTarget> m_rowTargets;
};

void GlobalSearchState::_openClient(int index, bool edit)
{
    // An out-of-range index from a stale row or edit button is ignored.
    if (index < 0 || index >= clients().size())
        return;
    // Copied, because _open resets the search and with it the results this would refer to.
    const Client client = clients()[index];
    const QString userId = q->m_userId;
    const QString lawFirm = q->m_lawFirm;
    PageTarget target;
    // The edit flag picks the client editor page, otherwise the account enquiry page; both are
    // built for the bar's user and firm.
    target.title = edit ? QStringLiteral("Edit Client") : QStringLiteral("Account Enquiry");
    target.builder = clientPageBuilder(userId, lawFirm, client, edit);
    // The client's account number becomes the user's remembered account.
    _open(std::move(target), client.acno);
}

GlobalSearch::GlobalSearch(QString userId, QString lawFirm, OpenCallback open, QWidget *parent)
    : QFrame(parent), m_userId(std::move(userId)), m_lawFirm(std::move(lawFirm)), m_open(std::move(open))
{
    setObjectName(QStringLiteral("globalSearch"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setMinimumHeight(38);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 2, 6, 2);
    layout->setSpacing(6);
    auto *icon = new QLabel(this);
    icon->setPixmap(ui::iconPixmap("search", 16, icon));
    layout->addWidget(icon);
    m_textLabel = new QLabel(this);
    m_textLabel->setObjectName(QStringLiteral("searchText"));
    m_textLabel->setMinimumWidth(20);
    m_textLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_textLabel, 1);
    layout->addWidget(new ShortcutHint(QStringLiteral("F1"), this));
    m_clear = ui::iconButton(this, QStringLiteral("clearSearch"), "close", QStringLiteral("Clear search"), 14,
                             ui::IconTone::Muted);
    m_clear->setCursor(Qt::ArrowCursor);
    layout->addWidget(m_clear);
    // Created only after m_textLabel exists, since the state's setText calls showText, which
    // writes to that label.
    d = new GlobalSearchState(this);
    // The remembered account fills the empty bar (and is searched for after the pause).
    ui::launch(d->_readLastAccount(m_userId, true));
    connect(m_clear, &QToolButton::clicked, this, [this] {
        // Clearing goes through the typed path, so emptying the bar also forgets the user's last
        // account.
        d->setText(QString());
        d->_changed(QString(), true);
    });
}

GlobalSearch::~GlobalSearch()
{
    // The overlay is closed here; the state itself is a child of the bar and is deleted with it.
    d->closeView();
}

void GlobalSearch::setPreferredWidth(int width)
{
    // An unchanged width skips updateGeometry, so no layout pass runs.
    if (width == m_preferredWidth)
        return;
    m_preferredWidth = width;
    updateGeometry();
}

QSize GlobalSearch::sizeHint() const
{
    // The width comes from setPreferredWidth and the height from the frame's own size hint.
    return QSize(m_preferredWidth, QFrame::sizeHint().height());
}

void GlobalSearch::showText()
{
    const QString t = d->m_text;
    // Elided to the label's width, with at least 40 px so a label that has not been laid out yet
    // still shows a few characters; the full text stays in the tooltip.
    m_textLabel->setText(m_textLabel->fontMetrics().elidedText(t, Qt::ElideRight, std::max(m_textLabel->width(), 40)));
    m_textLabel->setToolTip(t);
}

void GlobalSearch::setUser(QString userId, QString lawFirm)
{
    m_lawFirm = std::move(lawFirm);
    // Same user: only the firm changed, so the page rows are rebuilt while the text and client
    // results stay.
    if (userId == m_userId) {
        d->_rebuild();
        return;
    }
    m_userId = std::move(userId);
    d->resetForUser();
}

void GlobalSearch::openSearch()
{
    d->openView(true);
}
void GlobalSearch::closeSearch()
{
    d->closeView();
}
bool GlobalSearch::isViewOpen() const
{
    return d->isViewOpen();
}
QString GlobalSearch::text() const
{
    return d->m_text;
}
ui::SearchOverlay *GlobalSearch::view() const
{
    return d->m_view;
}
QListWidget *GlobalSearch::resultList() const
{
    return d->m_list;
}
const QList<Client> &GlobalSearch::clientResults() const
{
    return d->clients();
}
bool GlobalSearch::isLoading() const
{
    return d->loading();
}
std::optional<QString> GlobalSearch::errorText() const
{
    return d->error();
}
QList<PageTarget> GlobalSearch::matchingPages() const
{
    return d->matchingPages();
}

// Text form of the list: dividers as "---", progress as "(loading)", clients as name, " | " and
// subtitle, and every other row by its own text.
QStringList GlobalSearch::resultRows() const
{
    QStringList rows;
    if (!d->m_list)
        return rows;
    for (int i = 0; i < d->m_list->count(); ++i) {
        const QListWidgetItem *item = d->m_list->item(i);
        switch (item->data(KindRole).toInt()) {
        case DividerRow:
            rows << QStringLiteral("---");
            break;
        case ProgressRow:
            rows << QStringLiteral("(loading)");
            break;
        case ClientRow: {
            // QList::value gives a default Client for an out-of-range index instead of failing.
            const Client &c = d->clients().value(item->data(IndexRole).toInt());
            rows << c.name + QStringLiteral(" | ") + c.acno + QStringLiteral(" • ") + c.par1 + QLatin1Char(' ') +
                        c.par2;
            break;
        }
        default:
            rows << item->text();
        }
    }
    return rows;
}

// Opens without the remembered account and emits textEdited itself, because setText does not, so
// the text follows the same path as real typing.
void GlobalSearch::typeText(const QString &text)
{
    if (!d->isViewOpen())
        d->openView(false);
    d->m_view->field()->setText(text);
    emit d->m_view->field()->textEdited(text);
}

// Only page rows with exactly this title match; headings and messages with the same text are
// skipped.
bool GlobalSearch::chooseRow(const QString &title)
{
    if (!d->m_list)
        return false;
    for (int i = 0; i < d->m_list->count(); ++i) {
        QListWidgetItem *item = d->m_list->item(i);
        if (item->data(KindRole).toInt() == PageRow && item->text() == title) {
            d->_activate(item, false);
            return true;
        }
    }
    return false;
}

// Searches the current results rather than the list rows, so it works with the overlay closed.
bool GlobalSearch::chooseClient(const QString &acno, bool edit)
{
    for (int i = 0; i < d->clients().size(); ++i) {
        if (d->clients()[i].acno == acno) {
            d->_openClient(i, edit);
            return true;
        }
    }
    return false;
}

void GlobalSearch::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    // The base handler runs first; any press on the bar then opens the overlay.
    openSearch();
}

void GlobalSearch::keyPressEvent(QKeyEvent *event)
{
    // Enter, Space and Down open the overlay with the remembered account and type nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space ||
        event->key() == Qt::Key_Down) {
        openSearch();
        return;
    }
    // Only printable keys with no modifier count; a key with Shift, such as a capital letter,
    // fails this test and goes to the base handler.
    if (!event->text().isEmpty() && event->text().at(0).isPrint() && event->modifiers() == Qt::NoModifier) {
        // Typing on the focused bar opens the view and types there.
        openSearch();
        QLineEdit *field = d->m_view->field();
        // Selecting all first makes the forwarded key replace the remembered account instead of
        // adding to it.
        field->selectAll();
        // A new event with the same key, modifiers and text is delivered to the field at once
        // through sendEvent.
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
        QCoreApplication::sendEvent(field, &copy);
        return;
    }
    QFrame::keyPressEvent(event);
}
