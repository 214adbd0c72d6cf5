#pragma once

#include "core/platform/services.h"

#include <functional>

// This desktop has no share sheet. Sharing a file opens the folder that holds it in the file
// manager, so the user can attach it to a message or copy it where it should go.
class FolderSharing final : public platform::Sharing {
public:
    using Opener = std::function<bool(const QUrl &)>;
    // `open` shows a local folder; the desktop's file manager by default.
    explicit FolderSharing(Opener open = {});

    // True when the file exists and its folder was opened.
    QCoro::Task<bool> shareFile(QString path, QString mimeType, QString subject) override;

private:
    Opener m_open;
};
