#pragma once

#include "core/clients/client.h"
#include "core/ui/user_page.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class ClientRegister;
class ClientsOutputBar;
class ClientsSearchBar;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace ui {
class CardList;
class CardModel;
class PageBar;
class RecordTable;
class StatePanel;
} // namespace ui

// The client register: 50 clients a page from the server, searched and sorted there; a table
// from 700 px, a compact list below. A client opens its details (statement, account enquiry,
// edit form); "New Client" opens the new client form; the whole register matching the search
// is printed or shared as a PDF. The list's data and rules are ClientRegister
// (clients/services/client_register.h).
class ClientsScreen : public QWidget, public UserPage {
    Q_OBJECT
public:
    ClientsScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);

    ClientRegister *state() const { return m_state; }
    ui::RecordTable *table() const { return m_table; }
    ui::CardList *compactList() const { return m_list; }
    ui::PageBar *pageBar() const { return m_pager; }
    ui::StatePanel *statePanel() const { return m_panel; }
    ClientsSearchBar *searchBar() const { return m_search; }
    ClientsOutputBar *outputBar() const { return m_output; }
    QPushButton *newClientButton() const { return m_newClient; }
    QLabel *statusLine() const { return m_status; }
    bool isCompact() const { return m_compact; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _refresh();
    void _open(const Client &client);
    QCoro::Task<void> _showClientDetailsModal(Client client);
    QCoro::Task<void> _editClient(Client client);
    QCoro::Task<void> _newClient();
    QCoro::Task<void> _printClients();
    QCoro::Task<void> _exportClientsPdf();
    // A print's or a share's message on the message bar.
    void placeNewClientButton();

    ClientRegister *m_state;
    ClientsOutputBar *m_output;
    ClientsSearchBar *m_search;
    QLabel *m_status;
    ui::StatePanel *m_panel;
    QStackedWidget *m_layouts;
    ui::RecordTable *m_table;
    ui::CardModel *m_model;
    ui::CardList *m_list;
    ui::PageBar *m_pager = nullptr;
    QPushButton *m_newClient = nullptr;
    bool m_compact = false;
};
