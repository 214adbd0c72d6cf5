#pragma once

#include <QString>

namespace platform {

// The absolute path of one of the application's modules: libraries of its own that hold what
// only a few screens need and are loaded on first use (see lazy_library.h). They are kept in the
// folder of the application library, the "data" folder beside the program; `name` is the
// module's name without prefix or suffix ("kestova_pdf_engine").
QString moduleFile(const QString &name);

// The file name of module `name` on this system ("libkestova_pdf_engine.so",
// "kestova_pdf_engine.dll"), for code that finds the modules' folder itself (the host program).
inline QString moduleFileName(const QString &name)
{
#if defined(Q_OS_WIN)
    return name + QStringLiteral(".dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("lib") + name + QStringLiteral(".dylib");
#else
    return QStringLiteral("lib") + name + QStringLiteral(".so");
#endif
}

} // namespace platform
