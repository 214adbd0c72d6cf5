#pragma once

// The trial balance: the business, trust or all balances of an account range at a date, with a
// bank choice, "OK" / "APPLY", "Clear" and "More" in the filter panel, the report summary with
// the document actions (PDF, orientation, PRINT, EXCEL, TEXT) and the seven-line TRIAL BALANCE
// panel over the accounts. Rows open the account enquiry.

#include "enquiries/balances_listing_screen.h"

#include <QCoro/QCoroTask>
#include <QStringList>

class QComboBox;
class QPushButton;
class QToolButton;
class TrialBalanceSummary;

class TrialbalanceScreen : public BalancesListingScreen {
    Q_OBJECT
public:
    TrialbalanceScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);

    // The Bank field's choices, in order.
    static const QStringList &bankCodes();
    const QString &bankChoice() const { return m_bank; }

    TrialBalanceSummary *summary() const { return m_summary; }
    QComboBox *bankField() const { return m_bankField; }
    QPushButton *primaryButton() const { return m_primary; }
    QToolButton *clearButton() const { return m_clear; }
    QToolButton *moreButton() const { return m_more; }

    void _showMoreOptions();
    void _showExcelMessage();
    // The text report in a dialog; nothing without a report.
    QCoro::Task<void> _showTextReport();

protected:
    void applyWidth() override;
    void refresh() override;

private:
    QString m_bank;
    QComboBox *m_bankField;
    QPushButton *m_primary;
    QToolButton *m_clear;
    QToolButton *m_more;
    TrialBalanceSummary *m_summary;
};
