#pragma once

// The application's PDF engine (see pdf_engine.h): the module kestova_pdf_engine in the modules'
// folder, loaded on the first call. Call it where the work runs (a worker thread is fine): the
// first call loads the PDF libraries.
//
//   const pdf::PdfEngine &engine = pdf_engine::engine();
//
// A module that cannot be loaded is a failures::StateError with a plain text ("The PDF engine
// could not be loaded: no library at ..."), which the caller shows as any other failure.

#include "core/pdf/pdf_engine.h"

namespace pdf {
class PdfEngineModule;
}

namespace pdf_engine {

// The engine of the application's module; throws failures::StateError when it cannot be loaded.
const pdf::PdfEngine &engine();

// The engine of `module`; throws failures::StateError when it cannot be loaded.
const pdf::PdfEngine &require(pdf::PdfEngineModule &module);

} // namespace pdf_engine
