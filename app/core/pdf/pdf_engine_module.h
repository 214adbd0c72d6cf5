#pragma once

// The PDF engine's module at a given path, loaded on the first call of engine() (from any
// thread) and kept loaded until the process ends. The application gets its engine through
// pdf_engine_loader.h; the host program, which does not link the application library, holds
// one of these for its PDF services (header only for that reason).
//
//   pdf::PdfEngineModule module(path);
//   QString error;
//   if (const pdf::PdfEngine *engine = module.engine(&error))
//       ...;
//   else
//       ... error says why: no file there, not loadable, no entry, another version

#include "core/pdf/pdf_engine.h"
#include "core/platform/lazy_library.h"

namespace pdf {

class PdfEngineModule {
public:
    explicit PdfEngineModule(QString absolutePath) : m_library(std::move(absolutePath)) {}

    const QString &path() const { return m_library.path(); }

    // The engine; null when the module is missing, cannot be loaded, lacks its entry or was
    // built for another version of the interface, with the reason in `error`.
    const PdfEngine *engine(QString *error)
    {
        return m_library.entry<PdfEngine>(kPdfEngineEntry, kPdfEngineVersion, error);
    }

private:
    platform::LazyLibrary m_library;
};

} // namespace pdf
