#include "enquiries/balances_enquiry_screen.h"

namespace {
QString titleFor(const QString &accountType)
{
    return accountType == QLatin1String("trust") ? QStringLiteral("Trust Balances")
                                                 : QStringLiteral("Business Balances");
}
} // namespace

BalancesEnquiryScreen::BalancesEnquiryScreen(QString userId, QString lawFirm, QString accountType, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("BalancesEnquiryScreen"), titleFor(accountType), std::move(userId),
                            std::move(lawFirm), {{QStringLiteral("Account type"), accountType}}, parent),
      m_accountType(std::move(accountType))
{
}
