/*
 * Opens the shared client form in new-client mode, starting from an empty Client record.
 */
#include "clients/new_client_screen.h"

NewClientScreen::NewClientScreen(QString userId, QString lawFirm, QWidget *parent)
    : ClientFormScreen(QStringLiteral("NewClientScreen"), std::move(userId), std::move(lawFirm), false, Client(),
                       parent)
{
}
