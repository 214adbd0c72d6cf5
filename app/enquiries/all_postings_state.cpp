/*
 * Holds the selected period, the last loaded rows with their period, and the transaction list
 * whose view settings the screen changes. load() clears the rows, fetches the period, converts the
 * reply, builds the search texts off the UI thread and only then installs the rows. After each
 * await it checks both that the object still exists and that its token is still the latest, so a
 * newer load or abandon() makes an older reply drop silently.
 */
#include "enquiries/all_postings_state.h"

#include "core/ui/busy_action.h"
#include "core/util/date_text.h"
#include "core/util/off_thread.h"
#include "enquiries/services/all_postings_view.h"

#include <QPointer>
#include <vector>

AllPostingsState::AllPostingsState(QString userId, QDate today, QObject *parent)
    : QObject(parent), m_userId(std::move(userId)), m_start(all_postings_view::defaultStart(today)), m_end(today),
      m_list(all_postings_view::config())
{
}

void AllPostingsState::setRange(QDate start, QDate end)
{
    m_start = start;
    m_end = end;
    emit changed();
}

void AllPostingsState::changeView(const std::function<void(transaction_list::TransactionList &)> &change)
{
    const transaction_list::Settings before = m_list.settings();
    change(m_list);
    // A change that leaves the settings equal, such as picking the sort already in use, emits
    // nothing.
    if (m_list.settings() != before)
        emit changed();
}

QString AllPostingsState::statusText() const
{
    // An invalid loaded start means no load has finished, so the selected period is shown instead.
    const bool loaded = m_loadedStart.isValid();
    return all_postings_view::statusText(m_list.filtered().size(), m_list.rows().size(),
                                         loaded ? m_loadedStart : m_start, loaded ? m_loadedEnd : m_end);
}

QCoro::Task<void> AllPostingsState::load()
{
    QPointer<AllPostingsState> self(this);
    // Each load takes a new token; only the load whose token still equals the counter may write
    // its results.
    const quint64 token = ++m_counter;
    const QDate start = m_start;
    const QDate end = m_end;
    m_loading = true;
    m_error.reset();
    // The old rows and their period are cleared before the request, so old rows are never shown
    // under a new period.
    m_list.setRows({});
    m_loadedStart = {};
    m_loadedEnd = {};
    emit changed();

    auto fetching = m_api.fetch(date_text::compact(start), date_text::compact(end), m_userId);
    ui::Outcome<AllPostingsPage> outcome = co_await ui::attempt(std::move(fetching));
    if (!self || token != m_counter)
        co_return;
    QList<AccountTransaction> rows;
    if (outcome) {
        // A reply that cannot be turned into rows is recorded as a failure and goes through the
        // same error path as a failed request.
        try {
            rows = all_postings_view::rowsOf(*outcome.value);
        } catch (...) {
            outcome.failure = std::current_exception();
        }
    }
    if (!outcome) {
        m_loading = false;
        m_error = outcome.shortFailureText();
        emit changed();
        co_return;
    }
    // Each row's search text is built off the UI thread: a period of the whole firm is long.
    auto texts = [rows] { return transaction_list::searchTextsOf(all_postings_view::config(), rows); };
    auto building = off_thread::run(std::move(texts));
    std::vector<QString> searchTexts = co_await std::move(building);
    if (!self || token != m_counter)
        co_return;
    m_list.setRows(rows, std::move(searchTexts));
    m_loadedStart = start;
    m_loadedEnd = end;
    m_loading = false;
    emit changed();
}
