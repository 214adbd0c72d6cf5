#pragma once

// The cashbook screen shared by the trust and the business cashbook: a filter panel, an error
// card when the last load failed and a loading bar (the kit's state panel), the four summary
// figures and the cashbook table with its page bar; the app bar holds Save PDF and the receipt, cheque and fee screens.
// One page of 50 rows is held at a time; the period starts as the current month.

#include "cashbooks/services/cashbook_api.h"
#include "core/ui/user_page.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QWidget>
#include <optional>

class CashbookFilterPanel;
class CashbookSummary;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace ui {
class AppBar;
class BusyAction;
class ElidedLabel;
class RecordTable;
class StatePanel;
} // namespace ui

// What differs between the trust and the business cashbook screen.
struct CashbookScreenConfig {
    CashbookBook book;
    QString className;    // "TrustCashbookScreen"
    QString emptyText;    // "No Trust Cashbook data."
    QString receiptLabel; // "Trust Receipt"
    QString receiptPage;  // "TrustReceiptsScreen"
    QString chequeLabel;
    QString chequePage;

    static CashbookScreenConfig trust();
    static CashbookScreenConfig business();
};

class CashbookScreen : public QWidget, public UserPage {
    Q_OBJECT
public:
    static constexpr int kNarrowBelow = 700;
    static constexpr int kPageSize = 50;

    CashbookScreen(CashbookScreenConfig config, QString userId, QString lawFirm, QWidget *parent = nullptr);
    ~CashbookScreen() override;

    // userId(), firmNameGiven() and lawFirm() (the firm name for this screen and user id) come
    // from UserPage.
    const CashbookScreenConfig &config() const { return m_config; }

    // The state.
    const std::optional<CashbookReport> &report() const { return _report; }
    // The period and filters the held report was loaded with.
    const std::optional<CashbookQuery> &reportQuery() const { return _reportQuery; }
    bool isLoading() const;
    const std::optional<QString> &error() const { return _error; }
    qint64 page() const { return _page; }
    QDate startDate() const { return _startDate; }
    QDate endDate() const { return _endDate; }
    QString selectedBank() const { return _selectedBank; }
    QString selectedAccount() const { return _selectedAccount; }
    bool nilBalance() const { return _nilBalance; }
    bool pdfLandscape() const { return _pdfLandscape; }
    bool _isMobile() const;

    // The parts (tests, accessibility).
    ui::AppBar *appBar() const { return m_bar; }
    CashbookFilterPanel *filterPanel() const { return m_filters; }
    QWidget *errorCard() const;
    ui::ElidedLabel *errorLabel() const;
    QToolButton *refreshButton() const;
    QProgressBar *loadingBar() const;
    CashbookSummary *summary() const { return m_summary; }
    ui::RecordTable *table() const { return m_table; }
    QLabel *emptyLabel() const;
    // Save PDF in the layout showing (the labelled button or the icon button).
    QWidget *savePdfAction() const;
    QWidget *action(const QString &label) const; // the receipt, cheque or fee action showing

    // Loads one page (none: the page held) with the filters as they stand.
    QCoro::Task<void> _loadReport(std::optional<qint64> page = std::nullopt);
    void _applyFilters();
    QCoro::Task<void> _selectDate(bool isStart);
    void _showMoreMenu();
    void _showBanksList();
    void _showTransactionMenu(int row);
    void _showTransactionDetails(int row);
    QCoro::Task<void> _showEditTransaction(int row);
    QCoro::Task<void> _saveCashbookPdf();
    QCoro::Task<bool> _choosePdfOrientation();
    QCoro::Task<QByteArray> createPdf();

signals:
    // A load or an export started (true) or ended (false).
    void loadingChanged(bool loading);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildActions();
    void refresh();
    void applyWidth();
    void openPage(const QString &name);
    void leave();
    CashbookQuery currentQuery() const;
    QCoro::Task<void> load(qint64 page);
    QCoro::Task<void> exportPdf();

    CashbookScreenConfig m_config;

    // The state; the filters' amounts live in the panel's two fields.
    QDateTime _today;
    QDate _startDate;
    QDate _endDate;
    QString _selectedBank;
    QString _selectedAccount;
    bool _nilBalance = false;
    std::optional<CashbookReport> _report;
    std::optional<CashbookQuery> _reportQuery;
    // A load or a PDF export runs: one at a time; the page buttons, OK and Save PDF wait for it.
    ui::BusyAction *_loading;
    std::optional<QString> _error;
    qint64 _page = 1;
    bool _pdfLandscape = true;

    bool m_narrow = false;
    bool m_focused = false;
    bool m_stale = true; // the table and summary wait to be made from the report
    bool m_shownLoading = false;
    ui::AppBar *m_bar;
    QWidget *m_wideActions;
    QWidget *m_narrowActions;
    QPushButton *m_savePdf;
    QToolButton *m_savePdfIcon;
    CashbookFilterPanel *m_filters;
    ui::StatePanel *m_panel;
    CashbookSummary *m_summary;
    ui::RecordTable *m_table;
};
