#pragma once

#include <QString>
#include <functional>

class QWidget;

// Makes the screen a card or tile opens, with the user id and the firm name.
using ScreenFactory = std::function<QWidget *(const QString &userId, const QString &lawFirm)>;

template<typename Screen>
ScreenFactory screenFactory()
{
    return [](const QString &userId, const QString &lawFirm) -> QWidget * { return new Screen(userId, lawFirm); };
}

// A screen opened with one more value after the user id and the firm name.
template<typename Screen, typename Extra>
ScreenFactory screenFactory(Extra extra)
{
    return [extra](const QString &userId, const QString &lawFirm) -> QWidget * {
        return new Screen(userId, lawFirm, extra);
    };
}
