#pragma once

#include "core/ui/placeholder_page.h"

// The balances enquiry; "trust" shows the trust balances, any other type the business balances. Stands in as a
// placeholder page until the screen itself is built.
class BalancesEnquiryScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    BalancesEnquiryScreen(QString userId, QString lawFirm, QString accountType, QWidget *parent = nullptr);

    const QString &accountType() const { return m_accountType; }

private:
    QString m_accountType;
};
