/*
 * Runs the statement screen's controller. A load runs under a time limit and a serial number, so
 * only the newest reply lands, and statement_rows rebuilds its rows. Edits, redates, deletions,
 * moves and added items then change m_rows in place, and unsaved work is tracked through
 * m_rowsChanged for loaded rows and m_savedItemIds for added items. Every row rewrite goes through
 * editRow, which moves the amount into the business columns; changeLine also stores the quantity.
 * Saving posts the unsaved ITEM rows as JSON and, on success, marks their ids saved so later edits
 * are refused. Line keys live per id in m_rowKeys until cleanRowKeys drops ids a load did not
 * bring back.
 */
#include "statements/services/invoice_screen_state.h"

#include "core/net/api_call.h"
#include "core/prefs/last_account.h"
#include "core/util/clock.h"
#include "core/util/date_text.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/launch.h"
#include "core/util/money_math.h"
#include "core/util/time_limit.h"
#include "core/util/wire_keys.h"
#include "statements/services/invoice_lines.h"
#include "statements/services/statement_transactions_api.h"

#include <QLocale>
#include <QPointer>
#include <algorithm>
#include <cmath>

// Read at the start of each load, so a change affects only later loads.
std::chrono::milliseconds InvoiceScreenState::loadTimeLimit = std::chrono::seconds(30);

namespace {

// Message bar durations: 4 s for ordinary notes, 8 s for a failed save, 6 s for the note on dates
// to review after a load.
constexpr int kMessageMs = 4000;
constexpr int kSaveFailureMs = 8000;
constexpr int kReviewMs = 6000;

// Shortest text that reads back as the same double, used only for the log (1250.5 gives "1250.5",
// not "1250.50").
QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Takes its arguments by value so the coroutine frame owns them across the suspension. A timeout
// becomes a failures::Exception with a retry hint, so loadAccount's catch shows it like any other
// failure; other exceptions pass through unchanged.
QCoro::Task<AccountTransactionsResponse> statementWithin(QString account, QString userId,
                                                         std::chrono::milliseconds limit)
{
    try {
        co_return co_await time_limit::within(
            StatementTransactionsApi::getAccountTransactions(std::move(account), std::move(userId)), limit);
    } catch (const failures::TimeLimitExceeded &) {
        throw failures::Exception(
            QStringLiteral("The account request timed out. Please select the account again to retry."));
    }
}

// Separates ITEM rows from loaded rows for unsaved-work tracking, change marking, deleting and
// saving.
bool isItem(const StatementTransaction &row)
{
    return statement::upperIs(QStringView(row.type).trimmed(), QLatin1StringView("ITEM"));
}

// The save reply: decoded before anything else, then the status, the object and "success".
ordered_json judgeSavedItems(const HttpResponse &response)
{
    // The body is decoded first, so a failing status with a non-JSON body is reported as non-JSON
    // with its status and raw text. A failing status with JSON uses its message or error member,
    // else the raw text; a JSON object without a true "success" also fails.
    const auto decoded = json::parse(response.body);
    if (!decoded)
        throw failures::Exception(QStringLiteral("The server returned HTTP %1 with a non-JSON response: %2")
                                      .arg(response.status)
                                      .arg(response.text()));
    if (!response.isSuccess())
        throw failures::Exception(
            QStringLiteral("HTTP %1: %2")
                .arg(response.status)
                .arg(api::firstText(*decoded, {wire::message, wire::error}).value_or(response.text())));
    if (!decoded->is_object())
        throw failures::Exception(QStringLiteral("The API returned an unexpected response."));
    if (!json::isTrue(json::member(*decoded, wire::success)))
        throw failures::Exception(api::firstText(*decoded, {wire::message, wire::error})
                                      .value_or(QStringLiteral("The server did not save the items.")));
    return *decoded;
}

} // namespace

InvoiceScreenState::InvoiceScreenState(QString userId, QObject *parent) : QObject(parent), m_userId(std::move(userId))
{
}

QString InvoiceScreenState::rowKey(qint64 rowId)
{
    // A stored key is returned unchanged, so a line keeps its key while its id stays among the
    // rows.
    auto found = m_rowKeys.constFind(rowId);
    if (found != m_rowKeys.constEnd())
        return *found;
    // The time is milliseconds times 1000, so its last three digits are zero; the count of stored
    // keys keeps two keys made in the same millisecond apart (id 7 at millisecond 1000 with 3 keys
    // gives "invoice-row-7-1000000-3").
    const QString key = QStringLiteral("invoice-row-%1-%2-%3")
                            .arg(rowId)
                            .arg(app_clock::now().toMSecsSinceEpoch() * 1000)
                            .arg(m_rowKeys.size());
    m_rowKeys.insert(rowId, key);
    return key;
}

void InvoiceScreenState::setAccountNumber(QString accountNumber)
{
    m_accountNumber = std::move(accountNumber);
    emit stateChanged();
}

double InvoiceScreenState::grandBalance() const
{
    return statement_rows::grandBalance(m_rows, m_quantities);
}

Money InvoiceScreenState::closingBalance() const
{
    return statement_rows::closingBalance(m_rows, m_quantities);
}

bool InvoiceScreenState::hasLoadedAccount() const
{
    // While a load runs this is false, even when an earlier statement is still held.
    return m_statement && !m_accountNumber.trimmed().isEmpty() && !m_loading;
}

bool InvoiceScreenState::canUseStatementActions() const
{
    return hasLoadedAccount() && !m_saving;
}

bool InvoiceScreenState::hasRowMenu(int index) const
{
    // Index 0 never has a menu, whatever its type; an out-of-range index has none either.
    if (index <= 0 || index >= m_rows.size())
        return false;
    const StatementTransaction &row = m_rows[index];
    return !statement_rows::isCapital(row) && !statement_rows::isInterest(row);
}

bool InvoiceScreenState::isRowEditable(int index) const
{
    // Saved items keep their menu (so they can be deleted) but refuse every edit.
    return hasRowMenu(index) && !m_savedItemIds.contains(m_rows[index].id);
}

bool InvoiceScreenState::hasUnsavedWork() const
{
    // Unsaved ITEM rows are counted here rather than through the flag, so deleting one that was
    // never saved also removes the unsaved work it stood for.
    if (m_rowsChanged)
        return true;
    return std::any_of(m_rows.cbegin(), m_rows.cend(), [this](const StatementTransaction &row) {
        return isItem(row) && !m_savedItemIds.contains(row.id);
    });
}

void InvoiceScreenState::noteChanged(int index)
{
    // Edits to ITEM rows leave the flag alone; an unsaved item already counts in hasUnsavedWork,
    // and edits to a saved one are refused before this point.
    if (index >= 0 && index < m_rows.size() && !isItem(m_rows[index]))
        m_rowsChanged = true;
}

QCoro::Task<void> InvoiceScreenState::loadAccount(QString accountNumber)
{
    const QString account = accountNumber.trimmed();
    // A blank number returns before the serial is bumped, so a load already in flight still lands.
    if (account.isEmpty()) {
        emit message(QStringLiteral("Please enter an account number."), kMessageMs);
        co_return;
    }
    // Each load takes a new serial before it waits; any load started later makes this one stale.
    const qint64 serial = ++m_loadSerial;
    m_loading = true;
    emit stateChanged();

    // The guard turns null if the state is destroyed during the wait; it is checked before any
    // member is read again.
    QPointer self(this);
    const QString userId = m_userId;
    try {
        auto loading = statementWithin(account, userId, loadTimeLimit);
        AccountTransactionsResponse reply = co_await std::move(loading);
        if (!self || serial != m_loadSerial)
            co_return;
        // The account is remembered only for a current, successful load, and that task is not
        // awaited.
        tasks::launch(LastAccount::remember(userId, account));

        const statement_rows::BuildContext context{app_clock::now(), m_rowKeys.size(), m_rows.size()};
        QSet<qint64> review;
        QList<StatementTransaction> rows = statement_rows::build(reply, context, &review);
        // Every field is replaced before m_loading is cleared and the signals go out, so handlers
        // see the whole new statement. The account number becomes the server's acno.
        m_datesToReview = std::move(review);
        m_rowsChanged = false;
        m_totalCredits = reply.totalCredits;
        m_accountNumber = reply.account.acno;
        m_statement = std::move(reply);
        m_rows = std::move(rows);
        m_loading = false;
        // Keys of ids the new rows lack are dropped; m_quantities is left as it was.
        cleanRowKeys();
        emit rowsReset();
        emit stateChanged();
        if (!m_datesToReview.isEmpty())
            emit message(QStringLiteral("Some dates on this statement need a look (marked on their lines): no "
                                        "interest was charged over more than %1 years.")
                             .arg(statement_rows::kPlausibleYears),
                         kReviewMs);

        debug_log::line(QStringLiteral("Account loaded: ") + m_accountNumber);
        debug_log::line(QStringLiteral("Total credits: ") + shortest(m_totalCredits));
        debug_log::line(QStringLiteral("Judgment cost: ") + m_statement->account.judgementcost);
        debug_log::line(QStringLiteral("Invoice rows: %1").arg(m_rows.size()));
        debug_log::line(QStringLiteral("Grand balance: ") + closingBalance().plain());
    } catch (const std::exception &e) {
        // The failure is logged even when the load is stale or the state is gone. A stale failure
        // leaves m_loading alone, because the newer load owns it.
        const QString text = failures::displayText(e);
        debug_log::line(QStringLiteral("Error loading account: ") + text);
        if (!self || serial != m_loadSerial)
            co_return;
        m_loading = false;
        emit stateChanged();
        emit message(QStringLiteral("Unable to load account: ") + text, kMessageMs);
    }
}

bool InvoiceScreenState::editRow(int index, const std::optional<QString> &date,
                                 const std::optional<QString> &description, std::optional<double> fee)
{
    if (!isRowEditable(index))
        return false;
    StatementTransaction &row = m_rows[index];
    // The amount is worked out before any column is overwritten. A fee of 250 gives businessDebit
    // 250, businessCredit 0 and both balances 250; a fee of -30 gives businessCredit 30 and
    // balances -30.
    const double amount = fee ? *fee : statement::netAmount(row);
    if (date)
        row.date = *date;
    if (description)
        row.description = *description;
    row.judgementcost = QStringLiteral("0");
    row.reference = QStringLiteral("1");
    row.businessDebit = amount > 0 ? amount : 0;
    row.businessCredit = amount < 0 ? -amount : 0;
    row.trustDebit = 0;
    row.trustCredit = 0;
    row.businessBalance = amount;
    row.trustBalance = 0;
    row.balance = amount;
    return true;
}

void InvoiceScreenState::updateRow(int index, std::optional<QString> date, std::optional<QString> description,
                                   std::optional<double> fee)
{
    if (editRow(index, date, description, fee)) {
        noteChanged(index);
        emit rowChanged(index);
    }
}

void InvoiceScreenState::changeLine(int index, QString description, std::optional<double> fee, double quantity)
{
    // Unlike updateRow, the quantity is not gated by isRowEditable: it is stored whenever it
    // passes the check below and the row is no saved item, even when editRow then refuses the row.
    if (index < 0 || index >= m_rows.size())
        return;
    if (m_savedItemIds.contains(m_rows[index].id))
        return;
    bool changed = false;
    // A quantity is kept when the line total it gives stays within the largest amount.
    const Money unit = fee ? money_math::fromDouble(*fee).value_or(Money()) : statement_rows::unitFee(m_rows[index]);
    if (quantity > 0 && std::isfinite(quantity) && money_math::times(unit, quantity)) {
        m_quantities.insert(m_rows[index].id, quantity);
        changed = true;
    }
    if (editRow(index, std::nullopt, description, fee))
        changed = true;
    if (changed) {
        noteChanged(index);
        emit rowChanged(index);
    }
}

void InvoiceScreenState::changeDate(int index, QString text)
{
    if (!isRowEditable(index))
        return;
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return;
    const QDateTime date = date_text::parseDatabaseDate(typed);
    if (!date.isValid()) {
        emit message(QStringLiteral("Invalid date. Use YYYY-MM-DD."), kMessageMs);
        return;
    }
    // The parsed date is written back in the database form, whatever form was typed.
    updateRow(index, date_text::formatDatabaseDate(date.date()));
}

void InvoiceScreenState::deleteItem(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    const StatementTransaction &row = m_rows[index];
    // Index 0 is refused with the capital message even when it is no CAPITAL row; the checks run
    // in the order capital, interest, commission.
    if (index == 0 || statement_rows::isCapital(row)) {
        emit message(QStringLiteral("Capital Owing must always remain Item 1."), kMessageMs);
        return;
    }
    if (statement_rows::isInterest(row)) {
        emit message(QStringLiteral("Interest is calculated automatically and cannot be deleted."), kMessageMs);
        return;
    }
    if (statement_rows::isCommission(row)) {
        emit message(QStringLiteral("Commission is calculated automatically and cannot be deleted."), kMessageMs);
        return;
    }
    // A loaded row or a saved item deleted is a change a leave would lose; an item not saved yet
    // is simply gone.
    if (!isItem(row) || m_savedItemIds.contains(row.id))
        m_rowsChanged = true;
    // Only the key goes; a quantity stored for the id stays, and idInUse still counts it, so a
    // later added item never reuses this id.
    m_rowKeys.remove(row.id);
    m_rows.removeAt(index);
    emit rowRemoved(index);
}

bool InvoiceScreenState::idInUse(qint64 id) const
{
    // Ids still held as a quantity, a key or a saved item count as in use, not only the current
    // rows.
    if (m_quantities.contains(id) || m_rowKeys.contains(id) || m_savedItemIds.contains(id))
        return true;
    for (const StatementTransaction &row : m_rows) {
        if (row.id == id)
            return true;
    }
    return false;
}

void InvoiceScreenState::addItem()
{
    if (!m_statement)
        return;
    const QDateTime now = app_clock::now();
    // The time in microseconds; one added within the same tick as another takes the next free
    // id, so that no row inherits another's quantity or line.
    qint64 id = std::max<qint64>(1, now.toMSecsSinceEpoch() * 1000);
    while (idInUse(id))
        ++id;
    StatementTransaction item;
    item.id = id;
    item.account = m_accountNumber;
    item.date = date_text::formatDatabaseDate(now.date());
    item.realDate = item.date;
    item.judgementcost = QStringLiteral("0");
    item.reference = QStringLiteral("1");
    item.type = QStringLiteral("ITEM");
    // New items get their own key form, which rowKey never builds.
    m_rowKeys.insert(id, QStringLiteral("invoice-row-new-%1").arg(id));
    m_rows.append(item);
    emit rowInserted(int(m_rows.size() - 1));
}

QCoro::Task<void> InvoiceScreenState::saveAddedItems()
{
    if (!m_statement) {
        emit message(QStringLiteral("Please load an account first."), kMessageMs);
        co_return;
    }
    // A save already running makes a second call return silently.
    if (m_saving)
        co_return;

    // The ITEM rows not saved yet, each with its place among all ITEM rows.
    ordered_json items = ordered_json::array();
    QList<qint64> sending;
    bool described = true;
    int place = 0;
    for (const StatementTransaction &row : m_rows) {
        if (!isItem(row))
            continue;
        // The place counts every ITEM row, saved ones too. With items A (saved), B and C, B is
        // sent with sortOrder 2 and C with 3.
        ++place;
        if (m_savedItemIds.contains(row.id))
            continue;
        // Any blank description among the unsaved items refuses the whole save, checked only after
        // all of them are collected.
        described = described && !row.description.trimmed().isEmpty();
        sending.append(row.id);
        ordered_json item;
        // The quantity is sent as 1 because amount already holds the line total, with the quantity
        // folded in.
        item["id"] = 0;
        item["itemDate"] = json::fromQString(invoice_line::slicedDate(row.date));
        item["description"] = json::fromQString(row.description.trimmed());
        item["amount"] = statement_rows::lineTotal(row, m_quantities).toJson(); // the amount shown
        item["quantity"] = 1;
        item["itemType"] = "MANUAL";
        item["sortOrder"] = place;
        items.push_back(std::move(item));
    }
    if (sending.isEmpty()) {
        emit message(QStringLiteral("There are no added items to save."), kMessageMs);
        co_return;
    }
    if (!described) {
        emit message(QStringLiteral("Please enter a description for every added item."), kMessageMs);
        co_return;
    }

    // The flag is set only after validation, so a refused save never touches it or stateChanged.
    m_saving = true;
    emit stateChanged();
    QPointer self(this);
    try {
        // A missing user throws inside the try, so it appears as "Could not save items: " with the
        // given text.
        const qint64 userId = api::requireUser(m_userId, {QStringLiteral("User ID not found. Please log in again.")});
        ordered_json body;
        body[wire::userId] = userId;
        body["accountNumber"] = json::fromQString(m_accountNumber);
        body["items"] = std::move(items);
        api::Request request = api::Request::postJson(QStringLiteral("save_invoice_items.php"), body);
        request.contentType = QStringLiteral("application/json");
        if (debug_log::enabled()) {
            debug_log::line(QStringLiteral("========== SAVE INVOICE ITEMS =========="));
            debug_log::line(QStringLiteral("API URL: ") + request.address.toString(QUrl::FullyEncoded));
            debug_log::line(QStringLiteral("Payload: ") + debug_log::body(json::dumpBytes(body)));
        }

        auto posting = api::send(std::move(request));
        const HttpResponse response = co_await std::move(posting);
        if (debug_log::enabled()) {
            debug_log::line(QStringLiteral("HTTP STATUS: %1").arg(response.status));
            debug_log::line(QStringLiteral("SERVER RESPONSE: ") + debug_log::body(response.body));
            debug_log::line(QString(40, u'='));
        }
        // The reply is judged after it is logged, so failing replies still reach the debug log.
        const ordered_json reply = judgeSavedItems(response);
        if (!self)
            co_return;
        // Only the ids collected before the request are marked, so items added while the save ran
        // stay unsaved.
        for (const qint64 id : sending)
            m_savedItemIds.insert(id);
        // The items saved are read-only from now on: their lines redraw so.
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (sending.contains(m_rows[i].id))
                emit rowChanged(int(i));
        }
        emit message(api::firstText(reply, {wire::message})
                         .value_or(QStringLiteral("%1 item(s) saved successfully.").arg(sending.size())),
                     kMessageMs);
    } catch (const std::exception &e) {
        const QString text = failures::displayText(e);
        debug_log::line(QStringLiteral("SAVE INVOICE ITEMS ERROR: ") + text);
        if (!self)
            co_return;
        emit message(QStringLiteral("Could not save items: ") + text, kSaveFailureMs);
    }
    // Reached after both success and a caught failure, so the saving flag is always cleared unless
    // the state was destroyed.
    if (!self)
        co_return;
    m_saving = false;
    emit stateChanged();
}

void InvoiceScreenState::reorderRows(int oldIndex, int newIndex)
{
    const int count = int(m_rows.size());
    // Index 0 can never move; a CAPITAL row stays silently, an INTEREST row with a message.
    if (oldIndex <= 0 || oldIndex >= count)
        return;
    const StatementTransaction &row = m_rows[oldIndex];
    if (statement_rows::isCapital(row))
        return;
    if (statement_rows::isInterest(row)) {
        emit message(QStringLiteral("Interest rows are calculated automatically and cannot be moved."), kMessageMs);
        return;
    }
    // Nothing may move in front of the first row.
    if (newIndex == 0)
        return;
    // newIndex is counted before the row is taken out, so a move downward lands one earlier. With
    // 5 rows, moving 1 before 4 gives target 3, just above the former row 4; a newIndex of 5 (the
    // end) is clamped to 4.
    int target = oldIndex < newIndex ? newIndex - 1 : newIndex;
    target = std::clamp(target, 1, count - 1);
    m_rows.move(oldIndex, target);
    // Every move counts as unsaved work, whether the row moved is a loaded row or an item.
    m_rowsChanged = true;
    emit rowMoved(oldIndex, target);
}

void InvoiceScreenState::cleanRowKeys()
{
    QSet<qint64> ids;
    ids.reserve(m_rows.size());
    for (const StatementTransaction &row : m_rows)
        ids.insert(row.id);
    for (auto it = m_rowKeys.begin(); it != m_rowKeys.end();)
        it = ids.contains(it.key()) ? std::next(it) : m_rowKeys.erase(it);
}
