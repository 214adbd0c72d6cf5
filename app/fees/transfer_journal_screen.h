#pragma once

#include "core/ui/placeholder_page.h"

// The transfer journal. Stands in as a placeholder page until the screen itself is built.
class TransferJournalScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    TransferJournalScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};
