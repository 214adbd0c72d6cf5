#pragma once

#include "core/ui/placeholder_page.h"

#include <optional>

// The statement of account. Stands in as a placeholder page until the screen itself is built.
class InvoiceScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    // A blank or missing account number starts from the user's remembered last account.
    InvoiceScreen(QString userId, QString lawFirm, std::optional<QString> accountNumber = std::nullopt,
                  QWidget *parent = nullptr);

    const std::optional<QString> &accountNumber() const { return m_accountNumber; }

private:
    std::optional<QString> m_accountNumber;
};
