#pragma once

#include "clients/client_form_screen.h"

// The edit client form: every field of the client, the account number included, and the
// "Active" and "Debtors" switches. Opening it notes the client's account as the user's last.
class EditClientScreen : public ClientFormScreen {
    Q_OBJECT
public:
    EditClientScreen(QString userId, QString lawFirm, Client client, QWidget *parent = nullptr);

    const Client &client() const { return m_client; }

private:
    Client m_client;
};
