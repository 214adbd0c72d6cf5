#pragma once

// The native services the host registers for the application, and their registration in the
// fixed order: file selection, secure storage, biometric authentication, PDF rendering,
// printing, sharing, URL launching; then the system's motion preference.

#include "services/biometric_unavailable.h"
#include "services/desktop_url_launching.h"
#include "services/dialog_file_selection.h"
#include "services/engine_pdf_rendering.h"
#include "services/folder_sharing.h"
#include "services/keychain_store.h"
#include "services/pdf_printing.h"
#include "services/system_motion_preference.h"

#include <memory>

class QWidget;

struct NativeServices {
    // Dialogs open over `window`; PDF pages are read by the PDF engine's module in the program's
    // data folder (loaded by the first page counted, rendered or printed) and printed through the
    // printing module there (loaded by the first print).
    explicit NativeServices(QWidget *window);

    std::shared_ptr<pdf::PdfEngineModule> pdfEngine;
    std::shared_ptr<printing::PrintSupportModule> printSupport;
    DialogFileSelection fileSelection;
    KeychainStore secureStorage;
    BiometricUnavailable biometric;
    EnginePdfRendering pdfRendering;
    PdfPrinting printing;
    FolderSharing sharing;
    DesktopUrlLaunching urlLaunching;
    SystemMotionPreference motion;
};

void RegisterNativePlugins(platform::ServiceRegistry &registry, NativeServices &services);
