#pragma once

// InvoiceScreen: the statement of account. The user finds an account by number or name (the
// account field, searching search_acc.php at once as they type), the screen loads its
// statement and shows the account's figures, every line with its running balance, the closing
// balance and the total interest. Description, quantity and fee are edited in place on the
// editable lines; a line's menu changes its description or date or deletes it; items are added
// and saved. The controller is InvoiceScreenState; this class composes the parts and draws it.
//
//   new InvoiceScreen(userId, firmName);                      // the remembered account, if any
//   new InvoiceScreen(userId, firmName, QStringLiteral("A12")); // that account, at once
//
// Wide at 1100 pixels or more (the action buttons), compact below (one menu button); the lines
// are a table at a body width of 650 or more (with the closing balance and total interest in a
// bar below it), cards below. Leaving asks first while the screen holds unsaved work
// (PreviousPageGuard: added items not saved, changes to the loaded lines).

#include "core/ui/user_page.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class AccountLoadingShimmer;
class AccountSearch;
class InvoiceAccountPanel;
class InvoiceActions;
class InvoiceLineCards;
class InvoiceLinesModel;
class InvoiceLinesTable;
class InvoiceTotalsBar;
class InvoiceScreenState;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
struct Client;

namespace ui {
class AccountField;
class AppBar;
} // namespace ui

class InvoiceScreen : public QWidget, public UserPage {
    Q_OBJECT
public:
    static constexpr int kWideActions = 1100;
    static constexpr int kWideBody = 650;
    static constexpr int kBodyMargin = 16;

    // A blank or missing account number starts from the user's remembered last account.
    InvoiceScreen(QString userId, QString lawFirm, std::optional<QString> accountNumber = std::nullopt,
                  QWidget *parent = nullptr);
    ~InvoiceScreen() override;

    const std::optional<QString> &accountNumber() const { return m_initialAccount; }
    InvoiceScreenState *state() const { return m_state; }
    InvoiceLinesModel *linesModel() const { return m_model; }

    bool _hasLoadedAccount() const;
    bool _canUseStatementActions() const;
    // Runs one statement action ("add", "save_items", "pdf", "word", "share_word", "excel")
    // while the actions may run; anything else does nothing.
    void _onStatementActionSelected(const QString &key);
    // The row menu of the line at that index (not for the capital and interest rows).
    void _showRowMenu(int index);
    QCoro::Task<void> _selectDescription(int index);
    QCoro::Task<void> _changeDate(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildBody(QVBoxLayout *root);
    void refreshState();
    void refreshLayout();
    // The width the body has for its lines.
    int bodyWidth() const;
    void followRemembered();
    void onChosen(const Client &client);
    QCoro::Task<void> _restoreRemembered();
    void loadAfterFirstFrame(const QString &account);
    int indexOfRow(qint64 id) const;
    // The documents ("pdf", "word", "share_word", "excel").
    void _exportStatement(const QString &key);

    std::optional<QString> m_initialAccount;
    InvoiceScreenState *m_state;
    AccountSearch *m_search;
    ui::AppBar *m_bar = nullptr;
    InvoiceActions *m_actions = nullptr;
    ui::AccountField *m_field = nullptr;
    InvoiceAccountPanel *m_panel = nullptr;
    QStackedWidget *m_body = nullptr;
    AccountLoadingShimmer *m_placeholder = nullptr;
    InvoiceLinesModel *m_model = nullptr;
    InvoiceLinesTable *m_table = nullptr;
    InvoiceTotalsBar *m_totals = nullptr;
    QWidget *m_tablePage = nullptr;
    QLabel *m_tableEmpty = nullptr;
    InvoiceLineCards *m_cards = nullptr;
    // The remembered account the field was last made for (opened without an account).
    QString m_fieldAccount;
    bool m_picked = false;
};
