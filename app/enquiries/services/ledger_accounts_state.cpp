/*
 * Drives the ledger accounts screen's state. generateLedgers clears the previous report, waits
 * briefly and resolves the user id. It then fetches the period's accounts through
 * ledger_accounts::fetch and stores them with the period they were made for, or keeps the failure
 * text instead. createAndOpenPdf renders the stored accounts into a PDF and hands the bytes to the
 * save dialog. Each change to what the screen shows is followed by a changed() signal, and both
 * coroutines hold a QPointer so that once the state is destroyed across an await they stop without
 * touching it.
 */
#include "enquiries/services/ledger_accounts_state.h"

#include "core/pdf/pdf_document.h"
#include "core/pdf/pdf_fonts.h"
#include "core/pdf/pdf_save.h"
#include "core/util/clock.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "enquiries/services/ledger_pdf.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <chrono>

namespace ledger_accounts {
namespace {

// Built once on first use and shared by every log block: 38 '=' characters.
const QString &banner()
{
    static const QString line(38, u'=');
    return line;
}

// Writes each text as its own debug log line, in order.
void logLines(const QStringList &lines)
{
    for (const QString &line : lines)
        debug_log::line(line);
}

} // namespace
} // namespace ledger_accounts

LedgerAccountsState::LedgerAccountsState(QString userId, QString lawFirm, QObject *parent)
    : QObject(parent), m_userId(std::move(userId)), m_lawFirm(std::move(lawFirm)), m_end(app_clock::now()),
      m_accounts(std::make_shared<const QList<LedgerAccount>>()),
      m_progress(QStringLiteral("Preparing ledger accounts..."))
{
    // Ninety calendar days back, keeping the time of day: an end of 13-12-2026 gives a start of
    // 14-09-2026. The report period equals the picker period until a generation replaces it.
    m_start = m_end.addDays(-90);
    m_reportStart = m_start.date();
    m_reportEnd = m_end.date();
}

void LedgerAccountsState::setStartDate(const QDateTime &date)
{
    // An invalid or unchanged date emits nothing, so a picker echoing its current value causes no
    // refresh; start and end are not compared here.
    if (!date.isValid() || date == m_start)
        return;
    m_start = date;
    emit changed();
}

void LedgerAccountsState::setEndDate(const QDateTime &date)
{
    if (!date.isValid() || date == m_end)
        return;
    m_end = date;
    emit changed();
}

void LedgerAccountsState::setHorizontal(bool horizontal)
{
    // The layout is frozen while a generation runs, and an unchanged value emits nothing.
    if (m_loading || horizontal == m_horizontal)
        return;
    m_horizontal = horizontal;
    emit changed();
}

void LedgerAccountsState::progressTo(const QString &text)
{
    // An unchanged text emits nothing, so repeated progress steps cause no refresh.
    if (text == m_progress)
        return;
    m_progress = text;
    emit changed();
}

QCoro::Task<void> LedgerAccountsState::message(QString title, QString text)
{
    // Without a hook the message is skipped and the coroutine completes at once.
    if (showMessage)
        co_await showMessage(std::move(title), std::move(text));
}

QCoro::Task<void> LedgerAccountsState::generateLedgers()
{
    using ledger_accounts::banner;
    using ledger_accounts::logLines;
    // A second call while one runs returns at once, so two fetches never overlap.
    if (m_loading)
        co_return;
    // Taken before the first await: after any await the state may have been destroyed with its
    // screen, and only the QPointer can tell.
    QPointer self(this);
    m_loading = true;
    m_generated = false;
    // A new empty list replaces the shared one rather than emptying it, so a PDF still rendering
    // the old accounts keeps its own copy of the pointer.
    m_accounts = std::make_shared<const QList<LedgerAccount>>();
    m_error.reset();
    m_progress = QStringLiteral("Preparing ledger accounts...");
    emit changed();

    // Copied now, so moving the pickers during the fetch changes neither the request nor the
    // stored report period.
    const QDate start = m_start.date();
    const QDate end = m_end.date();
    QString failure;
    try {
        co_await QCoro::sleepFor(std::chrono::milliseconds(250));
        if (!self)
            co_return;
        // Throws when no user id is available; the catch below turns that into the error text.
        const qint64 id = ledger_accounts::requireUser(m_userId);
        logLines({banner(), QStringLiteral("GENERATING LEDGER ACCOUNTS"), banner(),
                  QStringLiteral("USER ID: ") + QString::number(id)});
        progressTo(QStringLiteral("Connecting to Lumora..."));

        // The fetch tells its steps; a state that has gone hears nothing.
        ledger_accounts::Progress progress = [self](const QString &text) {
            if (self)
                self->progressTo(text);
        };
        auto fetching = ledger_accounts::fetch(id, start, end, std::move(progress));
        // HTTP, JSON, server and timeout failures all arrive here as exceptions.
        QList<LedgerAccount> accounts = co_await std::move(fetching);
        if (!self)
            co_return;

        const qsizetype count = accounts.size();
        // The accounts are stored together with the period they were fetched for, and loading ends
        // before any message is awaited, so the screen has its final state behind the dialog.
        m_accounts = std::make_shared<const QList<LedgerAccount>>(std::move(accounts));
        m_reportStart = start;
        m_reportEnd = end;
        m_loading = false;
        m_generated = true;
        m_error.reset();
        m_progress.clear();
        emit changed();

        logLines({banner(), QStringLiteral("LEDGER FETCH COMPLETE"), QStringLiteral("USER ID: ") + QString::number(id),
                  QStringLiteral("ACCOUNTS: ") + QString::number(count), banner()});
        // An empty result still counts as generated; hasAccounts stays false, so no PDF is
        // offered.
        if (count == 0)
            co_await message(QStringLiteral("Ledger Accounts"),
                             QStringLiteral("No accounts were found for the selected period."));
        co_return;
    } catch (const std::exception &e) {
        failure = failures::displayText(e);
    }

    // The error is logged even when the state has gone; only the state changes are skipped.
    logLines({banner(), QStringLiteral("LEDGER ERROR"), banner(), failure});
    if (!self)
        co_return;
    m_loading = false;
    m_generated = false;
    m_accounts = std::make_shared<const QList<LedgerAccount>>();
    m_error = failure;
    m_progress.clear();
    emit changed();
    co_await message(QStringLiteral("Ledger Error"), failure);
}

QCoro::Task<void> LedgerAccountsState::createAndOpenPdf()
{
    // Nothing to render until a generation has produced at least one account.
    if (!hasAccounts())
        co_return;
    QPointer self(this);
    // Read once, so the PDF's orientation, its file name and the saved message agree even if the
    // switch moves during rendering.
    const bool horizontal = m_horizontal;
    QString failure;
    try {
        // Uses the report period, not the pickers', so the PDF matches the accounts on show.
        ledger_pdf::Content content{.accounts = m_accounts,
                                    .lawFirm = m_lawFirm,
                                    .today = app_clock::today(),
                                    .start = m_reportStart,
                                    .end = m_reportEnd,
                                    .landscape = horizontal};
        const pdf::FontSet fonts = pdf::assetFonts();
        auto rendering = pdf::renderAsync(ledger_pdf::createPdf(content, fonts));
        const QByteArray bytes = co_await std::move(rendering);
        if (!self)
            co_return;

        // An end of 13-12-2026 in landscape gives "Ledger Accounts 20261213 Horizontal.pdf".
        pdf::SaveRequest request(ledger_pdf::fileName(m_reportEnd, horizontal));
        request.filterLabel = QStringLiteral("PDF");
        auto saving = pdf::savePdf(bytes, std::move(request));
        const QString path = co_await std::move(saving);
        // An empty path ends quietly, with no message.
        if (path.isEmpty() || !self)
            co_return;
        co_await message(QStringLiteral("PDF Saved"), ledger_pdf::savedText(horizontal));
        co_return;
    } catch (const std::exception &e) {
        failure = failures::displayText(e);
    }
    // Render and save failures become a "PDF Error" message, shown only while the state still
    // exists.
    if (self)
        co_await message(QStringLiteral("PDF Error"), failure);
}
