#include "enquiries/account_enquiry_screen.h"

AccountEnquiryScreen::AccountEnquiryScreen(QString userId, QString lawFirm, std::optional<QString> accountNumber,
                                           QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("AccountEnquiryScreen"), QStringLiteral("Account Enquiry"),
                            std::move(userId), std::move(lawFirm), accountLine(accountNumber), parent),
      m_accountNumber(std::move(accountNumber))
{
}
