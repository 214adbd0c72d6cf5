#pragma once

#include <QString>

namespace platform {

// The absolute path of one of the application's modules: libraries of its own that hold what
// only a few screens need and are loaded on first use (see lazy_library.h). They are kept in the
// folder of the application library, the "data" folder beside the program; `name` is the
// module's name without prefix or suffix ("kestova_pdf_engine").
QString moduleFile(const QString &name);

} // namespace platform
