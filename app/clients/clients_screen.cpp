/*
 * Shows the client register and keeps it in step with a ClientRegister that holds all the data.
 * Each change signal of the register runs _refresh, which pushes its state into the output bar,
 * search bar, table, compact list and pager; user actions flow the other way, into register slots
 * or into coroutines that open the details dialog, the edit or new client pages, or the print and
 * PDF output. Below 700 px wide the table gives way to a card list. The floating "New Client"
 * button is placed by hand and follows the pager through an event filter.
 */
#include "clients/clients_screen.h"

#include "clients/clients_parts.h"
#include "clients/services/client_register.h"
#include "clients/services/client_register_pdf.h"
#include "core/prefs/last_account.h"
#include "core/ui/button_text.h"
#include "core/ui/card_list.h"
#include "core/ui/focus_rules.h"
#include "core/ui/icons.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/page_bar.h"
#include "core/ui/page_registry.h"
#include "core/ui/record_table.h"
#include "core/ui/state_panel.h"
#include "core/ui/style.h"
#include "core/util/launch.h"
#include "core/util/notice.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The outermost navigation stack: the one above the application root that holds the shell.
Navigator *outermostNavigator(const QWidget *widget)
{
    // Starts from the navigator holding the widget and keeps stepping to the navigator holding
    // that one's parent widget until there is none; null when the widget is in no navigator.
    Navigator *nav = Navigator::of(widget);
    while (nav && nav->parentWidget()) {
        Navigator *above = Navigator::of(nav->parentWidget());
        if (!above)
            break;
        nav = above;
    }
    return nav;
}

QList<ui::TableColumn> clientTableColumns()
{
    // Turns a pointer to a Client field into a cell that reads that field through shown().
    const auto text = [](QString Client::*field) {
        return ui::cell<Client>([field](const Client &c) { return QVariant(client_register::shown(c.*field)); });
    };
    // Each column's key is what the table sends as the sort key when its header is clicked.
    return {
        {.title = QStringLiteral("Account"),
         .key = QStringLiteral("acno"),
         .weight = 2,
         .sortable = true,
         .bodyWeight = ui::CellWeight::Bold,
         .read = text(&Client::acno)},
        {.title = QStringLiteral("Client"),
         .key = QStringLiteral("name"),
         .weight = 5,
         .sortable = true,
         .read = text(&Client::name)},
        {.title = QStringLiteral("Date Opened"),
         .key = QStringLiteral("opdat"),
         .weight = 3,
         .sortable = true,
         .read = ui::cell<Client>([](const Client &c) { return QVariant(client_register::_formatDate(c.opdat)); })},
        {.title = QStringLiteral("Telephone"),
         .key = QStringLiteral("tel"),
         .weight = 3,
         .sortable = true,
         .read = text(&Client::tel)},
        {.title = QStringLiteral("Reference"),
         .key = QStringLiteral("cref"),
         .weight = 3,
         .sortable = true,
         .read = text(&Client::cref)},
    };
}

} // namespace

ClientsScreen::ClientsScreen(QString userId, QString lawFirm, QWidget *parent)
    : QWidget(parent), UserPage(QStringLiteral("ClientsScreen"), std::move(userId), std::move(lawFirm)),
      m_state(new ClientRegister(this->userId(), this)), m_output(new ClientsOutputBar(this)),
      m_search(new ClientsSearchBar(this)), m_status(new QLabel(this)), m_panel(new ui::StatePanel(nullptr, this)),
      m_layouts(new QStackedWidget), m_table(new ui::RecordTable), m_model(new ui::CardModel(this))
{
    setObjectName(QStringLiteral("clientsScreen"));
    m_status->setObjectName(QStringLiteral("sortStatus"));
    ui::setRole(m_status, "muted");

    m_table->setColumns(clientTableColumns());
    // In server mode the table does not reorder its rows itself; header clicks come out as
    // sortRequested.
    m_table->setSortMode(ui::RecordTable::SortMode::Server);
    m_table->setActivateOnClick(true);
    m_table->setAlternatingRows(true);
    m_table->setObjectName(QStringLiteral("clientsTable"));
    // The card model's text per row is the account number, par1 and par2; value() gives an empty
    // Client for a row the register does not have.
    m_model->setText([this](int row) {
        const Client &c = m_state->rows().value(row);
        return c.acno + QLatin1Char(' ') + c.par1 + QLatin1Char(' ') + c.par2;
    });
    // Both callbacks read the register live, so the tiles always paint its current rows and
    // selection.
    m_list =
        new ui::CardList(m_model, new ClientTilePainter([this]() -> const QList<Client> & { return m_state->rows(); },
                                                        [this]() -> std::optional<qint64> {
                                                            if (!m_state->selected())
                                                                return std::nullopt;
                                                            return m_state->selected()->id;
                                                        }));
    m_list->setObjectName(QStringLiteral("clientsList"));
    // The table is page 0 of the stack and the list page 1; resizeEvent relies on this order.
    m_layouts->addWidget(m_table);
    m_layouts->addWidget(m_list);
    m_panel->setContent(m_layouts);
    // Made after the list has joined the page, so that Tab reaches them as they read: the pager
    // under the list, then the floating "New Client".
    m_pager = new ui::PageBar(QString(), this);
    m_newClient = new QPushButton(ui::icon("person-add", ui::IconTone::OnPrimary),
                                  ui::buttonText(QStringLiteral("New Client")), this);
    m_panel->setEmptyMessage({.heading = QStringLiteral("No clients found.")});
    // The wide pager form comes first; resizeEvent switches it with the layout.
    m_pager->setForm({.text = ui::PageBar::Text::Range,
                      .numbers = ui::PageBar::Numbers::Window,
                      .rangeDash = QStringLiteral("-"),
                      .pageSize = client_register::kPageSize});
    m_newClient->setObjectName(QStringLiteral("newClient"));
    ui::setRole(m_newClient, "primary");

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    column->addWidget(m_output);
    column->addWidget(m_search);
    column->addWidget(m_status);
    column->addWidget(m_panel, 1);
    column->addWidget(m_pager);
    // The button is not in the layout; raising it keeps it drawn above the column's widgets.
    m_newClient->raise();
    // The button floats above the pager: it follows the pager as it shows, hides and moves.
    m_pager->installEventFilter(this);

    connect(m_state, &ClientRegister::changed, this, &ClientsScreen::_refresh);
    connect(m_search, &ClientsSearchBar::edited, m_state, &ClientRegister::searchEdited);
    connect(m_search, &ClientsSearchBar::cleared, m_state, &ClientRegister::clearSearch);
    connect(m_search, &ClientsSearchBar::sortChosen, m_state, &ClientRegister::_chooseSort);
    // Only the key goes to the register; the table's order argument is not passed on.
    connect(m_table, &ui::RecordTable::sortRequested, m_state,
            [this](const QString &key, Qt::SortOrder) { m_state->_sortBy(key); });
    connect(m_table, &ui::RecordTable::activated, this, [this](int row) {
        // A row the table cannot give as a Client opens nothing.
        if (const Client *c = m_table->row<Client>(row))
            _open(*c);
    });
    connect(m_list, &ui::CardList::cardActivated, this, [this](int row) {
        // A card row outside the register's rows opens nothing.
        if (row >= 0 && row < m_state->rows().size())
            _open(m_state->rows()[row]);
    });
    connect(m_panel, &ui::StatePanel::retryRequested, this, [this] { ui::launch(m_state->_loadClients()); });
    connect(m_pager, &ui::PageBar::pageRequested, m_state, &ClientRegister::_goToPage);
    connect(m_output, &ClientsOutputBar::printRequested, this, [this] { ui::launch(_printClients()); });
    connect(m_output, &ClientsOutputBar::pdfRequested, this, [this] { ui::launch(_exportClientsPdf()); });
    connect(m_output, &ClientsOutputBar::cancelRequested, m_state, &ClientRegister::cancelExport);
    connect(m_newClient, &QPushButton::clicked, this, [this] { ui::launch(_newClient()); });

    // The search box is the control the page starts on.
    ui::setStartControl(this, m_search->edit());
    // Shows the initial state at once, while open runs on without blocking the constructor.
    _refresh();
    ui::launch(m_state->open());
}

void ClientsScreen::_refresh()
{
    const ClientRegister &s = *m_state;
    m_output->setEnabledButtons(s.canExport());
    m_output->setBuilding(s.isExporting());
    // While the register document is built the content area tells how far it has come.
    m_panel->setLoadingMessage({.text = s.isExporting() ? s.exportProgress() : QString()});
    m_search->setText(s.searchText());
    m_search->setOrder(s.sortKey(), s.direction());
    m_status->setText(s.statusText());
    m_table->setRows(s.rows());
    m_table->setSortIndicator(s.sortKey(),
                              s.direction() == QLatin1String("asc") ? Qt::AscendingOrder : Qt::DescendingOrder);
    // The selected client's row is the current one (the table highlights it).
    int current = -1;
    // Each row is checked and the last matching id wins; no selection or no match leaves -1, and
    // the invalid index clears the table's current row.
    for (int i = 0; s.selected() && i < s.rows().size(); ++i)
        if (s.rows()[i].id == s.selected()->id)
            current = i;
    m_table->view()->setCurrentIndex(current < 0 ? QModelIndex() : m_table->model()->index(current, 0));
    m_model->setCount(int(s.rows().size()));
    m_panel->setState(s.isBusy(), s.error(), !s.rows().isEmpty());
    // The pager hides when there are no results, and the event filter then moves "New Client" down
    // to the corner.
    m_pager->setVisible(s.total() > 0);
    m_pager->setPages(s.page(), s.totalPages(), s.total());
    m_pager->setBusy(s.isBusy());
}

void ClientsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A width of 699 px gives the card list and 700 px the table.
    const bool compact = event->size().width() < 700;
    // Either a change of mode or a stack showing the other mode's page reapplies the page and the
    // pager form; otherwise a resize leaves both alone.
    if (compact != m_compact || m_layouts->currentIndex() != (compact ? 1 : 0)) {
        m_compact = compact;
        m_layouts->setCurrentIndex(compact ? 1 : 0);
        // The compact pager shows only the current page number, without first and last buttons.
        m_pager->setForm(compact ? ui::PageBar::Form{.text = ui::PageBar::Text::Range,
                                                     .firstAndLast = false,
                                                     .numbers = ui::PageBar::Numbers::Current,
                                                     .rangeDash = QStringLiteral("-"),
                                                     .pageSize = client_register::kPageSize}
                                 : ui::PageBar::Form{.text = ui::PageBar::Text::Range,
                                                     .numbers = ui::PageBar::Numbers::Window,
                                                     .rangeDash = QStringLiteral("-"),
                                                     .pageSize = client_register::kPageSize});
    }
    // The button is placed on every resize, since its position depends on the screen's size.
    placeNewClientButton();
}

bool ClientsScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pager) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            placeNewClientButton();
            break;
        default:
            break;
        }
    }
    // The event is passed on, not consumed.
    return QWidget::eventFilter(watched, event);
}

void ClientsScreen::placeNewClientButton()
{
    // The button is at least 140 by 44 px, larger if its text needs it.
    const QSize size = m_newClient->sizeHint().expandedTo(QSize(140, 44));
    // 20 px from the lower right corner, and 8 px above the pager while it shows.
    int bottom = height() - 20;
    if (m_pager->isVisibleTo(this))
        bottom = std::min(bottom, m_pager->geometry().top() - 8);
    m_newClient->setGeometry(width() - size.width() - 20, bottom - size.height(), size.width(), size.height());
    m_newClient->raise();
}

void ClientsScreen::_open(const Client &client)
{
    // Selecting first highlights the client behind the dialog while it is open.
    m_state->select(client);
    ui::launch(_showClientDetailsModal(client));
}

QCoro::Task<void> ClientsScreen::_showClientDetailsModal(Client client)
{
    // Every value handed to an awaited call is a local of its own: no temporaries live across a
    // co_await.
    QPointer self(this);
    // The dialog is anchored to the outermost navigator so it covers the whole shell, falling back
    // to this screen.
    Navigator *outer = outermostNavigator(this);
    QWidget *anchor = outer ? static_cast<QWidget *>(outer) : static_cast<QWidget *>(this);
    QCoro::Task<std::optional<ClientDetailsChoice>> details = showClientDetails(anchor, client);
    const std::optional<ClientDetailsChoice> choice = co_await std::move(details);
    // The screen may be gone by the time the dialog closes; an empty choice means it was closed
    // without a button.
    if (!self || !choice)
        co_return;
    pages::Args args;
    args.userId = userId();
    args.lawFirm = lawFirm();
    // The account number tells the statement and enquiry pages which account to show.
    args.account = client.acno;
    if (*choice == ClientDetailsChoice::Edit) {
        QCoro::Task<void> edit = _editClient(client);
        co_await std::move(edit);
    } else if (outer) {
        if (*choice == ClientDetailsChoice::Statement)
            outer->push(pages::build(QStringLiteral("InvoiceScreen"), args));
        else
            outer->push(pages::build(QStringLiteral("AccountEnquiryScreen"), args));
    }
}

QCoro::Task<void> ClientsScreen::_editClient(Client client)
{
    QPointer self(this);
    // The account is remembered without waiting for it.
    tasks::launch(LastAccount::remember(userId(), client.acno));
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    pages::Args args;
    args.userId = userId();
    args.lawFirm = lawFirm();
    args.client = client;
    QCoro::Task<QVariant> closing = nav->pushForResult(pages::build(QStringLiteral("EditClientScreen"), args));
    // The edit screen closes with true after a successful save; any other result leaves the
    // register as it is.
    const QVariant result = co_await std::move(closing);
    if (self && result.toBool())
        m_state->reloadAfterEdit();
}

QCoro::Task<void> ClientsScreen::_newClient()
{
    QPointer self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    pages::Args args;
    args.userId = userId();
    args.lawFirm = lawFirm();
    QCoro::Task<QVariant> closing = nav->pushForResult(pages::build(QStringLiteral("NewClientScreen"), args));
    // As with editing, only a true result from the new client screen reloads the register.
    const QVariant result = co_await std::move(closing);
    if (self && result.toBool())
        m_state->reloadAfterNew();
}

QCoro::Task<void> ClientsScreen::_printClients()
{
    QPointer self(this);
    // The firm is copied to a local so nothing taken from the screen is needed across the
    // co_await.
    const QString firm = lawFirm();
    QCoro::Task<std::optional<Notice>> printing = client_register_pdf::printRegister(m_state, firm);
    const std::optional<Notice> notice = co_await std::move(printing);
    // A notice is shown only when printing returned one and the screen still exists.
    if (self && notice)
        ui::showNotice(this, *notice, ui::MessageTone::Info);
}

QCoro::Task<void> ClientsScreen::_exportClientsPdf()
{
    QPointer self(this);
    const QString firm = lawFirm();
    QCoro::Task<std::optional<Notice>> sharing = client_register_pdf::shareRegister(m_state, firm);
    const std::optional<Notice> notice = co_await std::move(sharing);
    // The same guard as printing: the notice appears only if one came back and the screen is still
    // alive.
    if (self && notice)
        ui::showNotice(this, *notice, ui::MessageTone::Info);
}
