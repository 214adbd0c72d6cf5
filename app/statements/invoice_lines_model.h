#pragma once

// InvoiceLinesModel: the statement's lines as a table model over the statement controller
// (InvoiceScreenState): one row per statement row, with the closing balance and the total
// interest beside them (closingBalance(), totalInterest(); the table shows them in a bar of
// their own below its lines, the narrow cards not at all). Each line keeps its typed texts
// (InvoiceLine) under the row's line key, so redraws, reloads that bring the id back, and rows
// added or removed above keep them. An edit (setData on Description, Quantity or Fee, or
// editLine) is handed to the controller at once; the running balances and both totals follow
// without rebuilding any line. Rows added, removed or moved are announced as such (never as a
// reset), so a view keeps its other lines as they are.
//
//   auto *model = new InvoiceLinesModel(state, this);
//   table->setModel(model);
//   model->editLine(3, InvoiceLinesModel::Fee, QStringLiteral("120"));

#include "core/util/money.h"
#include "statements/services/invoice_lines.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

class InvoiceScreenState;

class InvoiceLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Item, Date, Description, Quantity, Fee, LineTotal, Balance, Menu, ColumnCount };
    enum Roles { NegativeRole = Qt::UserRole + 1, ReadOnlyRole, HasMenuRole, DateReviewRole };

    explicit InvoiceLinesModel(InvoiceScreenState *state, QObject *parent = nullptr);

    InvoiceScreenState *state() const { return m_state; }
    // Statement rows.
    int lineCount() const { return int(m_keys.size()); }
    const InvoiceLine &line(int row) const;
    Money runningBalance(int row) const { return m_running.value(row); }
    Money closingBalance() const { return m_closing; }
    Money totalInterest() const { return m_interest; }
    // The line shows its fields read-only and hands nothing over (capital, interest, commission,
    // and an item already saved).
    bool isReadOnly(int row) const;
    // The row menu is offered.
    bool hasMenu(int row) const;
    // Why the line's fields take no edit: "A saved item cannot be changed here." for a saved
    // item, "Calculated automatically: it cannot be changed here." for the capital, interest and
    // commission lines; empty for an editable line.
    QString readOnlyReason(int row) const;
    // The line's date needs a look (statement_rows: no interest was charged over it); the text
    // says why, empty when it does not.
    QString dateReview(int row) const;
    // An edit of a line's text, as typed in its field.
    void editLine(int row, Column column, const QString &text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // One line's texts or figures changed (the running balances below it, and the totals, too).
    void lineChanged(int row);
    // Every line was replaced (a load).
    void linesReset();
    // Lines were added, removed or replaced: the count may differ.
    void lineCountChanged();
    // The closing balance or the total interest may have changed.
    void totalsChanged();

private:
    void rebuild();
    void onRowInserted(int row);
    void onRowRemoved(int row);
    void onRowMoved(int from, int to);
    void onRowChanged(int row);
    void recompute();
    void emitFrom(int row);
    QVariant lineData(int row, int column, int role) const;

    InvoiceScreenState *m_state;
    QList<QString> m_keys;               // the line key of each row
    QHash<QString, InvoiceLine> m_lines; // by line key
    QList<Money> m_running;              // the sum of the line totals up to each line
    Money m_closing;
    Money m_interest;
    QString m_handing; // the key of the line whose edit the controller is taking
};
