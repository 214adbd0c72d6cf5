#pragma once

// The main window: a TopLevelWindow whose content is the application's root view. Creating it
// loads the application, registers the native services, embeds the root view and shows the
// window once the view has drawn its first frame; the window icon follows that frame.

#include "app_engine.h"
#include "top_level_window.h"

#include <memory>

struct NativeServices;

class HostWindow : public TopLevelWindow {
    Q_OBJECT
public:
    explicit HostWindow(EngineProject project);
    ~HostWindow() override;

protected:
    bool CreateContent() override;
    void ReleaseContent() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drawFirstFrame();
    // Once the first frame is on screen: reports it (KESTOVA_REPORT_FIRST_FRAME=1) and sets the
    // window icon.
    void afterFirstFrame();

    EngineProject m_project;
    std::unique_ptr<NativeServices> m_services;
    platform::ServiceRegistry m_registry;
    std::unique_ptr<AppEngine> m_viewController;
    bool m_reportFirstFrame = false;
};
