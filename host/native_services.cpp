/*
 * Builds the host's native services over one window and hands each to a service registry under its
 * platform interface. One PDF engine module is shared by PDF rendering and printing; the printing
 * module goes to printing alone.
 */
#include "native_services.h"

#include "data_folder.h"

// The two module pointers come first in the struct, so they are set before pdfRendering and
// printing take copies; members left out of this list are default-initialized.
NativeServices::NativeServices(QWidget *window)
    : pdfEngine(std::make_shared<pdf::PdfEngineModule>(dataModuleFile(QString::fromLatin1(pdf::kPdfEngineModule)))),
      printSupport(std::make_shared<printing::PrintSupportModule>(
          dataModuleFile(QString::fromLatin1(printing::kPrintSupportModule)))),
      fileSelection(window), pdfRendering(pdfEngine), printing(window, pdfEngine, printSupport)
{
}

void RegisterNativePlugins(platform::ServiceRegistry &registry, NativeServices &services)
{
    // Each cast picks the interface the registry files the service under.
    registry.add(static_cast<platform::FileSelection *>(&services.fileSelection));
    registry.add(static_cast<platform::SecureStore *>(&services.secureStorage));
    registry.add(static_cast<platform::BiometricAuthentication *>(&services.biometric));
    registry.add(static_cast<platform::PdfRendering *>(&services.pdfRendering));
    registry.add(static_cast<platform::Printing *>(&services.printing));
    registry.add(static_cast<platform::Sharing *>(&services.sharing));
    registry.add(static_cast<platform::UrlLaunching *>(&services.urlLaunching));
    registry.add(static_cast<platform::MotionPreference *>(&services.motion));
}
