#include "enquiries/all_postings_screen.h"

AllPostingsScreen::AllPostingsScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("AllPostingsScreen"), QStringLiteral("All Postings"), std::move(userId),
                            std::move(lawFirm), {}, parent)
{
}
