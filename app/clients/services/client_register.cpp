/*
 * Implements the client register's list state and the texts it shows: the sort-key table with its
 * labels and first directions, date and cell formatting, and the ClientRegister object, which
 * holds one server page at a time. Searches, sorts, page changes and the debounce timer all end in
 * _loadClients, which numbers each request so only the newest answer updates rows, totals and
 * selection; each state change emits changed. open() seeds an empty search from the remembered
 * last account before the first load. Export runs keep their own flag and counter, so a list load
 * never ends one, and cancelExport ends the current run at once.
 */
#include "clients/services/client_register.h"

#include "core/clients/client_api.h"
#include "core/prefs/last_account.h"
#include "core/util/date_text.h"
#include "core/util/failures.h"
#include "core/util/launch.h"

#include <QPointer>
#include <algorithm>

namespace client_register {

const QList<SortKey> &sortKeys()
{
    // Function-local static, built once on first call and shared by the status line, the sort menu
    // and the PDF header.
    static const QList<SortKey> keys{
        {QStringLiteral("id"), QStringLiteral("ID"), QString(), QStringLiteral("ID")},
        {QStringLiteral("acno"), QStringLiteral("Account Number"), QStringLiteral("Account"),
         QStringLiteral("Account Number")},
        {QStringLiteral("name"), QStringLiteral("Client Name"), QStringLiteral("Client"), QString()},
        {QStringLiteral("opdat"), QStringLiteral("Date Opened"), QStringLiteral("Date Opened"), QString()},
        {QStringLiteral("tel"), QStringLiteral("Telephone"), QStringLiteral("Telephone"), QString()},
        {QStringLiteral("cref"), QStringLiteral("Client Reference"), QStringLiteral("Reference"), QString()},
        {QStringLiteral("epos"), QStringLiteral("Email"), QString(), QStringLiteral("Email (epos)")},
        {QStringLiteral("updated"), QStringLiteral("Last Updated"), QString(), QStringLiteral("Last Updated")},
    };
    return keys;
}

QString _sortLabel(const QString &key)
{
    // Linear search; an unknown key comes back unchanged, so "foo" reads "Sorted by foo
    // (Ascending)" in the status line.
    for (const SortKey &k : sortKeys())
        if (k.key == key)
            return k.label;
    return key;
}

QString firstDirection(const QString &key)
{
    return key == QLatin1String("updated") || key == QLatin1String("id") ? QStringLiteral("desc")
                                                                         : QStringLiteral("asc");
}

QString statusText(const QString &key, const QString &direction)
{
    // Any direction other than "asc", including an empty or misspelt one, reads as Descending.
    return QStringLiteral("Sorted by ") + _sortLabel(key) + QStringLiteral(" (") +
           (direction == QLatin1String("asc") ? QStringLiteral("Ascending") : QStringLiteral("Descending")) +
           QStringLiteral(")");
}

namespace {

// Only ASCII digits pass, so signs and spaces that toLongLong would accept are refused, and an
// empty part gives none.
std::optional<qint64> registerDatePart(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

QString _formatDate(const QString &text)
{
    // Trimmed first, so " 20240305 " is read like "20240305": year 2024, month 03, day 05;
    // "2024/03/05" is ten long but has no '-' at 4, so it comes back unchanged.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("-");
    QStringView year, month, day;
    const QStringView t(trimmed);
    if (t.size() == 8) {
        year = t.mid(0, 4);
        month = t.mid(4, 2);
        day = t.mid(6, 2);
    } else if (t.size() == 10 && t[4] == u'-' && t[7] == u'-') {
        year = t.mid(0, 4);
        month = t.mid(5, 2);
        day = t.mid(8, 2);
    } else {
        return trimmed;
    }
    const auto y = registerDatePart(year), m = registerDatePart(month), d = registerDatePart(day);
    if (!y || !m || !d)
        return trimmed;
    const QDate date = date_text::carried(*y, *m, *d);
    // An invalid date gives the trimmed text rather than a wrong day.
    return date.isValid() ? date_text::briefDayMonth(date) : trimmed;
}

QString shown(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("-") : value;
}

QString accountName(const Client &client)
{
    // Nothing is trimmed: two empty parties give " v ".
    return client.par1 + QStringLiteral(" v ") + client.par2;
}

QString badge(const Client &client)
{
    return client.acno.isEmpty() ? QStringLiteral("?") : client.acno.left(1).toUpper();
}

bool isActive(const Client &client)
{
    // Case-insensitive but untrimmed: "y" is active, " Y" is not.
    return client.aktief.toUpper() == QLatin1String("Y");
}

bool isDebtor(const Client &client)
{
    // Trimmed, so " 2 " counts as a debtor.
    return client.debtor.trimmed() == QLatin1String("2");
}

} // namespace client_register

// One value for every instance, read each time searchEdited starts the timer.
int ClientRegister::debounceMs = 300;

ClientRegister::ClientRegister(QString userId, QObject *parent) : QObject(parent), m_userId(std::move(userId))
{
    m_debounce.setSingleShot(true);
    // Single shot and restarted per keystroke, so only the last edit reloads; like restart() it
    // goes back to page 1 and drops the selection.
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        m_page = 1;
        m_selected.reset();
        tasks::launch(_loadClients());
    });
}

QCoro::Task<void> ClientRegister::open()
{
    // QPointer notices the object being destroyed while the stored account is read.
    QPointer self(this);
    const QString account = co_await LastAccount::read(m_userId);
    if (!self)
        co_return;
    // A search typed while the read was pending is kept, not overwritten.
    if (m_search.isEmpty())
        m_search = account;
    co_await _loadClients();
}

QCoro::Task<void> ClientRegister::_loadClients()
{
    QPointer self(this);
    // Each load takes a new number; an answer for an older number returns early without clearing
    // m_loading, because the newer load still running clears it.
    const quint64 request = ++m_request;
    m_loading = true;
    m_error.reset();
    emit changed();
    try {
        // The qint64 page is narrowed to int for the request.
        ClientPage page = co_await ClientApi::getClients(m_userId, client_register::kPageSize, int(m_page), m_search,
                                                         m_sortKey, m_direction);
        if (!self || request != m_request)
            co_return;
        m_rows = std::move(page.data);
        m_total = page.total;
        m_totalPages = page.totalPages;
        // Matched by id; the held copy is kept as it was, not replaced by the new row.
        if (m_selected) {
            const qint64 id = m_selected->id;
            if (std::none_of(m_rows.begin(), m_rows.end(), [id](const Client &c) { return c.id == id; }))
                m_selected.reset();
        }
    } catch (const std::exception &e) {
        if (!self || request != m_request)
            co_return;
        // On failure rows and totals keep the last good load, so canExport still reflects its
        // total.
        m_error = failures::displayText(e);
    }
    m_loading = false;
    emit changed();
}

void ClientRegister::searchEdited(const QString &text)
{
    m_search = text;
    // Whitespace-only also forgets the last account; the stored search keeps the untrimmed text.
    if (text.trimmed().isEmpty())
        tasks::launch(LastAccount::clear(m_userId));
    m_debounce.start(debounceMs);
    emit changed();
}

void ClientRegister::clearSearch()
{
    tasks::launch(LastAccount::clear(m_userId));
    m_search.clear();
    // Stopping the timer keeps a pending keystroke from loading a second time.
    m_debounce.stop();
    restart();
}

void ClientRegister::_sortBy(const QString &key)
{
    // Example: "acno" asc clicked again gives desc; then "updated" gives desc, its first
    // direction.
    if (key == m_sortKey) {
        m_direction = m_direction == QLatin1String("asc") ? QStringLiteral("desc") : QStringLiteral("asc");
    } else {
        m_sortKey = key;
        m_direction = client_register::firstDirection(key);
    }
    restart();
}

void ClientRegister::_chooseSort(const QString &value)
{
    if (value == QLatin1String("asc") || value == QLatin1String("desc")) {
        m_direction = value;
    } else {
        m_sortKey = value;
        m_direction = client_register::firstDirection(value);
    }
    restart();
}

void ClientRegister::_goToPage(qint64 page)
{
    // Before any load m_totalPages is 0, so every page is refused.
    if (page < 1 || page > m_totalPages)
        return;
    m_page = page;
    m_selected.reset();
    tasks::launch(_loadClients());
}

void ClientRegister::select(const Client &client)
{
    m_selected = client;
    tasks::launch(LastAccount::remember(m_userId, client.acno));
    emit changed();
}

void ClientRegister::reloadAfterEdit()
{
    tasks::launch(_loadClients());
}

void ClientRegister::reloadAfterNew()
{
    m_page = 1;
    tasks::launch(_loadClients());
}

quint64 ClientRegister::beginExport()
{
    // Every run takes a new number, so calls from a superseded run fail isExportRun.
    const quint64 run = ++m_exportRun;
    m_exporting = true;
    m_exportProgress = QStringLiteral("Reading clients...");
    m_error.reset();
    emit changed();
    return run;
}

void ClientRegister::setExportProgress(quint64 run, const QString &text)
{
    if (!isExportRun(run))
        return;
    m_exportProgress = text;
    emit changed();
}

void ClientRegister::endExport(quint64 run)
{
    if (!isExportRun(run))
        return;
    m_exporting = false;
    m_exportProgress.clear();
    emit changed();
}

void ClientRegister::cancelExport()
{
    // After this, the running task's later calls fail isExportRun because m_exporting is false.
    if (m_exporting)
        endExport(m_exportRun);
}

void ClientRegister::restart()
{
    m_page = 1;
    m_selected.reset();
    tasks::launch(_loadClients());
}
