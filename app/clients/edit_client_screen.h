#pragma once

#include "core/clients/client.h"
#include "core/ui/placeholder_page.h"

// The edit client form. Stands in as a placeholder page until the screen itself is built.
class EditClientScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    EditClientScreen(QString userId, QString lawFirm, Client client, QWidget *parent = nullptr);

    const Client &client() const { return m_client; }

private:
    Client m_client;
};
