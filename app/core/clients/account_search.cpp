#include "core/clients/account_search.h"

#include "core/clients/client_api.h"
#include "core/prefs/last_account.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/launch.h"

#include <QPointer>
#include <exception>

int AccountSearch::pauseMs = 300;

AccountSearch::AccountSearch(QString userId, Options options, QObject *parent)
    : QObject(parent), m_userId(std::move(userId)), m_options(std::move(options))
{
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, [this] { tasks::launch(_search(m_query, m_generation, Normal)); });
}

AccountSearch::~AccountSearch()
{
    m_pause.stop();
    ++m_generation; // a late answer is dropped
}

void AccountSearch::setUserId(QString userId)
{
    if (userId == m_userId)
        return;
    m_userId = std::move(userId);
    m_query.clear();
    reset();
}

void AccountSearch::setText(const QString &text)
{
    m_pause.stop();
    ++m_generation;
    m_query = text.trimmed();
    m_error.reset();
    if (m_options.keepResultsWhileTyping && !m_query.isEmpty()) {
        // The list and the spinner stay until the answer to the new text replaces them.
        m_pause.start(pauseMs);
        emit changed();
        return;
    }
    m_results.clear();
    m_loading = !m_query.isEmpty() && !m_options.keepResultsWhileTyping;
    if (!m_query.isEmpty())
        m_pause.start(pauseMs);
    emit changed();
}

void AccountSearch::search(const QString &text, Mode mode)
{
    m_pause.stop();
    ++m_generation;
    m_query = text.trimmed();
    m_error.reset();
    if (m_query.isEmpty()) {
        reset();
        return;
    }
    tasks::launch(_search(m_query, m_generation, mode));
}

void AccountSearch::searchNow()
{
    if (!m_pause.isActive())
        return;
    m_pause.stop();
    tasks::launch(_search(m_query, m_generation, Normal));
}

void AccountSearch::reset()
{
    m_pause.stop();
    ++m_generation;
    const bool had = m_loading || m_error || !m_results.isEmpty();
    m_results.clear();
    m_error.reset();
    m_loading = false;
    if (had)
        emit changed();
}

QCoro::Task<void> AccountSearch::_search(QString query, quint64 generation, Mode mode)
{
    QPointer<AccountSearch> self(this);
    if (!m_loading) {
        m_loading = true;
        emit changed();
    }
    std::optional<ClientPage> page;
    QString failure;
    try {
        page = co_await ClientApi::getClients(m_userId, m_options.limit, 1, query, m_options.sort, m_options.direction);
    } catch (const std::exception &e) {
        failure = failures::displayText(e);
    } catch (...) {
        failure = QStringLiteral("Unknown failure");
    }
    if (!self || generation != m_generation)
        co_return; // the text changed, the search was reset or its owner has gone
    m_loading = false;
    if (page && mode == Restore && LastAccount::current(m_userId) == query) {
        const QString wanted = query.toUpper();
        QList<Client> exact;
        for (const Client &c : std::as_const(page->data))
            if (c.acno.trimmed().toUpper() == wanted)
                exact << c;
        if (exact.size() == 1) {
            m_results.clear();
            emit changed();
            if (self)
                emit restored(exact.first());
            co_return;
        }
    }
    if (page) {
        m_results = page->data;
        emit changed();
    } else {
        debug_log::line(m_options.logLabel + QStringLiteral(" failed: ") + failure);
        m_results.clear();
        m_error = failure;
        emit changed();
        if (self)
            emit failed(failure);
    }
}

QCoro::Task<QString> AccountSearch::lastAccount() const
{
    return LastAccount::read(m_userId);
}

QString AccountSearch::currentLastAccount() const
{
    return LastAccount::current(m_userId);
}

void AccountSearch::remember(const QString &account)
{
    tasks::launch(LastAccount::remember(m_userId, account));
}

void AccountSearch::forgetLastAccount()
{
    tasks::launch(LastAccount::clear(m_userId));
}
