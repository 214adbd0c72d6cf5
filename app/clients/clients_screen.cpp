#include "clients/clients_screen.h"

ClientsScreen::ClientsScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("ClientsScreen"), QStringLiteral("Clients"), std::move(userId),
                            std::move(lawFirm), {}, parent)
{
}
