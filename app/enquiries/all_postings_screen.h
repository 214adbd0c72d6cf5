#pragma once

// All postings: every posting of every client account over a period, loaded in one request and
// narrowed on the screen (a group or one type code, a search, a sort). A row opens its details,
// from which the posting is saved or printed as a PDF; its account opens the account enquiry.
// Opened from the global search ("All Postings", F11) and the accounting menu.
//
// The data and rules are AllPostingsState's; this class composes the parts and connects them.

#include "core/ui/user_page.h"
#include "enquiries/services/account_transaction.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class AllPostingsFilters;
class AllPostingsRows;
class AllPostingsState;

namespace ui {
class AppBar;
class StatePanel;
} // namespace ui

class AllPostingsScreen : public QWidget, public UserPage {
    Q_OBJECT
public:
    static constexpr int kNarrowBelow = 700;

    AllPostingsScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
    ~AllPostingsScreen() override;

    AllPostingsState *state() const { return m_state; }
    ui::AppBar *appBar() const { return m_bar; }
    AllPostingsFilters *filters() const { return m_filters; }
    AllPostingsRows *rows() const { return m_rows; }
    ui::StatePanel *panel() const { return m_panel; }
    bool _isMobile() const;

    void _load();
    QCoro::Task<void> _pickDates();
    void _showDetails(const AccountTransaction &row);
    void _openAccount(const AccountTransaction &row);
    QCoro::Task<void> _saveTransactionPdf(AccountTransaction row);
    QCoro::Task<void> _printTransaction(AccountTransaction row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> restoreLastAccount();
    QCoro::Task<void> exportPosting(AccountTransaction row, bool print);
    void _showTransactionMessage(const QString &text, bool isError);
    void refresh();

    AllPostingsState *m_state;
    ui::AppBar *m_bar;
    AllPostingsFilters *m_filters;
    ui::StatePanel *m_panel;
    AllPostingsRows *m_rows;
};
