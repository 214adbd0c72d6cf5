#pragma once

#include "core/ui/page_registry.h"

#include <QString>

// A factory for a screen of the core itself (subsystem screens open through pages::factory).
template <typename Screen> ScreenFactory screenFactory()
{
    return [](const QString &userId, const QString &lawFirm) -> QWidget * { return new Screen(userId, lawFirm); };
}

// A screen opened with one more value after the user id and the firm name.
template <typename Screen, typename Extra> ScreenFactory screenFactory(Extra extra)
{
    return [extra](const QString &userId, const QString &lawFirm) -> QWidget * {
        return new Screen(userId, lawFirm, extra);
    };
}
