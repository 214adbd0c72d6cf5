#pragma once

// What a piece of work tells the user when it ends: a text for the message bar, how long it
// stays, and whether it is a failure (which stays until closed). Services give it; screens show
// it (ui::showNotice, core/ui/message_bar.h).
//
//   const std::optional<Notice> notice = co_await client_register_pdf::shareRegister(list, firm);
//   if (self && notice)
//       ui::showNotice(this, *notice, ui::MessageTone::Info);

#include <QString>

struct Notice {
    QString text;
    int durationMs = 4000;
    bool failure = false;
};
