#pragma once

// The trial balance's two panels over its accounts, made from the report on show: the report
// summary (TYPE, EDATE, ACCOUNTS, TRANSACTIONS, the document actions and the grand total) and
// the TRIAL BALANCE panel with the server's seven summary lines (the last in bold, a balance
// below 0 in red). The figures are the server's; nothing is added up here.
//
//   auto *summary = new TrialBalanceSummary(this);
//   summary->show(state.loaded());
//   summary->setNarrow(width() < 700);

#include "enquiries/services/balances_listing.h"

#include <QFrame>
#include <QString>
#include <memory>

class BalancesDocumentBar;
class QGridLayout;
class QLabel;

namespace ui {
class RecordTable;
}

class TrialBalanceSummary : public QWidget {
    Q_OBJECT
public:
    explicit TrialBalanceSummary(QWidget *parent = nullptr);

    // The report on show; its TYPE is the account type it was loaded with, whatever the type
    // buttons show since.
    void show(std::shared_ptr<const LoadedBalances> loaded);
    void setNarrow(bool narrow);

    BalancesDocumentBar *documentBar() const { return m_documents; }
    ui::RecordTable *trialBalanceTable() const { return m_lines; }
    // The four values as shown ("TYPE", "EDATE", "ACCOUNTS", "TRANSACTIONS"), and the grand total.
    QStringList values() const;
    QString grandTotalText() const;
    // Wide, the summary's cards and the document actions share one row when the summary is this
    // wide; narrower, the document actions take a row of their own below the cards.
    int oneRowWidth() const;
    bool isOneRow() const { return m_oneRow; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    int cardsWidth() const;

    bool m_narrow = false;
    bool m_oneRow = true;
    QGridLayout *m_grid;
    QFrame *m_general;
    QLabel *m_heading;
    QList<QFrame *> m_items; // TYPE, EDATE, ACCOUNTS, TRANSACTIONS
    QList<QLabel *> m_values;
    QFrame *m_total;
    QLabel *m_totalCaption;
    QLabel *m_totalValue;
    BalancesDocumentBar *m_documents;
    QLabel *m_trialEdate;
    ui::RecordTable *m_lines;
    std::shared_ptr<const LoadedBalances> m_loaded;
};
