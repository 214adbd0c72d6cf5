#pragma once

// BusinessBankReconciliationScreenState: everything the bank reconciliation screen shows and
// changes, and every change it makes, without widgets. The screen's panes draw from the getters
// and call the operations; one signal, changed(), tells them to draw again. Messages for the bar
// at the foot of the page come as signals too. The dialogs sit behind ReconciliationDialogs, so
// tests answer them with fakes.
//
//   auto *state = new BusinessBankReconciliationScreenState(userId, lawFirm, dialogs, this);
//   connect(state, &BusinessBankReconciliationScreenState::changed, this, &Screen::redraw);
//   connect(state, &BusinessBankReconciliationScreenState::message, this, [this](QString text, bool failure) {...});
//   state->_importFile();                          // the toolbar's "Import statement"
//   state->_compare();                             // loads the cashbook first when needed
//   state->_exportReconciliation(ReconciliationReportFormat::excel);
//
// - `_busy` (busy()) covers one import, cashbook load or export at a time; each refuses to start
//   while it is set. The operations of the review do not read it: the screen disables them.
// - Every operation returns when it has ended, so a caller may await it or let it run. After
//   each await the state checks it still exists: closing the screen mid-dialog, mid-read or
//   mid-write changes nothing.
// - The statement's PDF viewer reports to viewerReady() and viewerPageChanged(); showPdfPage()
//   asks it to show a page.

#include "reconciliation/services/reconciliation_records.h"
#include "reconciliation/services/reconciliation_report.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PdfReadControl;
namespace pdf {
struct FontSet;
}
namespace ui {
class BusyAction;
}

// What the settings dialog is opened with.
struct ReportSettingsRequest {
    ReconciliationReportFormat format = ReconciliationReportFormat::pdf;
    QString cashbookTitle;
    QDate periodStart;
    QDate periodEnd;
    QString lawFirm;
    std::optional<ReconciliationReportSettings> last; // the last confirmed settings
    ReconciliationReportData base;                    // the model, built once, for the preview
};

// The dialogs of the reconciliation screen. Each answers none (or false) when it was cancelled
// or closed with its screen.
class ReconciliationDialogs {
public:
    virtual ~ReconciliationDialogs() = default;
    // The row editor: the saved row. No entry adds a row dated within the period.
    virtual QCoro::Task<std::optional<ReconciliationEntry>> editRow(std::optional<ReconciliationEntry> entry,
                                                                    QDate periodStart) = 0;
    virtual QCoro::Task<std::optional<ReconciliationReportSettings>> reportSettings(ReportSettingsRequest request) = 0;
    // A date picker on `current`, offering first..last.
    virtual QCoro::Task<std::optional<QDate>> pickDate(QDate current, QDate first, QDate last) = 0;
    // "Approve extracted rows": true to approve `count` rows.
    virtual QCoro::Task<bool> approveRows(int count) = 0;
    // "PDF password"; asked again after a wrong one.
    virtual QCoro::Task<std::optional<QString>> pdfPassword() = 0;
};

class BusinessBankReconciliationScreenState : public QObject {
    Q_OBJECT
public:
    // The dialogs must outlive the state (the screen owns both).
    BusinessBankReconciliationScreenState(QString userId, QString lawFirm, ReconciliationDialogs *dialogs,
                                          QObject *parent = nullptr);
    ~BusinessBankReconciliationScreenState() override;

    static const QString kInitialStatus;

    // The firm name: the one remembered at sign-in for this user, else the given one trimmed.
    QString lawFirm() const;

    // Derived values.
    bool inPeriod(QDate date) const;                          // a valid date from the period's start to its end
    std::vector<ReconciliationEntry> periodStatement() const; // statement rows dated in the period
    std::vector<ReconciliationEntry> periodCashbook() const;
    std::optional<ReconciliationCashbookType> cashbookType() const;
    bool typeDecided() const { return cashbookType().has_value(); }
    QString cashbookTitle() const; // "Trust Cashbook", "Business Cashbook" or "Cashbook"
    // Export is offered: not busy, the cashbook loaded, a comparison made, the type decided.
    bool canExport() const;
    // Rows of the period that need review or have no direction.
    int rowsNeedingReview() const;
    // The range the date pickers offer: the selected month, else 1900 to 2199.
    std::pair<QDate, QDate> pickerRange() const;
    // Work that leaving the screen would lose: a statement (its rows or its PDF), confirmed
    // matches or report figures confirmed in the settings dialog; none once a report written
    // since the last change of the comparison or of those figures records it.
    bool hasUnsavedWork() const;
    // Changes with every change of the statement rows, the cashbook, the comparison (and the
    // confirmations), the period or the report figures: a pane that drew these at one revision
    // need not look at them again until it changes. Every such change passes _invalidate or
    // _calculate, or ends a cashbook load.
    quint64 contentRevision() const { return m_revision; }

    // The fields.
    QDate periodStart() const { return _periodStart; }
    QDate periodEnd() const { return _periodEnd; }
    const std::vector<ReconciliationEntry> &statementEntries() const { return _statementEntries; }
    const std::vector<ReconciliationEntry> &cashbookEntries() const { return _cashbookEntries; }
    const std::optional<ReconciliationResult> &result() const { return _result; }
    const ReconciliationConfirmations &confirmedPairs() const { return _confirmedPairs; }
    const QStringList &importNotes() const { return _importNotes; }
    ReconciliationCashbookSelection cashbookSelection() const { return _cashbookSelection; }
    const ReconciliationStatementInfo &statementInfo() const { return _statementInfo; }
    const QList<QDate> &statementMonths() const { return _statementMonths; }
    std::optional<QDate> selectedMonth() const { return _selectedMonth; }
    const std::optional<ReconciliationReportSettings> &reportSettings() const { return _reportSettings; }
    const std::optional<QString> &lastReportPath() const { return _lastReportPath; }
    const QString &statementFileName() const { return _statementFileName; }
    const QString &pdfFileName() const { return _pdfFileName; }
    const QString &pdfViewKey() const { return _pdfViewKey; }
    const std::optional<QString> &pdfPassword() const { return _pdfPassword; }
    const std::optional<QByteArray> &pdfBytes() const { return _pdfBytes; }
    bool readingPdf() const { return _readingPdf; }
    int pdfCurrentPage() const { return _pdfCurrentPage; }
    int pdfPageCount() const { return _pdfPageCount; }
    std::optional<int> pendingPdfPage() const { return _pendingPdfPage; }
    bool busy() const;
    bool cashbookLoaded() const { return _cashbookLoaded; }
    const QString &status() const { return _status; }
    int skippedCashbookRows() const { return _skippedCashbookRows; }
    int toleranceDays() const { return _toleranceDays; }
    double splitRatio() const { return _splitRatio; }
    bool showPdf() const { return _showPdf; }
    bool showComparison() const { return _showComparison; }
    bool positiveMeansDeposit() const { return _positiveMeansDeposit; }
    const QString &resultFilter() const { return _resultFilter; }
    const std::optional<QString> &selectedStatementId() const { return _selectedStatementId; }
    const std::optional<QString> &selectedCashbookId() const { return _selectedCashbookId; }
    int narrowTab() const { return _narrowTab; }

    // The review.
    void _invalidate(bool cashbook = false);
    void _calculate();
    QCoro::Task<void> _compare();
    QCoro::Task<void> _editStatement(std::optional<ReconciliationEntry> entry = std::nullopt);
    void _confirmPair(const ReconciliationPair &pair);
    void undoConfirmation(const QString &statementId);
    void removeStatementRow(const QString &id);
    QCoro::Task<void> _reviewRows();
    void _selectPair(const ReconciliationPair &pair);
    void _goToPage(int page);
    QCoro::Task<void> _chooseDate(bool isStart);
    void _selectMonth(QDate month);
    void _selectCashbook(ReconciliationCashbookSelection selection);

    // The options menu.
    void switchSign();
    void switchTolerance();
    void removeStatement();

    // The layout's own fields.
    void setSplitRatio(double ratio);
    void setNarrowTab(int tab);
    void setShowPdf(bool show);
    void setShowComparison(bool show);
    void setResultFilter(const QString &filter);

    // The viewer: ready with the document's page count (false: closed or loading again), and
    // the page it shows.
    void viewerReady(bool ready, int pageCount = 0);
    void viewerPageChanged(int page);

    // The long operations.
    QCoro::Task<void> _importFile(bool attachData = false);
    QCoro::Task<void> _loadCashbook(bool compare = false);
    QCoro::Task<void> _exportReconciliation(ReconciliationReportFormat format);
    void _openReport(const QString &path);
    // The report model of the state's comparison with these settings; the comparison must exist.
    ReconciliationReportData _reportData(const ReconciliationReportSettings &settings) const;
    // A comparison and its status line ("2 matched; 1 statement row(s) unmatched; ..."): the
    // engine on the period's statement rows and every cashbook entry; cashbook-only counts the
    // period's entries only.
    struct Comparison {
        ReconciliationResult result;
        QString status;
    };
    static Comparison compareWithStatus(const std::vector<ReconciliationEntry> &periodStatement,
                                        const std::vector<ReconciliationEntry> &cashbook,
                                        const ReconciliationConfirmations &confirmed, int toleranceDays,
                                        QDate periodStart, QDate periodEnd, int skippedCashbookRows);
    // What writes the report's bytes (off the UI thread): ReconciliationReportWriter::write unless
    // a test puts another in.
    using ReportWriter =
        std::function<QByteArray(ReconciliationReportFormat, const ReconciliationReportData &, const pdf::FontSet &)>;
    void setReportWriter(ReportWriter writer) { m_writer = std::move(writer); }
    // "bank_reconciliation_trust_2026_03_20260405_143012_045.xlsx"
    static QString suggestedReportName(ReconciliationCashbookType type, QDate periodStart, const QDateTime &now,
                                       ReconciliationReportFormat format);

signals:
    void changed();
    // A message for the bar at the foot of the page (four seconds; a failure until closed).
    void message(const QString &text, bool failure);
    // A report was written: the message with the action "Open", which calls _openReport(path).
    void reportSaved(const QString &text, const QString &path);
    // The viewer is to show this page (within the document).
    void showPdfPage(int page);

private:
    QCoro::Task<void> importWork(bool attachData);
    QCoro::Task<void> loadWork(ReconciliationCashbookType type, bool compare);
    QCoro::Task<void> exportWork(ReconciliationReportFormat format, ReconciliationReportSettings settings);
    static QCoro::Task<std::optional<QString>> askPdfPassword(QPointer<BusinessBankReconciliationScreenState> self);
    void preparePdfRead(const QString &fileName, const QByteArray &bytes);
    void applyImport(ReconciliationImport import, bool isPdf, bool attachData);
    void afterReviewChange();
    void fail(const QString &status);
    void recalculateIfLoaded();

    QString m_userId;
    QString m_lawFirm;
    ReconciliationDialogs *m_dialogs;
    ui::BusyAction *m_busy;
    std::shared_ptr<PdfReadControl> m_pdfRead;
    bool m_viewerReady = false;
    ReportWriter m_writer;
    // Counts the changes a report records (every reset or run of the comparison, every set of
    // report figures); the count when the last report was written.
    quint64 m_revision = 0;
    std::optional<quint64> m_reportedRevision;

    QDate _periodStart;
    QDate _periodEnd;
    std::vector<ReconciliationEntry> _statementEntries;
    std::vector<ReconciliationEntry> _cashbookEntries;
    std::optional<ReconciliationResult> _result;
    ReconciliationConfirmations _confirmedPairs;
    QStringList _importNotes;
    ReconciliationCashbookSelection _cashbookSelection = ReconciliationCashbookSelection::automatic;
    ReconciliationStatementInfo _statementInfo;
    QList<QDate> _statementMonths;
    std::optional<QDate> _selectedMonth;
    std::optional<ReconciliationReportSettings> _reportSettings;
    std::optional<QString> _lastReportPath;
    QString _statementFileName;
    QString _pdfFileName;
    QString _pdfViewKey;
    std::optional<QString> _pdfPassword;
    std::optional<QByteArray> _pdfBytes;
    bool _readingPdf = false;
    int _pdfCurrentPage = 1;
    int _pdfPageCount = 0;
    std::optional<int> _pendingPdfPage;
    bool _cashbookLoaded = false;
    QString _status;
    int _skippedCashbookRows = 0;
    int _toleranceDays = 3;
    double _splitRatio = 0.52;
    bool _showPdf = true;
    bool _showComparison = false;
    bool _positiveMeansDeposit = true;
    QString _resultFilter = QStringLiteral("All");
    std::optional<QString> _selectedStatementId;
    std::optional<QString> _selectedCashbookId;
    int _narrowTab = 0;
};
