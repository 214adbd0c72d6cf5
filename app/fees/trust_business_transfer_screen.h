#pragma once

// The fee transfer: the trust fees of one day that have not yet been moved to the business
// ledger, with their count and total; each is transferred on its own after the user confirms.
// The day is today when the screen opens and can be changed with the date picker.

#include "core/ui/user_page.h"
#include "fees/services/trust_business_transfer_api.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QWidget>

class TrustBusinessTransferScreenState;

class TrustBusinessTransferScreen : public QWidget, public UserPage {
    Q_OBJECT
public:
    TrustBusinessTransferScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
    ~TrustBusinessTransferScreen() override;

    // Tests and accessibility: the fees listed, the day chosen and the view showing
    // ("loading", "error", "empty" or "list").
    QList<TrustFee> fees() const;
    QDate selectedDate() const;
    QString currentView() const;
    bool isLoading() const;
    std::optional<qint64> transferringId() const;

    // "yyyyMMdd" for requests and "dd/MM/yyyy" for what is shown.
    static QString _apiDate(const QDate &date);
    static QString _displayDate(const QDate &date);
    // The failure text with a leading "Exception: " removed.
    static QString _cleanError(const QString &error);

private:
    friend class TrustBusinessTransferScreenState;
    QCoro::Task<void> _loadFees();
    QCoro::Task<void> _selectDate();
    QCoro::Task<void> _confirmTransfer(TrustFee fee);
    QCoro::Task<void> _transferFee(TrustFee fee);
    void _open(const QString &page);

    TrustBusinessTransferScreenState *d;
};
