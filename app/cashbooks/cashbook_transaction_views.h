#pragma once

// Looking at one cashbook row: the transaction menu (a sheet with "View Transaction" and
// "Close"), the read-only "Transaction Details" dialog, and the edit view, which shows the row's
// values in fields but saves nothing: whatever is typed there is dropped when it closes.

#include "cashbooks/services/cashbook_records.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class OverlayDialog;
}

namespace cashbook_views {

// The menu sheet of a row; "View Transaction" closes it and opens the details.
void showTransactionMenu(QWidget *anchor, const CashbookTransaction &row);
// The details dialog: nine label-value lines and "Close"; a click outside closes it too.
ui::OverlayDialog *showTransactionDetails(QWidget *anchor, const CashbookTransaction &row);
// The edit view; resumes when it has closed (Cancel or Escape; a click outside does not close it).
QCoro::Task<void> showEditTransaction(QWidget *anchor, CashbookTransaction row);

} // namespace cashbook_views

// The edit view's content: "Transaction ID: ", the date box and the time, account, description,
// reference, bank, payment and deposit fields, and the current balance.
class CashbookEditView : public QWidget {
    Q_OBJECT
public:
    explicit CashbookEditView(const CashbookTransaction &row, QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    QPushButton *dateBox() const { return m_dateBox; }
    QLineEdit *field(const QString &name) const;
    QPlainTextEdit *descriptionField() const { return m_description; }
    QString dateText() const;

    // Opens the date picker (1 January 2000 to 1 January 2100) at the view's date.
    QCoro::Task<void> pickDate();

private:
    void showDate();

    QDate m_date;
    QPushButton *m_dateBox;
    QLabel *m_dateLabel;
    QPlainTextEdit *m_description;
    bool m_picking = false;
};
