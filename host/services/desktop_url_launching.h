#pragma once

#include "core/platform/services.h"

#include <functional>

// Opens web and mail addresses and existing local files in their default programs through the
// desktop (QDesktopServices: ShellExecute on Windows, the desktop's opener elsewhere), never
// through a command interpreter. Other schemes are refused: a custom protocol handler could
// run anything.
class DesktopUrlLaunching final : public platform::UrlLaunching {
public:
    using Opener = std::function<bool(const QUrl &)>;
    explicit DesktopUrlLaunching(Opener open = {});

    bool openUrl(QUrl url) override;

    // Whether the address may be opened: http and https with a host, mailto, or a file on this
    // machine (not a network share) that exists.
    static bool isAllowed(const QUrl &url);

private:
    Opener m_open;
};
