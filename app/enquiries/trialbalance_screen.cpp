#include "enquiries/trialbalance_screen.h"

TrialbalanceScreen::TrialbalanceScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("TrialbalanceScreen"), QStringLiteral("Trial Balance"), std::move(userId),
                            std::move(lawFirm), {}, parent)
{
}
