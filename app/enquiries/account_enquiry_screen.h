#pragma once

// The account enquiry: one client account's postings over a period. The account field suggests
// client accounts as the user types; "Retrieve" (or Enter) takes a suggestion or loads the
// account typed; the account header and the transaction view (group or type code, search, sort,
// pages of 50, table or cards) show the report; a row opens its details; "Save PDF" and "Print"
// export the view. Opened by name from many screens, with an account or without one (then the
// user's last account is loaded).
//
// The data and rules are AccountEnquiryState's; this class composes the parts and connects them.

#include "core/clients/client.h"
#include "core/ui/user_page.h"
#include "enquiries/services/account_enquiry_pdf.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class AccountEnquiryFilters;
class AccountEnquiryHeader;
class AccountEnquiryState;
class AccountSearch;
class AccountTransactionView;
class QScrollArea;
struct AccountTransaction;

namespace ui {
class AppBar;
class StatePanel;
} // namespace ui

class AccountEnquiryScreen : public QWidget, public UserPage {
    Q_OBJECT
public:
    static constexpr int kNarrowBelow = 700;
    static constexpr int kWideHeaderFrom = 950;

    // A blank or missing account number starts from the user's remembered last account.
    AccountEnquiryScreen(QString userId, QString lawFirm, std::optional<QString> accountNumber = std::nullopt,
                         QWidget *parent = nullptr);
    ~AccountEnquiryScreen() override;

    const std::optional<QString> &accountNumber() const { return m_accountNumber; }

    AccountEnquiryState *state() const { return m_state; }
    AccountSearch *accountSearch() const { return m_search; }
    ui::AppBar *appBar() const { return m_bar; }
    AccountEnquiryFilters *filters() const { return m_filters; }
    AccountEnquiryHeader *header() const { return m_header; }
    AccountTransactionView *view() const { return m_view; }
    ui::StatePanel *panel() const { return m_panel; }
    bool _isMobile() const;
    bool suggestionsShown() const { return m_suggestionsShown; }

    void _submitAccountQuery();
    QCoro::Task<void> _selectStartDate();
    QCoro::Task<void> _selectEndDate();
    void _showTransactionDetails(const AccountTransaction &row);
    void _clearTransactionFilters();
    QCoro::Task<void> _exportPdf(account_enquiry_pdf::Action action);
    QCoro::Task<std::optional<bool>> _choosePdfOrientation();
    QCoro::Task<void> _exportTransactionDetail(AccountTransaction row, bool print);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _onAccountQueryChanged(const QString &text);
    void _selectAccount(const Client &client);
    void _loadAccount();
    void _showMessage(const QString &text, bool isError);
    QCoro::Task<void> submit();
    QCoro::Task<void> restoreLastAccount();
    void _openEnquiry(const QString &account);
    void refresh();
    void refreshSuggestions();

    std::optional<QString> m_accountNumber;
    AccountEnquiryState *m_state;
    AccountSearch *m_search;
    ui::AppBar *m_bar;
    QScrollArea *m_scroll;
    AccountEnquiryFilters *m_filters;
    AccountEnquiryHeader *m_header;
    ui::StatePanel *m_panel;
    AccountTransactionView *m_view;
    bool m_suggestionsShown = false;
    bool m_submitting = false;
    bool m_shown = false;
};
