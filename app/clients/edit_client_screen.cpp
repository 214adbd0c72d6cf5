#include "clients/edit_client_screen.h"

EditClientScreen::EditClientScreen(QString userId, QString lawFirm, Client client, QWidget *parent)
    : UserScreenPlaceholder(
          QStringLiteral("EditClientScreen"), QStringLiteral("Edit Client"), std::move(userId), std::move(lawFirm),
          {{QStringLiteral("Account number"), client.acno}, {QStringLiteral("Client"), client.name}}, parent),
      m_client(std::move(client))
{
}
