#include "enquiries/ledger_accounts_screen.h"

LedgerAccountsScreen::LedgerAccountsScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("LedgerAccountsScreen"), QStringLiteral("Ledger Accounts"),
                            std::move(userId), std::move(lawFirm), {}, parent)
{
}
