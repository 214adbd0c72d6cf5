#pragma once

// The client register's list: one page of 50 clients at a time from the server, filtered by a
// search text and ordered by one of eight sort keys, with the texts its screens show. No widgets:
// the clients screen (clients/clients_screen.h) shows what this state holds and calls its
// operations; the register PDF (client_register_pdf.h) reads the same search and order.
//
//   auto *list = new ClientRegister(userId, this);
//   connect(list, &ClientRegister::changed, this, &Screen::_refresh);
//   list->open();                         // the user's last account as the search, then page 1
//   list->searchEdited(text);             // 300 ms after the last keystroke: page 1 again
//   list->sortBy(QStringLiteral("name")); // a column heading: flips the direction of the same key
//
// Only the newest load updates the list: an answer to an older request is dropped.

#include "core/clients/client.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

namespace client_register {

// One of the server's sort keys: its label (status line, PDF header), the heading of its table
// column and its item in the sort menu (empty where it has none).
struct SortKey {
    QString key;
    QString label;
    QString column;
    QString menuItem;
};
// The eight keys, in the order of the sort menu's keys first ("id", "acno", "name", "opdat",
// "tel", "cref", "epos", "updated").
const QList<SortKey> &sortKeys();
// The key's label; any other key unchanged.
QString _sortLabel(const QString &key);
// The direction a newly chosen key starts with: "desc" for "updated" and "id", else "asc".
QString firstDirection(const QString &key);
// "Sorted by Account Number (Ascending)".
QString statusText(const QString &key, const QString &direction);

// A stored date as the register shows it: eight digits (yyyyMMdd) or yyyy-MM-dd as "5 Mar 2024"
// (parts out of range carry: month 13 is the next January); blank gives "-"; anything else the
// trimmed text unchanged.
QString _formatDate(const QString &text);
// A value as a cell shows it: "-" when empty.
QString shown(const QString &value);

// The details of a client as its dialog shows them.
QString accountName(const Client &client); // par1 + " v " + par2, as stored
QString badge(const Client &client);       // the first character of acno in capitals, "?" when empty
bool isActive(const Client &client);       // aktief in capitals is "Y"
bool isDebtor(const Client &client);       // debtor trimmed is "2"

constexpr int kPageSize = 50;

} // namespace client_register

class ClientRegister : public QObject {
    Q_OBJECT
public:
    // The pause after the last keystroke before the list reloads (tests may shorten it).
    static int debounceMs;

    explicit ClientRegister(QString userId, QObject *parent = nullptr);

    const QString &userId() const { return m_userId; }
    const QString &searchText() const { return m_search; }
    const QList<Client> &rows() const { return m_rows; }
    const std::optional<Client> &selected() const { return m_selected; }
    qint64 page() const { return m_page; }
    qint64 total() const { return m_total; }
    qint64 totalPages() const { return m_totalPages; }
    bool isLoading() const { return m_loading; }
    // A register document is being built (its own flag: a list load ending meanwhile does not
    // end it).
    bool isExporting() const { return m_exporting; }
    // How far the document has come ("Reading clients 100 of 300..."); empty when none is built.
    const QString &exportProgress() const { return m_exportProgress; }
    // The content area shows its progress indicator.
    bool isBusy() const { return m_loading || m_exporting; }
    const std::optional<QString> &error() const { return m_error; }
    const QString &sortKey() const { return m_sortKey; }
    const QString &direction() const { return m_direction; }
    // The output buttons may be used: nothing runs and the last good load found clients.
    bool canExport() const { return !isBusy() && m_total != 0; }
    QString statusText() const { return client_register::statusText(m_sortKey, m_direction); }
    // A search waits for the typing pause to end.
    bool isSearchPending() const { return m_debounce.isActive(); }

    // Reads the user's last account into the empty search box, then loads page 1.
    QCoro::Task<void> open();
    // Loads the current page (also "Retry").
    QCoro::Task<void> _loadClients();
    // The search box changed: an emptied box forgets the last account at once; the list reloads
    // from page 1 after the pause.
    void searchEdited(const QString &text);
    // The clear button: forgets the last account, empties the search and reloads at once.
    void clearSearch();
    // A column heading: the same key flips its direction; another key starts with its first.
    void _sortBy(const QString &key);
    // The sort menu: "asc" or "desc" set the direction; a key sets its first direction.
    void _chooseSort(const QString &value);
    // Pages 1 to totalPages; others do nothing.
    void _goToPage(qint64 page);
    // A row was opened: it becomes the selection and the user's last account.
    void select(const Client &client);
    // After a saved edit: the same page again. After a new client: page 1.
    void reloadAfterEdit();
    void reloadAfterNew();

    // The register document's run: begun (the flag set, the last load's failure text cleared)
    // and given a number; told how far it has come; ended by itself, or cancelled by the user at
    // once (a request still running then ends unheard). Only the current run's calls count.
    quint64 beginExport();
    bool isExportRun(quint64 run) const { return m_exporting && run == m_exportRun; }
    void setExportProgress(quint64 run, const QString &text);
    void endExport(quint64 run);
    void cancelExport();

signals:
    void changed();

private:
    void restart();

    QString m_userId;
    QString m_search;
    QTimer m_debounce;
    QList<Client> m_rows;
    std::optional<Client> m_selected;
    qint64 m_page = 1;
    qint64 m_total = 0;
    qint64 m_totalPages = 0;
    bool m_loading = false;
    bool m_exporting = false;
    quint64 m_exportRun = 0;
    QString m_exportProgress;
    std::optional<QString> m_error;
    QString m_sortKey = QStringLiteral("acno");
    QString m_direction = QStringLiteral("asc");
    quint64 m_request = 0;
};
