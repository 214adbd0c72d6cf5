#pragma once

#include "core/ui/placeholder_page.h"

// The business-to-trust journal. Stands in as a placeholder page until the screen itself is built.
class BusinessTrustTransferScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    BusinessTrustTransferScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};
