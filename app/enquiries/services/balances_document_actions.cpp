/*
 * Runs the PRINT and PDF actions. Each takes the listing's loaded report, marks the listing busy,
 * builds the PDF with document(), and then hands the bytes to the platform printer or to the save
 * dialog. The listing is held by QPointer and checked again after each co_await, because it may be
 * destroyed while the document renders or a dialog is open; a gone listing ends the job with no
 * message and leaves nothing to clear. Failures arrive as std::exception and become the screen's
 * message text.
 */
#include "enquiries/services/balances_document_actions.h"

#include "core/pdf/pdf_document.h"
#include "core/pdf/pdf_fonts.h"
#include "core/pdf/pdf_save.h"
#include "core/platform/platform.h"
#include "core/util/clock.h"
#include "core/util/failures.h"
#include "enquiries/services/balances_documents.h"

namespace balances_actions {
namespace {

// The document of the report on show, made off the UI thread (the fonts are loaded here, on it).
QCoro::Task<QByteArray> document(Job job, std::shared_ptr<const LoadedBalances> loaded)
{
    // The Content keeps the shared report taken when the job started, so rendering works on that
    // report and not on whatever the listing holds later.
    const balances_documents::Content content{.loaded = std::move(loaded),
                                              .lawFirm = job.lawFirm,
                                              .today = app_clock::today(),
                                              .landscape = landscape(job.kind, job.vertical)};
    const pdf::FontSet fonts = pdf::assetFonts();
    pdf::Document doc = job.kind == Kind::Balances ? balances_documents::balancesPdf(content, fonts)
                                                   : balances_documents::trialBalancePdf(content, fonts);
    co_return co_await pdf::renderAsync(std::move(doc));
}

void tell(const Job &job, const QString &text, bool failure)
{
    if (job.message)
        job.message(text, failure);
}

} // namespace

bool landscape(Kind, bool vertical)
{
    return !vertical;
}

QString orientationWord(bool vertical)
{
    return vertical ? QStringLiteral("Vertical") : QStringLiteral("Horizontal");
}

QCoro::Task<void> print(Job job)
{
    const QPointer<BalancesListingState> listing = job.listing;
    if (!listing)
        co_return;
    const std::shared_ptr<const LoadedBalances> loaded = listing->loaded();
    if (!loaded) {
        tell(job, QStringLiteral("Load the trial balance first."), false);
        co_return;
    }
    // A load or another document job in progress makes PRINT do nothing and say nothing. The busy
    // flag is set only after this check, so a second click while rendering is ignored.
    if (!listing->isIdle())
        co_return;
    listing->setDocumentBusy(true);
    // Clears an earlier error, so any error shown afterwards belongs to this run.
    listing->clearError();

    QString failure;
    try {
        auto making = document(job, loaded);
        const QByteArray bytes = co_await std::move(making);
        // The listing may have gone while the document rendered; the job stops before opening the
        // print dialog.
        if (!listing)
            co_return;
        auto printing = platform::printPdfData(bytes, balances_documents::printJobName(loaded->edate));
        co_await std::move(printing);
    } catch (const std::exception &e) {
        failure = QStringLiteral("Could not print Trial Balance: ") + failures::displayText(e);
    }
    // Reached after success and after failure alike.
    if (!listing)
        co_return;
    if (!failure.isEmpty()) {
        listing->setError(failure);
        tell(job, failure, true);
    }
    // Cleared on every path that still has a listing, so the screen leaves its busy state whether
    // the job worked or failed.
    listing->setDocumentBusy(false);
}

QCoro::Task<void> save(Job job)
{
    const QPointer<BalancesListingState> listing = job.listing;
    if (!listing)
        co_return;
    const std::shared_ptr<const LoadedBalances> loaded = listing->loaded();
    // Unlike PRINT, a missing report is silent here.
    if (!loaded || !listing->isIdle())
        co_return;
    listing->setDocumentBusy(true);

    QString failure;
    try {
        auto making = document(job, loaded);
        const QByteArray bytes = co_await std::move(making);
        const QString name = balances_documents::fileName(loaded->edate, orientationWord(job.vertical));
        if (!listing)
            co_return;
        // In a narrow window the PDF goes to the print dialog under the file name, and no success
        // message follows.
        if (job.narrow) {
            auto printing = platform::printPdfData(bytes, name);
            co_await std::move(printing);
        } else {
            pdf::SaveRequest request(name);
            request.filterLabel = QStringLiteral("PDF");
            auto saving = pdf::savePdf(bytes, std::move(request));
            const QString path = co_await std::move(saving);
            // An empty path means the dialog was cancelled, which stays silent.
            if (!path.isEmpty() && listing)
                tell(job, QStringLiteral("PDF saved successfully."), false);
        }
    } catch (const std::exception &e) {
        failure = QStringLiteral("Unable to save PDF: ") + failures::displayText(e);
    }
    if (!listing)
        co_return;
    // Save failures go only to the message hook; unlike PRINT, the listing's error is left as it
    // was.
    if (!failure.isEmpty())
        tell(job, failure, true);
    listing->setDocumentBusy(false);
}

} // namespace balances_actions
