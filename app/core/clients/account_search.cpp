/*
 * Searches one user's client accounts as the user types. A single-shot timer delays the query,
 * while search runs it at once. Each text change, reset or destruction raises m_generation, and
 * _search drops any answer whose generation no longer matches, so only the latest query sets the
 * results, total, error and loading flag. In Restore mode, a single exact account-number match for
 * the remembered last account is emitted as restored instead of being listed. The last-account
 * helpers pass the current user id to LastAccount.
 */
#include "core/clients/account_search.h"

#include "core/clients/client_api.h"
#include "core/prefs/last_account.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/launch.h"

#include <QPointer>
#include <algorithm>
#include <exception>

// The 300 ms default is used by every instance whose options leave pauseMs unset.
int AccountSearch::pauseMs = 300;

AccountSearch::AccountSearch(QString userId, Options options, QObject *parent)
    : QObject(parent), m_userId(std::move(userId)), m_options(std::move(options))
{
    m_pause.setSingleShot(true);
    // setText raises the generation before it starts the timer, so the generation read when the
    // timer fires belongs to the text that started it.
    connect(&m_pause, &QTimer::timeout, this, [this] { tasks::launch(_search(m_query, m_generation, Normal)); });
}

AccountSearch::~AccountSearch()
{
    m_pause.stop();
    ++m_generation; // a late answer is dropped
}

void AccountSearch::setUserId(QString userId)
{
    // The same id keeps the current results. A new id drops the query, the results and any pending
    // or running search.
    if (userId == m_userId)
        return;
    m_userId = std::move(userId);
    m_query.clear();
    reset();
}

int AccountSearch::pause() const
{
    // A negative pause becomes 0: a pauseMs of -50 starts the timer with 0 ms.
    return std::max(0, m_options.pauseMs.value_or(pauseMs));
}

void AccountSearch::setText(const QString &text)
{
    m_pause.stop();
    ++m_generation;
    m_query = text.trimmed();
    m_error.reset();
    const bool search = searches(m_query);
    // In this mode the results, total and loading flag stay as they are; only the error is
    // cleared.
    if (m_options.keepResultsWhileTyping && search) {
        // The list and the spinner stay until the answer to the new text replaces them.
        m_pause.start(pause());
        emit changed();
        return;
    }
    m_results.clear();
    m_total = 0;
    // Loading shows at once only when a search is coming; text that does not search leaves an
    // empty, idle list.
    m_loading = search && !m_options.keepResultsWhileTyping;
    if (search)
        m_pause.start(pause());
    emit changed();
}

void AccountSearch::typed(const QString &text)
{
    setText(text);
    // Only clearing the field by typing forgets the remembered account; setText alone never does.
    if (text.trimmed().isEmpty())
        forgetLastAccount();
}

void AccountSearch::search(const QString &text, Mode mode)
{
    m_pause.stop();
    ++m_generation;
    m_query = text.trimmed();
    m_error.reset();
    if (!searches(m_query)) {
        reset();
        return;
    }
    tasks::launch(_search(m_query, m_generation, mode));
}

void AccountSearch::searchNow()
{
    // Acts only while a pause is pending. With no text waiting, and also while a search is already
    // running, it does nothing.
    if (!m_pause.isActive())
        return;
    m_pause.stop();
    tasks::launch(_search(m_query, m_generation, Normal));
}

void AccountSearch::reset()
{
    m_pause.stop();
    ++m_generation;
    // changed is emitted only when something visible was cleared, so resetting an idle search
    // stays silent.
    const bool had = m_loading || m_error || !m_results.isEmpty();
    m_results.clear();
    m_total = 0;
    m_error.reset();
    m_loading = false;
    if (had)
        emit changed();
}

namespace {

QCoro::Task<AccountSearchAnswer> clientAccountsSource(AccountSearchQuery q)
{
    // Always asks for page 1, with the caller's limit, text, sort and direction.
    ClientPage page = co_await ClientApi::getClients(q.userId, q.limit, 1, q.text, q.sort, q.direction);
    co_return AccountSearchAnswer{.accounts = std::move(page.data), .total = page.total};
}

} // namespace

QCoro::Task<void> AccountSearch::_search(QString query, quint64 generation, Mode mode)
{
    QPointer<AccountSearch> self(this);
    if (!m_loading) {
        m_loading = true;
        emit changed();
    }
    // The source lives in this frame: the search may outlive its owner.
    const AccountSearchSource source = m_options.source ? m_options.source : AccountSearchSource(clientAccountsSource);
    const AccountSearchQuery asked{.userId = m_userId,
                                   .text = query,
                                   .limit = m_options.limit,
                                   .sort = m_options.sort,
                                   .direction = m_options.direction};
    std::optional<AccountSearchAnswer> answer;
    QString failure;
    try {
        answer = co_await source(asked);
    } catch (const std::exception &e) {
        failure = failures::displayText(e);
    } catch (...) {
        failure = QStringLiteral("Unknown failure");
    }
    // Checked before any member is touched, since the owner may have been destroyed during the
    // wait.
    if (!self || generation != m_generation)
        co_return; // the text changed, the search was reset or its owner has gone
    m_loading = false;
    // Applies only while the remembered account still equals the query. The comparison ignores
    // case and surrounding spaces: for "p0012l" with answers "P0012L" and "P0012LX", exactly one
    // matches and is restored. Two matches, or none, fall through to the normal list.
    if (answer && mode == Restore && LastAccount::current(m_userId) == query) {
        const QString wanted = query.toUpper();
        QList<Client> exact;
        for (const Client &c : std::as_const(answer->accounts))
            if (c.acno.trimmed().toUpper() == wanted)
                exact << c;
        if (exact.size() == 1) {
            m_results.clear();
            m_total = 0;
            emit changed();
            // A slot connected to changed may delete this object, so self is checked again before
            // each further signal.
            if (self)
                emit restored(exact.first());
            co_return;
        }
    }
    if (answer) {
        // When the source gives no total, the number of accounts returned is used.
        m_total = answer->total.value_or(answer->accounts.size());
        m_results = std::move(answer->accounts);
        emit changed();
    } else {
        debug_log::line(m_options.logLabel + QStringLiteral(" failed: ") + failure);
        m_results.clear();
        m_total = 0;
        m_error = failure;
        emit changed();
        if (self)
            emit failed(failure);
    }
}

QCoro::Task<QString> AccountSearch::lastAccount() const
{
    // Hands back LastAccount's task for this user id; nothing is read until that task is awaited.
    return LastAccount::read(m_userId);
}

QString AccountSearch::currentLastAccount() const
{
    return LastAccount::current(m_userId);
}

void AccountSearch::remember(const QString &account)
{
    // Runs in the background; this call neither waits for it nor reports a failure.
    tasks::launch(LastAccount::remember(m_userId, account));
}

void AccountSearch::forgetLastAccount()
{
    tasks::launch(LastAccount::clear(m_userId));
}
