/*
 * Holds the balances listing's state apart from its widgets and raises changed() after each change
 * it makes. Loading is a coroutine: loadBalances checks the range, sets the loading flag, asks
 * BalancesAccountsApi for the report 75 accounts at a time with a progress callback, and builds
 * the LoadedBalances once from the answer. Each coroutine holds a QPointer to the state and stops
 * if the state was destroyed while it waited. While a load or a document runs (isIdle), loading
 * and paging do nothing. The last account is remembered when From and To name one account, and it
 * is forgotten when either text is blanked.
 */
#include "enquiries/services/balances_listing_state.h"

#include "core/prefs/last_account.h"
#include "core/util/clock.h"
#include "core/util/failures.h"
#include "core/util/launch.h"

#include <QPointer>

// The Edate starts as today from app_clock. The settings turn `openedWith` into the starting
// account type.
BalancesListingState::BalancesListingState(QString userId, const BalancesListingSettings &settings,
                                           const QString &openedWith, QObject *parent)
    : QObject(parent), m_userId(std::move(userId)), m_settings(settings), m_edate(app_clock::today()),
      m_accountType(settings.initialType(openedWith))
{
}

void BalancesListingState::start()
{
    // The pointer and the user id are parameters, not captures. A coroutine lambda's captures live
    // in the lambda object, which is gone before LastAccount::read answers.
    auto filling = [](QPointer<BalancesListingState> self, QString userId) -> QCoro::Task<void> {
        auto reading = LastAccount::read(userId);
        const QString account = co_await std::move(reading);
        if (!self || account.isEmpty())
            co_return;
        // Only a range the user has not touched is filled. If either text was edited while the
        // read was pending, the answer is dropped.
        if (self->m_from != QLatin1String(balances_listing::kDefaultFrom) ||
            self->m_to != QLatin1String(balances_listing::kDefaultTo))
            co_return;
        self->m_from = account;
        self->m_to = account;
        emit self->changed();
    };
    tasks::launch(filling(QPointer<BalancesListingState>(this), m_userId));
}

// Clearing runs in the background and is not awaited. A text of only spaces counts as blank.
void BalancesListingState::forgetWhenBlank(const QString &text)
{
    if (text.trimmed().isEmpty())
        tasks::launch(LastAccount::clear(m_userId));
}

void BalancesListingState::setFromText(const QString &text)
{
    // Setting the same text again returns early, so it cannot forget the account a second time.
    // Neither setter raises changed().
    if (text == m_from)
        return;
    m_from = text;
    forgetWhenBlank(text);
}

void BalancesListingState::setToText(const QString &text)
{
    if (text == m_to)
        return;
    m_to = text;
    forgetWhenBlank(text);
}

// This compares the trimmed texts exactly as typed. loadBalances upper-cases them first, so
// "p00012" in both fields is stored as "p00012" here but as "P00012" there.
void BalancesListingState::enterPressed()
{
    const QString from = m_from.trimmed();
    if (!from.isEmpty() && from == m_to.trimmed())
        tasks::launch(LastAccount::remember(m_userId, from));
}

void BalancesListingState::setEdate(QDate date)
{
    if (!date.isValid())
        return;
    m_edate = date;
    m_page = 1;
    emit changed();
}

QCoro::Task<void> BalancesListingState::chooseType(QString accountType)
{
    m_accountType = std::move(accountType);
    if (m_settings.dropReportOnChoose) {
        m_loaded.reset();
        m_error.clear();
    }
    m_page = 1;
    emit changed();
    return loadBalances();
}

QCoro::Task<void> BalancesListingState::loadBalances()
{
    QPointer self(this);
    const QString from = m_from.trimmed().toUpper();
    const QString to = m_to.trimmed().toUpper();
    // Remembering comes before the range checks and the idle check. It happens even when the load
    // is then refused as busy.
    if (!from.isEmpty() && from == to)
        tasks::launch(LastAccount::remember(m_userId, from));
    if (from.isEmpty()) {
        setError(QStringLiteral("Please enter the From account."));
        co_return;
    }
    if (to.isEmpty()) {
        setError(QStringLiteral("Please enter the To account."));
        co_return;
    }
    // The range checks come before the busy check, so a blank field still reports its error while
    // a load runs.
    if (!isIdle())
        co_return;

    m_loading = true;
    m_error.clear();
    m_page = 1;
    emit changed();

    // These are copies, so the report is labelled with the type and date it was requested with,
    // even if the controls change during the load.
    const QString type = m_accountType;
    const QDate edate = m_edate;
    // Each page after the first shows how far the load has come; a listing that has gone stops it.
    auto progress = [self](qsizetype read, qint64 total) {
        if (!self)
            return false;
        self->m_progress = balances_listing::progressText(read, total);
        emit self->changed();
        return true;
    };
    try {
        auto loading = BalancesAccountsApi::getBalances(type, balances_listing::edateText(edate), m_userId, from, to,
                                                        balances_listing::kPageSize, std::move(progress));
        BalancesAccountsReport report = co_await std::move(loading);
        // The state may have been destroyed while the request ran. Its members are touched only
        // after this check.
        if (!self)
            co_return;
        // The running balances are computed here, once per load, not on each page change.
        m_loaded = balances_listing::loaded(std::move(report), type, edate, m_settings);
        m_page = 1;
        m_loading = false;
        m_progress.clear();
        emit scrollToLeft();
        emit changed();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_loading = false;
        m_progress.clear();
        m_error = failures::displayText(e);
        emit changed();
    }
}

void BalancesListingState::setDocumentBusy(bool busy)
{
    if (busy == m_documentBusy)
        return;
    m_documentBusy = busy;
    emit changed();
}

void BalancesListingState::setError(const QString &text)
{
    if (text == m_error)
        return;
    m_error = text;
    emit changed();
}

void BalancesListingState::clearResults()
{
    m_loaded.reset();
    m_error.clear();
    m_page = 1;
    emit changed();
}

int BalancesListingState::totalPages() const
{
    return balances_listing::totalPages(m_loaded ? m_loaded->report.accounts.size() : 0);
}

std::pair<qsizetype, qsizetype> BalancesListingState::pageRange() const
{
    return balances_listing::pageRange(m_page, m_loaded ? m_loaded->report.accounts.size() : 0);
}

void BalancesListingState::goToPage(int page)
{
    if (!isIdle() || !m_loaded)
        return;
    // totalPages() is at least 1. With 4 pages, page 0 becomes 1 and page 9 becomes 4.
    const int target = qBound(1, page, totalPages());
    if (target == m_page)
        return;
    m_page = target;
    emit scrollToLeft();
    emit scrollToTop();
    emit changed();
}
