#pragma once

#include "clients/client_form_screen.h"

// The new client form: the account kind (Z account or a P account with its file category),
// seventeen fields and "Active"; the server gives the new client its file number.
class NewClientScreen : public ClientFormScreen {
    Q_OBJECT
public:
    NewClientScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};
