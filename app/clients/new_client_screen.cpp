#include "clients/new_client_screen.h"

NewClientScreen::NewClientScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("NewClientScreen"), QStringLiteral("New Client"), std::move(userId),
                            std::move(lawFirm), {}, parent)
{
}
