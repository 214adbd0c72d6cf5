#pragma once

// The printing module (print_support.h) at a given path, loaded on the first call of
// printSupport() and kept loaded until the process ends. Header only, like the PDF engine's
// loader (core/pdf/pdf_engine_module.h).
//
//   printing::PrintSupportModule module(path);
//   QString error;
//   if (const printing::PrintSupport *support = module.printSupport(&error))
//       ...;
//   else
//       ... error says why: no file there, not loadable, no entry, another version

#include "core/platform/lazy_library.h"
#include "services/print_support.h"

namespace printing {

class PrintSupportModule {
public:
    explicit PrintSupportModule(QString absolutePath) : m_library(std::move(absolutePath)) {}

    const QString &path() const { return m_library.path(); }

    // The print support; null when the module is missing, cannot be loaded, lacks its entry or
    // was built for another version of the interface, with the reason in `error`.
    const PrintSupport *printSupport(QString *error)
    {
        return m_library.entry<PrintSupport>(kPrintSupportEntry, kPrintSupportVersion, error);
    }

private:
    platform::LazyLibrary m_library;
};

} // namespace printing
