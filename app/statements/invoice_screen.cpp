#include "statements/invoice_screen.h"

InvoiceScreen::InvoiceScreen(QString userId, QString lawFirm, std::optional<QString> accountNumber, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("InvoiceScreen"), QStringLiteral("Statement of Account"), std::move(userId),
                            std::move(lawFirm), accountLine(accountNumber), parent),
      m_accountNumber(std::move(accountNumber))
{
}
