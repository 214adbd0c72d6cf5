#pragma once

// InvoiceLinesModel: the statement's lines as a table model over the statement controller
// (InvoiceScreenState): one row per statement row, then the "CLOSING BALANCE" and "TOTAL
// INTEREST" rows. Each line keeps its typed texts (InvoiceLine) under the row's line key, so
// redraws, reloads that bring the id back, and rows added or removed above keep them. An edit
// (setData on Description, Quantity or Fee, or editLine) is handed to the controller at once;
// the running balances and both totals follow without rebuilding any line.
//
//   auto *model = new InvoiceLinesModel(state, this);
//   table->setModel(model);
//   model->editLine(3, InvoiceLinesModel::Fee, QStringLiteral("120"));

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
    enum Kind { Line, ClosingBalance, TotalInterest };
    enum Roles { KindRole = Qt::UserRole + 1, NegativeRole, ReadOnlyRole, HasMenuRole };

    explicit InvoiceLinesModel(InvoiceScreenState *state, QObject *parent = nullptr);

    InvoiceScreenState *state() const { return m_state; }
    // Statement rows (the totals rows follow them when there are any).
    int lineCount() const { return int(m_keys.size()); }
    const InvoiceLine &line(int row) const;
    double runningBalance(int row) const { return m_running.value(row); }
    // The line shows its fields disabled and hands nothing over (capital, interest, commission).
    bool isReadOnly(int row) const;
    // The row menu is offered.
    bool hasMenu(int row) const;
    // An edit of a line's text, as typed in its field.
    void editLine(int row, Column column, const QString &text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // One line's texts or figures changed (the running balances below it too).
    void lineChanged(int row);
    // Lines were added, removed, moved or replaced.
    void linesReset();

private:
    void rebuild();
    void onRowChanged(int row);
    void recompute();
    void emitFrom(int row);
    QVariant lineData(int row, int column, int role) const;
    QVariant totalsData(Kind kind, int column, int role) const;

    InvoiceScreenState *m_state;
    QList<QString> m_keys;               // the line key of each row
    QHash<QString, InvoiceLine> m_lines; // by line key
    QList<double> m_running;
    double m_closing = 0;
    double m_interest = 0;
    QString m_handing; // the key of the line whose edit the controller is taking
};
