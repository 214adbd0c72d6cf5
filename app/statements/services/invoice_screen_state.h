#pragma once

// InvoiceScreenState: the statement of account's controller, without widgets. It holds what the
// statement screen shows and edits (the loaded statement, its rows, the quantities, the line
// keys, the loading and saving flags) and every rule that changes them: loading an account,
// editing, redating, deleting and moving rows, adding manual items and saving them. The screen
// draws from its state, calls its operations, and shows what it asks for:
//
//   auto *state = new InvoiceScreenState(userId, this);
//   connect(state, &InvoiceScreenState::message, this, [this](const QString &text, int ms) {
//       ui::showMessage(this, text, ms);
//   });
//   connect(state, &InvoiceScreenState::stateChanged, this, &InvoiceScreen::refreshState);
//   connect(state, &InvoiceScreenState::rowsReset, this, &InvoiceScreen::rebuildLines);
//   connect(state, &InvoiceScreenState::rowChanged, this, &InvoiceScreen::refreshLine);
//   ui::launch(state->loadAccount(account));
//
// Signals: stateChanged when the statement, the account number or the loading or saving flag
// changed; rowsReset when a load replaced every row; rowChanged, rowInserted, rowRemoved and
// rowMoved for one row (each is one update: redraw once); message(text, durationMs) for the
// message bar. Its texts: "Please enter an account number.", "Unable to load account: " + the
// failure's text, the refusals of deleting the capital, interest and commission rows and of
// moving an interest row, "Invalid date. Use YYYY-MM-DD.", "Please load an account first.",
// "There are no added items to save.", "Please enter a description for every added item.", the
// note on dates that need a look after a load, the server's save message or "<n> item(s) saved successfully.", and
// "Could not save items: " + the failure's text for 8 seconds (4 seconds for the others).
//
// Rows are StatementTransaction records (statement_rows.h builds them on every load; a load
// rebuilds every row, dropping edits and added items, while quantities stay for the ids that
// come back). A row's unit amount is statement_rows::unitFee, its line total that times
// quantity(id) rounded to cents (statement_rows::lineTotal); grandBalance() is the closing
// balance, and an added item is sent at its line total. Interest and commission are not worked
// out again after an edit. Only the latest load counts: a reply to a load that was overtaken,
// or that arrives after the state is gone, changes nothing.
//
// Protected rows: the first row and CAPITAL rows, and INTEREST rows, are never edited (no row
// menu, no edit, no delete); COMMISSION rows can be edited but not deleted; an item once saved
// is never edited (it may be deleted from the screen).

#include "statements/services/statement_records.h"
#include "statements/services/statement_rows.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <optional>

class InvoiceScreenState : public QObject {
    Q_OBJECT
public:
    // A load that has not answered within this time fails as timed out (tests shorten it). The
    // request runs on and its reply is ignored.
    static std::chrono::milliseconds loadTimeLimit;

    explicit InvoiceScreenState(QString userId, QObject *parent = nullptr);

    // ---- What the screen shows ----
    const QString &userId() const { return m_userId; }
    // The last statement loaded; none until a load succeeds.
    const std::optional<AccountTransactionsResponse> &statement() const { return m_statement; }
    const QList<StatementTransaction> &rows() const { return m_rows; }
    const statement_rows::Quantities &quantities() const { return m_quantities; }
    // The row's quantity (1 when none was given).
    double quantity(qint64 rowId) const { return statement_rows::quantityOf(m_quantities, rowId); }
    const QHash<qint64, QString> &rowKeys() const { return m_rowKeys; }
    // The key of the row's line: the stored one, else a new "invoice-row-<id>-<microseconds>-<count>",
    // stored from then on. A line keeps its key across redraws and moves.
    QString rowKey(qint64 rowId);
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    // Loads started so far.
    qint64 loadSerial() const { return m_loadSerial; }
    // The loaded statement's account number (the server's); before a load, what setAccountNumber gave.
    const QString &accountNumber() const { return m_accountNumber; }
    // The account the screen is about to load when it opens.
    void setAccountNumber(QString accountNumber);
    double totalCredits() const { return m_totalCredits; }
    // The closing balance: the sum of the line totals (each row's amount times its quantity,
    // rounded half away from zero to cents).
    double grandBalance() const;
    Money closingBalance() const;
    // A statement with an account number is shown and no load runs.
    bool hasLoadedAccount() const;
    // hasLoadedAccount and no save runs: the statement's actions (add, save, documents) may run.
    bool canUseStatementActions() const;
    // The row has a menu: not the first row, not CAPITAL, not INTEREST.
    bool hasRowMenu(int index) const;
    // The row takes edits (updateRow, changeLine, changeDate): it has a menu and is no item
    // already saved (the save protocol adds items, it changes none).
    bool isRowEditable(int index) const;
    // An ITEM row that a save has sent: shown read-only from then on.
    bool isSavedItem(qint64 rowId) const { return m_savedItemIds.contains(rowId); }
    // The screen holds work a leave would lose: an added item not saved yet, or a change to the
    // loaded rows (an edit, a quantity, a date, a deletion or a move) since the last load.
    bool hasUnsavedWork() const;
    // Rows whose dates need a person's look: a date over a hundred years from now, or a period
    // between two rows that long (no interest was charged for it). Set by each load.
    bool needsDateReview(qint64 rowId) const { return m_datesToReview.contains(rowId); }

    // ---- Operations ----
    // Loads the account's statement (at most loadTimeLimit) and builds its rows; remembers the
    // account as the user's last one. A blank number only shows "Please enter an account number.".
    QCoro::Task<void> loadAccount(QString accountNumber);
    // Rewrites an editable row: the date and description when given, and its amount, the fee when
    // given, else its net amount, moved into the business columns (a trust credit of 100 becomes a
    // business credit of 100). Reference becomes "1" and judgementcost "0".
    void updateRow(int index, std::optional<QString> date = std::nullopt,
                   std::optional<QString> description = std::nullopt, std::optional<double> fee = std::nullopt);
    // An edit from a row's line: the quantity (above 0) is kept for the row's id, and the row is
    // rewritten with the description and, only when the fee text itself was edited, the fee.
    void changeLine(int index, QString description, std::optional<double> fee, double quantity);
    // A date typed for an editable row: blank changes nothing; yyyyMMdd or an ISO date (with "-"
    // or "/") is stored as yyyyMMdd; anything else shows "Invalid date. Use YYYY-MM-DD.".
    void changeDate(int index, QString text);
    // Deletes a row, refusing the capital, interest and commission rows with their messages.
    void deleteItem(int index);
    // Appends an empty ITEM row dated today (nothing before a statement is loaded).
    void addItem();
    // Sends the ITEM rows not yet saved to save_invoice_items.php, once at a time.
    QCoro::Task<void> saveAddedItems();
    // Moves a row from oldIndex to the place before newIndex (counted before the row is taken
    // out); the first row and CAPITAL rows stay, INTEREST rows are refused.
    void reorderRows(int oldIndex, int newIndex);
    // Drops the line keys of ids no longer among the rows.
    void cleanRowKeys();

signals:
    void stateChanged();
    void rowsReset();
    void rowChanged(int index);
    void rowInserted(int index);
    void rowRemoved(int index);
    void rowMoved(int from, int to);
    void message(const QString &text, int durationMs);

private:
    bool editRow(int index, const std::optional<QString> &date, const std::optional<QString> &description,
                 std::optional<double> fee);
    bool idInUse(qint64 id) const;
    // A change to the row at index: a loaded row's counts as unsaved work.
    void noteChanged(int index);

    QString m_userId;
    std::optional<AccountTransactionsResponse> m_statement;
    QList<StatementTransaction> m_rows;
    statement_rows::Quantities m_quantities;
    QHash<qint64, QString> m_rowKeys;
    // ITEM rows a save has already sent: a second save sends only the others.
    QSet<qint64> m_savedItemIds;
    QSet<qint64> m_datesToReview;
    // A loaded row (not an added item) was changed, deleted or moved since the last load.
    bool m_rowsChanged = false;
    bool m_saving = false;
    bool m_loading = false;
    qint64 m_loadSerial = 0;
    QString m_accountNumber;
    double m_totalCredits = 0;
};
