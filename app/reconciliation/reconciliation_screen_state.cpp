/*
 * Holds the bank reconciliation screen's data and carries out its actions: importing a statement
 * (PDF or table file), loading the cashbook for the period and account type, comparing the two,
 * confirming pairs and exporting a report. Long actions run one at a time through m_busy. They are
 * coroutines that hold a QPointer to the state and return early after any await if the state is
 * gone. Every change that affects the comparison passes _invalidate, which bumps m_revision and
 * drops the result, confirmations and selection; _calculate then rebuilds the result from the
 * period's statement rows. A saved export records the revision it was built on, and hasUnsavedWork
 * compares that record with the current revision.
 */
#include "reconciliation/reconciliation_screen_state.h"

#include "core/pdf/pdf_fonts.h"
#include "core/platform/file_save.h"
#include "core/platform/platform.h"
#include "core/prefs/user_session.h"
#include "core/ui/busy_action.h"
#include "core/util/clock.h"
#include "core/util/date_text.h"
#include "core/util/failures.h"
#include "core/util/file_write.h"
#include "core/util/off_thread.h"
#include "reconciliation/reconciliation_forms.h"
#include "reconciliation/services/pdf_statement_reader.h"
#include "reconciliation/services/reconciliation_cashbook.h"
#include "reconciliation/services/reconciliation_engine.h"
#include "reconciliation/services/reconciliation_report_writer.h"
#include "reconciliation/services/statement_import.h"

#include <QSet>
#include <QUrl>
#include <algorithm>

namespace forms = reconciliation_forms;

// Shown until an import, a period change or an account choice replaces the status.
const QString BusinessBankReconciliationScreenState::kInitialStatus =
    QStringLiteral("Choose Trust or Business, or import a statement to detect the account and period.");

namespace {

// Copies, in their order, the entries whose date is valid and lies from start to end with both
// ends included: a row on the period's last day counts, and a row with an invalid date never does.
std::vector<ReconciliationEntry> datedWithin(const std::vector<ReconciliationEntry> &entries, QDate start, QDate end)
{
    std::vector<ReconciliationEntry> found;
    for (const ReconciliationEntry &e : entries) {
        if (e.date.isValid() && e.date >= start && e.date <= end)
            found.push_back(e);
    }
    return found;
}

// A row needs attention when it is flagged for review or its direction is unknown;
// rowsNeedingReview and the status line's review count both use this test.
bool needsAttention(const ReconciliationEntry &e)
{
    return e.needsReview || e.direction == ReconciliationDirection::unknown;
}

} // namespace

BusinessBankReconciliationScreenState::BusinessBankReconciliationScreenState(QString userId, QString lawFirm,
                                                                             ReconciliationDialogs *dialogs,
                                                                             QObject *parent)
    : QObject(parent), m_userId(std::move(userId)), m_lawFirm(std::move(lawFirm)), m_dialogs(dialogs),
      m_busy(new ui::BusyAction(this)), m_writer(&ReconciliationReportWriter::write), _status(kInitialStatus)
{
    // The default period is the current calendar month, and addMonths(1).addDays(-1) finds its
    // last day: a 15 February in a leap year gives 1 to 29 February.
    const QDate today = app_clock::today();
    _periodStart = QDate(today.year(), today.month(), 1);
    _periodEnd = _periodStart.addMonths(1).addDays(-1);
    // Forwarding busyChanged as changed lets panes redraw and re-read busy() and canExport()
    // whenever a long action starts or ends.
    connect(m_busy, &ui::BusyAction::busyChanged, this, &BusinessBankReconciliationScreenState::changed);
}

BusinessBankReconciliationScreenState::~BusinessBankReconciliationScreenState()
{
    // A PDF read still running is told to stop; the reader's hooks hold only a QPointer, so they
    // do nothing once the state is gone.
    if (m_pdfRead)
        m_pdfRead->cancel();
}

QString BusinessBankReconciliationScreenState::lawFirm() const
{
    return UserSession::firmName(m_lawFirm, QStringLiteral("BusinessBankReconciliationScreen"),
                                 ordered_json(m_userId.toStdString()));
}

bool BusinessBankReconciliationScreenState::inPeriod(QDate date) const
{
    return date.isValid() && date >= _periodStart && date <= _periodEnd;
}

std::vector<ReconciliationEntry> BusinessBankReconciliationScreenState::periodStatement() const
{
    // Filters on every call, so the copy always matches the current period.
    return datedWithin(_statementEntries, _periodStart, _periodEnd);
}

std::vector<ReconciliationEntry> BusinessBankReconciliationScreenState::periodCashbook() const
{
    return datedWithin(_cashbookEntries, _periodStart, _periodEnd);
}

std::optional<ReconciliationCashbookType> BusinessBankReconciliationScreenState::cashbookType() const
{
    return statement_import::cashbookType(_cashbookSelection, _statementInfo);
}

QString BusinessBankReconciliationScreenState::cashbookTitle() const
{
    return statement_import::cashbookTitle(cashbookType());
}

bool BusinessBankReconciliationScreenState::canExport() const
{
    // An import, load or export in flight disables export even when a result exists.
    return !busy() && _cashbookLoaded && _result.has_value() && typeDecided();
}

int BusinessBankReconciliationScreenState::rowsNeedingReview() const
{
    // Counts only the period's rows; flagged rows outside the period are not counted.
    const std::vector<ReconciliationEntry> rows = periodStatement();
    return int(std::count_if(rows.begin(), rows.end(), needsAttention));
}

std::pair<QDate, QDate> BusinessBankReconciliationScreenState::pickerRange() const
{
    // With a month selected, the pickers offer only that month: a selected 1 April allows 1 to 30
    // April.
    if (_selectedMonth)
        return {*_selectedMonth, _selectedMonth->addMonths(1).addDays(-1)};
    return {QDate(1900, 1, 1), QDate(2199, 12, 31)};
}

bool BusinessBankReconciliationScreenState::hasUnsavedWork() const
{
    // _reportSettings counts as work because the figures confirmed in the settings dialog would be
    // lost on leaving.
    const bool work = !_statementEntries.empty() || _pdfBytes.has_value() || !_confirmedPairs.isEmpty() ||
                      _reportSettings.has_value();
    // Before the first report m_reportedRevision is empty and never equals m_revision, so any work
    // is unsaved; after a report, the work stays saved until a later change bumps m_revision.
    return work && m_reportedRevision != m_revision;
}

bool BusinessBankReconciliationScreenState::busy() const
{
    return m_busy->isBusy();
}

// ---- the review ----

void BusinessBankReconciliationScreenState::_invalidate(bool cashbook)
{
    // Bumped first, so contentRevision and hasUnsavedWork see the change even when there is
    // nothing else to clear.
    ++m_revision;
    _result.reset();
    // Confirmations and the selected pair name rows of the old comparison, so they are dropped
    // with it.
    _confirmedPairs.clear();
    _selectedStatementId.reset();
    _selectedCashbookId.reset();
    // With cashbook set, the loaded cashbook and the report figures go too. Callers that change
    // the period, the account type or the whole statement pass true, so a new load is needed
    // before comparing.
    if (cashbook) {
        _reportSettings.reset();
        _cashbookEntries = {};
        _cashbookLoaded = false;
        _skippedCashbookRows = 0;
    }
}

BusinessBankReconciliationScreenState::Comparison BusinessBankReconciliationScreenState::compareWithStatus(
    const std::vector<ReconciliationEntry> &periodStatement, const std::vector<ReconciliationEntry> &cashbook,
    const ReconciliationConfirmations &confirmed, int toleranceDays, QDate periodStart, QDate periodEnd,
    int skippedCashbookRows)
{
    Comparison c;
    c.result = ReconciliationEngine::compare(periodStatement, cashbook, confirmed, toleranceDays);
    // The engine gets every loaded cashbook entry, but the cashbook-only count in the status keeps
    // only entries dated within the period, ends included.
    const auto cashbookOnly =
        std::count_if(c.result.cashbookOnly.begin(), c.result.cashbookOnly.end(), [&](const ReconciliationEntry &e) {
            return e.date.isValid() && e.date >= periodStart && e.date <= periodEnd;
        });
    // Example: 2 matched pairs, 1 unmatched statement row and 3 in-period cashbook-only entries
    // give "2 matched; 1 statement row(s) unmatched; 3 cashbook-only in this period." The review
    // and skipped-row sentences are added only when their counts are above zero.
    c.status = QString::number(c.result.matched.size()) + QStringLiteral(" matched; ") +
               QString::number(c.result.unmatchedStatement.size()) + QStringLiteral(" statement row(s) unmatched; ") +
               QString::number(cashbookOnly) + QStringLiteral(" cashbook-only in this period.");
    const auto review = std::count_if(periodStatement.begin(), periodStatement.end(), needsAttention);
    if (review > 0)
        c.status += QStringLiteral(" ") + QString::number(review) + QStringLiteral(" statement row(s) need review.");
    if (skippedCashbookRows > 0)
        c.status += QStringLiteral(" ") + QString::number(skippedCashbookRows) +
                    QStringLiteral(" invalid/zero cashbook row(s) skipped.");
    return c;
}

void BusinessBankReconciliationScreenState::_calculate()
{
    Comparison c = compareWithStatus(periodStatement(), _cashbookEntries, _confirmedPairs, _toleranceDays, _periodStart,
                                     _periodEnd, _skippedCashbookRows);
    // Each run turns the comparison view off and bumps the revision, so a report written before
    // the run no longer counts as current.
    _result = std::move(c.result);
    _status = std::move(c.status);
    _showComparison = false;
    ++m_revision;
}

void BusinessBankReconciliationScreenState::recalculateIfLoaded()
{
    // Without a loaded cashbook there is nothing to compare against, so statement changes only
    // clear the result.
    if (_cashbookLoaded)
        _calculate();
}

QCoro::Task<void> BusinessBankReconciliationScreenState::_compare()
{
    const std::vector<ReconciliationEntry> statement = periodStatement();
    // An empty period changes nothing and only posts a message.
    if (statement.empty()) {
        emit message(QStringLiteral("Add statement rows within the selected period first."), false);
        co_return;
    }
    if (_cashbookLoaded) {
        _calculate();
        emit changed();
        co_return;
    }
    // With no cashbook yet, the load runs with compare set, and loadWork calls _calculate once the
    // entries arrive; while busy, _loadCashbook returns without doing anything.
    co_await _loadCashbook(true);
}

QCoro::Task<void> BusinessBankReconciliationScreenState::_editStatement(std::optional<ReconciliationEntry> entry)
{
    // self turns null if the screen closes while the editor is open, and the row is then not
    // stored.
    QPointer<BusinessBankReconciliationScreenState> self(this);
    auto editing = m_dialogs->editRow(entry, _periodStart);
    const std::optional<ReconciliationEntry> saved = co_await std::move(editing);
    if (!self || !saved)
        co_return;
    // No entry means the editor added a new row; otherwise the saved row replaces every row that
    // has the same id.
    if (!entry) {
        ReconciliationEntry row = *saved;
        // Two rows added within the same microsecond would share an id, and editing one would
        // replace both: the later one moves on by a microsecond.
        const QString prefix = QStringLiteral("statement-manual-");
        while (std::any_of(_statementEntries.begin(), _statementEntries.end(),
                           [&](const ReconciliationEntry &e) { return e.id == row.id; })) {
            // The number after the prefix is read back and raised by one, and the check repeats
            // until no row has that id: if statement-manual-5 is taken, the row becomes
            // statement-manual-6, and so on.
            const qint64 micros = row.id.mid(prefix.size()).toLongLong();
            row.id = prefix + QString::number(micros + 1);
        }
        _statementEntries.push_back(std::move(row));
    } else {
        for (ReconciliationEntry &e : _statementEntries) {
            if (e.id == saved->id)
                e = *saved;
        }
    }
    // An edit changes the statement, so the old result and confirmations go. The cashbook stays,
    // and the comparison is rebuilt at once if the cashbook is loaded.
    _invalidate();
    recalculateIfLoaded();
    _showPdf = false;
    emit changed();
}

void BusinessBankReconciliationScreenState::_confirmPair(const ReconciliationPair &pair)
{
    // A row still flagged for review on either side cannot be confirmed; it must be approved or
    // fixed first.
    if (pair.statement.needsReview || pair.cashbook.needsReview) {
        emit message(QStringLiteral("Approve the extracted statement row and check the cashbook source first."), false);
        return;
    }
    // removeCashbook runs before set, so whatever it clears for this cashbook id cannot undo the
    // new pairing.
    _confirmedPairs.removeCashbook(pair.cashbook.id);
    _confirmedPairs.set(pair.statement.id, pair.cashbook.id);
    // The comparison is rerun at once, so the confirmed pair is already in the result when it is
    // selected.
    _calculate();
    _selectPair(pair);
    emit changed();
}

void BusinessBankReconciliationScreenState::undoConfirmation(const QString &statementId)
{
    // Only the confirmation goes; the rows stay, and the comparison is rerun without it.
    _confirmedPairs.removeStatement(statementId);
    _calculate();
    emit changed();
}

void BusinessBankReconciliationScreenState::removeStatementRow(const QString &id)
{
    // Every row with this id goes; afterReviewChange then drops the old result and rebuilds it if
    // the cashbook is loaded.
    std::erase_if(_statementEntries, [&](const ReconciliationEntry &e) { return e.id == id; });
    afterReviewChange();
}

void BusinessBankReconciliationScreenState::afterReviewChange()
{
    _invalidate();
    recalculateIfLoaded();
    emit changed();
}

QCoro::Task<void> BusinessBankReconciliationScreenState::_reviewRows()
{
    // Candidates come from the period's rows and leave out unknown directions, which only editing
    // can set, so approval never clears those.
    QSet<QString> candidates;
    for (const ReconciliationEntry &e : periodStatement()) {
        if (e.needsReview && e.direction != ReconciliationDirection::unknown)
            candidates.insert(e.id);
    }
    if (candidates.isEmpty()) {
        emit message(QStringLiteral("Edit rows with an unknown direction first."), false);
        co_return;
    }
    QPointer<BusinessBankReconciliationScreenState> self(this);
    // The count is the number of distinct candidate ids.
    auto asking = m_dialogs->approveRows(int(candidates.size()));
    const bool approved = co_await std::move(asking);
    if (!self || !approved)
        co_return;
    // Flags are cleared by id over the whole row list.
    for (ReconciliationEntry &e : _statementEntries) {
        if (candidates.contains(e.id))
            e.needsReview = false;
    }
    afterReviewChange();
}

void BusinessBankReconciliationScreenState::_selectPair(const ReconciliationPair &pair)
{
    _selectedStatementId = pair.statement.id;
    _selectedCashbookId = pair.cashbook.id;
    // The PDF is shown only when the statement row came from a PDF page and the PDF is still held.
    // The page is stored as pending first, so if the viewer is not ready it is shown when
    // viewerReady reports.
    if (pair.statement.pdfPage && _pdfBytes) {
        _showPdf = true;
        _pendingPdfPage = *pair.statement.pdfPage;
        if (m_viewerReady)
            _goToPage(*pair.statement.pdfPage);
    }
    emit changed();
}

void BusinessBankReconciliationScreenState::_goToPage(int page)
{
    if (!m_viewerReady) {
        _pendingPdfPage = page;
        emit changed();
        return;
    }
    // Pages outside the document are clamped: page 9 in a 5-page PDF shows page 5, and while the
    // page count is still 0 every request shows page 1.
    const int shown = std::clamp(page, 1, std::max(1, _pdfPageCount));
    _pendingPdfPage.reset();
    emit showPdfPage(shown);
    emit changed();
}

void BusinessBankReconciliationScreenState::viewerReady(bool ready, int pageCount)
{
    // A viewer that closes or reloads gets no page requests until it is ready again; requests made
    // meanwhile wait in _pendingPdfPage.
    m_viewerReady = ready;
    if (!ready)
        return;
    _pdfPageCount = pageCount;
    // A page asked for before the viewer was ready is shown now; _goToPage clears it and emits
    // changed.
    if (_pendingPdfPage)
        _goToPage(*_pendingPdfPage);
    else
        emit changed();
}

void BusinessBankReconciliationScreenState::viewerPageChanged(int page)
{
    // Repeats of the current page emit nothing.
    if (page == _pdfCurrentPage)
        return;
    _pdfCurrentPage = page;
    emit changed();
}

QCoro::Task<void> BusinessBankReconciliationScreenState::_chooseDate(bool isStart)
{
    QPointer<BusinessBankReconciliationScreenState> self(this);
    const auto [first, last] = pickerRange();
    auto picking = m_dialogs->pickDate(isStart ? _periodStart : _periodEnd, first, last);
    const std::optional<QDate> date = co_await std::move(picking);
    // A cancelled picker, a closed screen or an invalid date changes nothing.
    if (!self || !date || !date->isValid())
        co_return;
    // The other end moves with the chosen date when needed, so start stays on or before end: a new
    // start on the 20th with the end on the 10th moves the end to the 20th too.
    if (isStart) {
        _periodStart = *date;
        if (_periodEnd < *date)
            _periodEnd = *date;
    } else {
        _periodEnd = *date;
        if (_periodStart > *date)
            _periodStart = *date;
    }
    // The loaded cashbook entries were fetched for the old dates, so the new period needs a new
    // load.
    _invalidate(true);
    _status = QStringLiteral("Period changed. Load the cashbook again.");
    emit changed();
}

void BusinessBankReconciliationScreenState::_selectMonth(QDate month)
{
    // Any day picks its whole month: the 17th of a month gives that month's 1st to its last day.
    const QDate first(month.year(), month.month(), 1);
    _selectedMonth = first;
    _periodStart = first;
    _periodEnd = first.addMonths(1).addDays(-1);
    _invalidate(true);
    _status = date_text::monthYear(first) + QStringLiteral(" selected. Load the cashbook again.");
    emit changed();
}

void BusinessBankReconciliationScreenState::_selectCashbook(ReconciliationCashbookSelection selection)
{
    _cashbookSelection = selection;
    _invalidate(true);
    // With the automatic selection the type may stay undecided when the statement header does not
    // name the account; the status then asks for a choice.
    _status = typeDecided()
                  ? cashbookTitle() + QStringLiteral(" selected. Load the cashbook to compare.")
                  : QStringLiteral("The statement header does not identify the account. Choose Trust or Business.");
    emit changed();
}

// ---- the options menu and the layout ----

void BusinessBankReconciliationScreenState::switchSign()
{
    // Only the flag changes: rows already imported keep their signs, and the comparison is not
    // cleared.
    _positiveMeansDeposit = !_positiveMeansDeposit;
    emit changed();
    emit message(QStringLiteral("The sign setting applies to the next PDF/CSV/XLSX import."), false);
}

void BusinessBankReconciliationScreenState::switchTolerance()
{
    // Toggles between 3 and 7 days; any other value becomes 3.
    _toleranceDays = _toleranceDays == 3 ? 7 : 3;
    // Confirmations are dropped with the result; the comparison is rerun only when there are
    // statement rows and a loaded cashbook.
    _invalidate();
    if (_cashbookLoaded && !_statementEntries.empty())
        _calculate();
    emit changed();
}

void BusinessBankReconciliationScreenState::removeStatement()
{
    // Clears the statement, its PDF, and its detected account and months; _invalidate(true) then
    // drops the cashbook too, so the next compare loads it again.
    _statementEntries = {};
    _importNotes = {};
    _statementFileName.clear();
    _pdfBytes.reset();
    _pdfFileName.clear();
    _pdfViewKey.clear();
    _pdfPassword.reset();
    _pendingPdfPage.reset();
    _statementInfo = {};
    _statementMonths = {};
    _selectedMonth.reset();
    _invalidate(true);
    _status = QStringLiteral("Statement removed.");
    emit changed();
}

void BusinessBankReconciliationScreenState::setSplitRatio(double ratio)
{
    // The layout setters only store the value and redraw; they leave the revision alone, so they
    // never count as unsaved work.
    _splitRatio = ratio;
    emit changed();
}

void BusinessBankReconciliationScreenState::setNarrowTab(int tab)
{
    _narrowTab = tab;
    emit changed();
}

void BusinessBankReconciliationScreenState::setShowPdf(bool show)
{
    _showPdf = show;
    emit changed();
}

void BusinessBankReconciliationScreenState::setShowComparison(bool show)
{
    _showComparison = show;
    emit changed();
}

void BusinessBankReconciliationScreenState::setResultFilter(const QString &filter)
{
    _resultFilter = filter;
    emit changed();
}

void BusinessBankReconciliationScreenState::fail(const QString &status)
{
    // A failure sets the status line and also posts a message flagged as a failure.
    _status = status;
    emit changed();
    emit message(status, true);
}

// ---- the import ----

QCoro::Task<void> BusinessBankReconciliationScreenState::_importFile(bool attachData)
{
    // A second import is ignored while any long action runs; m_busy marks the state busy while
    // importWork runs.
    if (busy())
        co_return;
    auto running = m_busy->run([this, attachData] { return importWork(attachData); });
    co_await std::move(running);
}

void BusinessBankReconciliationScreenState::preparePdfRead(const QString &fileName, const QByteArray &bytes)
{
    // Everything from the previous statement is cleared before reading, so the new PDF is never
    // shown beside old rows.
    _pdfBytes = bytes;
    _pdfFileName = fileName;
    // The view key joins the current time in milliseconds times 1000 with the file name, so
    // reading the same file again gives a new key unless both reads fall in the same millisecond.
    _pdfViewKey = QString::number(app_clock::now().toMSecsSinceEpoch() * 1000) + QStringLiteral("-") + fileName;
    _pdfPassword.reset();
    _readingPdf = true;
    _pdfCurrentPage = 1;
    _pdfPageCount = 0;
    _pendingPdfPage.reset();
    _showPdf = true;
    _statementEntries = {};
    _statementFileName = fileName;
    _importNotes = {};
    _statementInfo = {};
    _statementMonths = {};
    _selectedMonth.reset();
    _invalidate(true);
    _status = QStringLiteral("Reading PDF...");
    // The viewer must report ready again for this PDF before any page is sent to it.
    m_viewerReady = false;
    emit changed();
}

QCoro::Task<std::optional<QString>>
BusinessBankReconciliationScreenState::askPdfPassword(QPointer<BusinessBankReconciliationScreenState> self)
{
    // Static and given a QPointer because the reader calls it through a hook, and the state may be
    // gone by then; self is checked before the dialog and again after it.
    if (!self)
        co_return std::nullopt;
    auto asking = self->m_dialogs->pdfPassword();
    std::optional<QString> answer = co_await std::move(asking);
    if (!self)
        co_return std::nullopt;
    // A given password is kept in _pdfPassword; a cancelled dialog returns none and leaves
    // _pdfPassword unchanged.
    if (answer)
        self->_pdfPassword = *answer;
    co_return answer;
}

QCoro::Task<void> BusinessBankReconciliationScreenState::importWork(bool attachData)
{
    QPointer<BusinessBankReconciliationScreenState> self(this);
    // The status is set before the file dialog opens; a cancelled choice leaves the rows and the
    // period as they were.
    _status = QStringLiteral("Selecting statement...");
    emit changed();
    try {
        auto choosing = statement_import::chooseFile(attachData);
        std::optional<statement_import::ChosenFile> file = co_await std::move(choosing);
        if (!self)
            co_return;
        if (file) {
            // check decides the file kind. PDF and table files take different readers, but both
            // produce a ReconciliationImport for applyImport.
            const statement_import::FileKind kind = statement_import::check(*file);
            ReconciliationImport import;
            if (kind == statement_import::FileKind::pdf) {
                preparePdfRead(file->name, file->bytes);
                PdfReadOptions options;
                options.positiveMeansDeposit = _positiveMeansDeposit;
                PdfReadHooks hooks;
                // Each hook holds self rather than this and does nothing once the state is gone.
                hooks.askPassword = [self] { return askPdfPassword(self); };
                hooks.pageCount = [self](int count) {
                    if (self) {
                        self->_pdfPageCount = count;
                        emit self->changed();
                    }
                };
                hooks.status = [self](const QString &text) {
                    if (self) {
                        self->_status = text;
                        emit self->changed();
                    }
                };
                // Kept in m_pdfRead so the destructor can cancel the read; reset once the import
                // ends.
                m_pdfRead = std::make_shared<PdfReadControl>();
                auto reading = pdf_statement_reader::read(file->bytes, options, hooks, m_pdfRead);
                import = co_await std::move(reading);
            } else {
                std::optional<ReconciliationStatementInfo> fallback;
                // When a table export is attached, the account and period already detected from
                // the statement serve as a fallback for what the table does not state.
                if (attachData)
                    fallback = _statementInfo;
                auto reading = statement_import::readTable(kind, file->bytes, fallback, _positiveMeansDeposit);
                import = co_await std::move(reading);
            }
            if (!self)
                co_return;
            _statementFileName = file->name;
            applyImport(std::move(import), kind == statement_import::FileKind::pdf, attachData);
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // Any exception from choosing, reading or applying ends in a failure status, and the
        // resets below still run.
        fail(QStringLiteral("Import could not finish: ") + failures::displayText(e));
    }
    if (!self)
        co_return;
    // Reached on success, on cancel and after a failure, so _readingPdf never stays set while the
    // state exists.
    m_pdfRead.reset();
    _readingPdf = false;
    emit changed();
}

void BusinessBankReconciliationScreenState::applyImport(ReconciliationImport import, bool isPdf, bool attachData)
{
    // outcome derives the notes, the statement's months, a selected month, a period and a status
    // from the import and the current account choice.
    const statement_import::Outcome outcome = statement_import::outcome(import, _cashbookSelection);
    const bool empty = import.entries.empty();
    _statementEntries = std::move(import.entries);
    _importNotes = outcome.notes;
    _statementInfo = import.info;
    // Passing true means any loaded cashbook must be loaded again for the new statement.
    _invalidate(true);
    // A plain table import drops the previous PDF; a PDF import or an attached table keeps it.
    if (!attachData && !isPdf) {
        _pdfBytes.reset();
        _pdfFileName.clear();
        _pdfPassword.reset();
        _pdfPageCount = 0;
    }
    _statementMonths = outcome.months;
    _selectedMonth = outcome.selectedMonth;
    // The period changes only when the outcome gives both ends; otherwise the current period
    // stays.
    if (outcome.periodStart && outcome.periodEnd) {
        _periodStart = *outcome.periodStart;
        _periodEnd = *outcome.periodEnd;
    }
    _showPdf = _pdfBytes.has_value();
    _status = outcome.status;
    emit changed();
    // An import with no rows still keeps a PDF for reading, and the message says how to add rows.
    if (empty)
        emit message(
            QStringLiteral("The PDF is available to read. Attach its CSV/XLSX export or add statement rows manually."),
            false);
}

// ---- the cashbook ----

QCoro::Task<void> BusinessBankReconciliationScreenState::_loadCashbook(bool compare)
{
    if (busy())
        co_return;
    const std::optional<ReconciliationCashbookType> type = cashbookType();
    // An undecided type stops the load with a message rather than choosing an account.
    if (!type) {
        emit message(reconciliation_cashbook::noTypeMessage(), false);
        co_return;
    }
    // type is copied into the lambda, so loadWork gets the value checked here.
    auto running = m_busy->run([this, type, compare] { return loadWork(*type, compare); });
    co_await std::move(running);
}

QCoro::Task<void> BusinessBankReconciliationScreenState::loadWork(ReconciliationCashbookType type, bool compare)
{
    QPointer<BusinessBankReconciliationScreenState> self(this);
    _status = reconciliation_cashbook::loadingStatus(type);
    // The old cashbook goes before the fetch, so a failed load leaves no cashbook instead of the
    // old one.
    _invalidate(true);
    emit changed();
    reconciliation_cashbook::Hooks hooks;
    // The fetch reports each page it starts, and the status shows that progress.
    hooks.pageStarted = [self, type](int page) {
        if (self) {
            self->_status = reconciliation_cashbook::pageStatus(type, page);
            emit self->changed();
        }
    };
    // stillOpen lets the fetch see that the screen has closed.
    hooks.stillOpen = [self] { return !self.isNull(); };
    auto fetching = reconciliation_cashbook::_fetchCashbook(type, _periodStart, _periodEnd, m_userId, hooks);
    ui::Outcome<reconciliation_cashbook::Loaded> loaded = co_await ui::attempt(std::move(fetching));
    if (!self)
        co_return;
    // On failure _cashbookLoaded stays false, and the failure text becomes both the status and a
    // failure message.
    if (!loaded) {
        _cashbookLoaded = false;
        fail(reconciliation_cashbook::failureStatus(loaded.failureText()));
        co_return;
    }
    _status = reconciliation_cashbook::loadedStatus(*loaded.value, _periodStart, _periodEnd);
    _cashbookEntries = std::move(loaded.value->entries);
    _skippedCashbookRows = loaded.value->skippedRows;
    _cashbookLoaded = true;
    // A new cashbook changes the content even without a comparison, so the revision moves.
    ++m_revision;
    // compare is set when _compare started the load; a plain load leaves the result empty.
    if (compare)
        _calculate();
    emit changed();
}

// ---- the export ----

ReconciliationReportData
BusinessBankReconciliationScreenState::_reportData(const ReconciliationReportSettings &settings) const
{
    // With no result the model gets an empty ReconciliationResult; canExport stops exports from
    // reaching this without one.
    return ReconciliationReportData::fromComparison({.statement = periodStatement(),
                                                     .cashbook = periodCashbook(),
                                                     .result = _result.value_or(ReconciliationResult{}),
                                                     .settings = settings,
                                                     .cashbookTitle = cashbookTitle(),
                                                     .sourceName = _statementFileName,
                                                     .periodStart = _periodStart,
                                                     .periodEnd = _periodEnd,
                                                     .generatedAt = app_clock::now(),
                                                     .skippedCashbookRows = _skippedCashbookRows,
                                                     .importNotes = _importNotes});
}

QString BusinessBankReconciliationScreenState::suggestedReportName(ReconciliationCashbookType type, QDate periodStart,
                                                                   const QDateTime &now,
                                                                   ReconciliationReportFormat format)
{
    // The milliseconds in the time keep two reports saved in the same second apart.
    return QStringLiteral("bank_reconciliation_") + enumName(type) + QStringLiteral("_") +
           periodStart.toString(QStringLiteral("yyyy_MM")) + QStringLiteral("_") +
           now.toString(QStringLiteral("yyyyMMdd_HHmmss_zzz")) + QStringLiteral(".") + forms::formatExtension(format);
}

QCoro::Task<void> BusinessBankReconciliationScreenState::_exportReconciliation(ReconciliationReportFormat format)
{
    // The state may change while the dialog is open, so canExport is checked again after it.
    if (!canExport())
        co_return;
    QPointer<BusinessBankReconciliationScreenState> self(this);
    std::optional<ReconciliationReportData> base;
    try {
        // The base model, with default settings, is built once for the dialog's preview; if
        // building it fails, the export ends before the dialog opens.
        base = _reportData({});
    } catch (const std::exception &e) {
        fail(QStringLiteral("Report could not be created: ") + failures::displayText(e));
        co_return;
    }
    ReportSettingsRequest request{.format = format,
                                  .cashbookTitle = cashbookTitle(),
                                  .periodStart = _periodStart,
                                  .periodEnd = _periodEnd,
                                  .lawFirm = lawFirm(),
                                  .last = _reportSettings,
                                  .base = std::move(*base)};
    auto asking = m_dialogs->reportSettings(std::move(request));
    const std::optional<ReconciliationReportSettings> settings = co_await std::move(asking);
    // A closed screen, a cancelled dialog or a state that no longer allows export ends the export
    // here.
    if (!self || !settings || !canExport())
        co_return;
    // The settings are copied into the lambda by value, so exportWork gets its own copy.
    auto running = m_busy->run([this, format, s = *settings] { return exportWork(format, s); });
    co_await std::move(running);
}

QCoro::Task<void> BusinessBankReconciliationScreenState::exportWork(ReconciliationReportFormat format,
                                                                    ReconciliationReportSettings settings)
{
    QPointer<BusinessBankReconciliationScreenState> self(this);
    const QString word = forms::formatWord(format);
    // The settings are stored and the revision bumped before writing; the bumped number is the one
    // a successful save records.
    _reportSettings = settings;
    const quint64 revision = ++m_revision;
    _status = QStringLiteral("Creating ") + word + QStringLiteral(" reconciliation statement...");
    emit changed();
    try {
        const ReconciliationReportData data = _reportData(settings);
        // Fonts are loaded only for PDF; other formats get an empty set.
        const pdf::FontSet fonts = format == ReconciliationReportFormat::pdf ? pdf::sansFonts() : pdf::FontSet{};
        // The lambda captures the writer, the model and the fonts by value, so the worker thread
        // touches none of the state's fields.
        auto work = [writer = m_writer, data, format, fonts] { return writer(format, data, fonts); };
        auto writing = off_thread::run(std::move(work));
        const QByteArray bytes = co_await std::move(writing);
        if (!self)
            co_return;
        // A result under 100 bytes counts as a failed write and goes to the catch below.
        if (bytes.size() < 100)
            throw failures::StateError(QStringLiteral("The report file was not generated correctly."));
        // If the type has become undecided, the suggested name uses business.
        const ReconciliationCashbookType type = cashbookType().value_or(ReconciliationCashbookType::business);
        platform::SaveRequest request(QStringLiteral("Save ") + word + QStringLiteral(" reconciliation statement"),
                                      suggestedReportName(type, _periodStart, app_clock::now(), format),
                                      QStringLiteral(".") + forms::formatExtension(format),
                                      forms::formatTexts(format).filterLabel);
        request.appendedNameExists = QStringLiteral("A report with that extension already exists. Select its full "
                                                    "filename in the Save dialog to confirm replacement.");
        auto saving = platform::saveFile(bytes, request);
        const QString path = co_await std::move(saving);
        if (!self)
            co_return;
        // An empty path means the save dialog was cancelled; the settings stay stored, but the
        // revision is not recorded.
        if (path.isEmpty()) {
            _status = QStringLiteral("Report save cancelled.");
            emit changed();
            co_return;
        }
        _reportSettings = settings;
        _lastReportPath = path;
        if (revision == m_revision) // nothing changed while the report was written
            m_reportedRevision = revision;
        _status = word + QStringLiteral(" report saved. ") + data.status() + QStringLiteral(". ") + path;
        emit changed();
        emit reportSaved(word + QStringLiteral(" reconciliation statement saved."), path);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        fail(QStringLiteral("Report could not be created: ") + file_write::failureReason(e));
    }
}

void BusinessBankReconciliationScreenState::_openReport(const QString &path)
{
    // Without a URL launcher on this platform, opening is refused with a failure message.
    if (!platform::services()->urlLaunching) {
        emit message(QStringLiteral("This operating system is not currently supported"), true);
        return;
    }
    try {
        // Whether openUrl returns false or throws, the result is a failure message, and the saved
        // file is left as it is.
        if (!platform::urlLaunching().openUrl(QUrl::fromLocalFile(path)))
            emit message(QStringLiteral("there are some errors when open ") + path, true);
    } catch (const std::exception &e) {
        emit message(QStringLiteral("The report is saved, but could not be opened: ") + failures::displayText(e), true);
    }
}
