/*
 * Implements the account enquiry's state: each setter stores its value and emits changed(), and
 * changeView and setExporting emit only when something really changed. dropReport and loadAccount
 * both advance m_loadCounter, and a load keeps its own token. loadAccount suspends twice, once for
 * the server fetch and once for building search texts off the UI thread. After each resume it
 * checks that the object still exists and that its token is still the counter before it touches
 * any member.
 */
#include "enquiries/account_enquiry_state.h"

#include "core/prefs/last_account.h"
#include "core/ui/busy_action.h"
#include "core/util/date_text.h"
#include "core/util/launch.h"
#include "core/util/off_thread.h"
#include "enquiries/services/account_enquiry_view.h"
#include "enquiries/services/account_transactions_api.h"
#include "enquiries/services/enquiry_text.h"

#include <QPointer>
#include <vector>

// The selected period starts at account_enquiry_view::defaultStart(today) and ends today; nothing
// is loaded yet, so periodText shows this selected period.
AccountEnquiryState::AccountEnquiryState(QString userId, QDate today, QObject *parent)
    : QObject(parent), m_userId(std::move(userId)), m_start(account_enquiry_view::defaultStart(today)), m_end(today),
      m_list(account_enquiry_view::config())
{
}

AccountEnquiryState::~AccountEnquiryState() = default;

void AccountEnquiryState::setStartDate(QDate date)
{
    m_start = date;
    emit changed();
}

void AccountEnquiryState::setEndDate(QDate date)
{
    m_end = date;
    emit changed();
}

void AccountEnquiryState::changeView(const std::function<void(transaction_list::TransactionList &)> &change)
{
    // The settings are copied before the change so that a change leaving them equal, such as
    // choosing the sort already in use, emits nothing and causes no redraw.
    const transaction_list::Settings before = m_list.settings();
    change(m_list);
    if (m_list.settings() != before)
        emit changed();
}

QString AccountEnquiryState::periodText() const
{
    return enquiry_text::periodText(m_loadedStart.isValid() ? m_loadedStart : m_start,
                                    m_loadedEnd.isValid() ? m_loadedEnd : m_end);
}

void AccountEnquiryState::setExporting(bool exporting)
{
    // Setting the flag to the value it already has emits no changed().
    if (m_exporting == exporting)
        return;
    m_exporting = exporting;
    emit changed();
}

void AccountEnquiryState::dropReport()
{
    // A load that is still running keeps its older token, so it fails its check when it answers
    // and cannot bring the dropped report back.
    ++m_loadCounter;
    m_loading = false;
    m_report.reset();
    m_loadedAccount.reset();
    m_loadedStart = {};
    m_loadedEnd = {};
    m_error.reset();
    m_list.setRows({});
    emit changed();
}

QCoro::Task<void> AccountEnquiryState::loadAccount(QString typed)
{
    // While a load or an export runs, the call does nothing and shows no message.
    if (!isIdle())
        co_return;
    const QString account = typed.trimmed();
    // A refused load leaves the report, the flags and the counter as they were.
    if (const std::optional<QString> refusal = account_enquiry_view::loadRefusal(account, m_start, m_end)) {
        emit message(*refusal, true);
        co_return;
    }
    // The coroutine resumes after each co_await; if the state was deleted meanwhile, self is null
    // and the body returns before it touches a member.
    QPointer<AccountEnquiryState> self(this);
    // The count of changes to the remembered account is taken before the fetch and compared after
    // it, so a pick made during the load is never overwritten.
    const qint64 rememberedChanges = LastAccount::changes().value();
    // The period is copied so that the loaded period recorded at the end is the one requested,
    // even if the user changes the dates while the load runs.
    const QDate start = m_start;
    const QDate end = m_end;
    // For example, with the counter at 4 this load takes token 5; if the user types meanwhile,
    // dropReport moves the counter to 6 and this answer is thrown away.
    const quint64 token = ++m_loadCounter;
    m_loading = true;
    m_error.reset();
    emit changed();

    auto loading =
        AccountTransactionsApi::getAccount(account, date_text::compact(start), date_text::compact(end), m_userId);
    ui::Outcome<AccountEnquiryReport> outcome = co_await ui::attempt(std::move(loading));
    if (!self || token != m_loadCounter)
        co_return;
    // A failure also clears the previous report, so an older account is never shown under the
    // error.
    if (!outcome) {
        m_loading = false;
        m_error = outcome.failureText();
        m_report.reset();
        m_loadedAccount.reset();
        m_loadedStart = {};
        m_loadedEnd = {};
        m_list.setRows({});
        emit changed();
        emit message(account_enquiry_view::loadFailedText(), true);
        co_return;
    }
    // Each row's search text is built off the UI thread: an account of years holds many rows.
    QList<AccountTransaction> rows = outcome.value->transactions;
    // The lambda captures its own copy of the rows, so the other thread reads nothing that the UI
    // thread owns.
    auto texts = [rows] { return transaction_list::searchTextsOf(account_enquiry_view::config(), rows); };
    auto building = off_thread::run(std::move(texts));
    std::vector<QString> searchTexts = co_await std::move(building);
    // This is checked again because another await has passed since the first check.
    if (!self || token != m_loadCounter)
        co_return;
    if (LastAccount::changes().value() == rememberedChanges)
        tasks::launch(LastAccount::remember(m_userId, account));
    m_report = std::move(*outcome.value);
    m_list.setRows(m_report->transactions, std::move(searchTexts));
    // A new report always opens at its first page.
    m_list.setPage(1);
    m_loadedAccount = account;
    m_loadedStart = start;
    m_loadedEnd = end;
    m_loading = false;
    emit changed();
}
