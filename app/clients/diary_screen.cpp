#include "clients/diary_screen.h"

DiaryScreen::DiaryScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("DiaryScreen"), QStringLiteral("Diary"), std::move(userId),
                            std::move(lawFirm), {}, parent)
{
}
