#pragma once

// The native services the host registers for the application, and their registration in the
// fixed order: file selection, secure storage, biometric authentication, PDF rendering,
// printing, sharing, URL launching; then the system's motion preference.

#include "services/biometric_unavailable.h"
#include "services/desktop_url_launching.h"
#include "services/dialog_file_selection.h"
#include "services/folder_sharing.h"
#include "services/keychain_store.h"
#include "services/pdf_printing.h"
#include "services/poppler_pdf_rendering.h"
#include "services/system_motion_preference.h"

class QWidget;

struct NativeServices {
    // Dialogs open over `window`.
    explicit NativeServices(QWidget *window);

    DialogFileSelection fileSelection;
    KeychainStore secureStorage;
    BiometricUnavailable biometric;
    PopplerPdfRendering pdfRendering;
    PdfPrinting printing;
    FolderSharing sharing;
    DesktopUrlLaunching urlLaunching;
    SystemMotionPreference motion;
};

void RegisterNativePlugins(platform::ServiceRegistry &registry, NativeServices &services);
