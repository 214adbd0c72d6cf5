/*
 * Opens the shared client form in edit mode for the given client and keeps that client for
 * client().
 */
#include "clients/edit_client_screen.h"

EditClientScreen::EditClientScreen(QString userId, QString lawFirm, Client client, QWidget *parent)
    : ClientFormScreen(QStringLiteral("EditClientScreen"), std::move(userId), std::move(lawFirm), true, client, parent),
      m_client(std::move(client))
{
}
