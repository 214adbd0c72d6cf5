#pragma once

// The entry contract between the host program and the application library. Plain C symbols,
// versioned by platform::kAbiVersion; the host resolves them after loading the library.

#include "core/platform/services.h"

class QWidget;

#if defined(KESTOVA_APP_LIBRARY)
#define KESTOVA_APP_API extern "C" Q_DECL_EXPORT
#else
#define KESTOVA_APP_API extern "C" Q_DECL_IMPORT
#endif

// The version of the contract this library implements.
KESTOVA_APP_API int kestova_app_abi_version();
// Starts the application with the arguments after the program name (UTF-8, in order; an
// argument that was not valid text arrives as "") and the services the host registered, all
// eight of them (the seven native services, then the motion preference), in their fixed order,
// before this call. Returns the root view, or nullptr when it cannot be created. The library
// owns the view; the host embeds it in its window, keeps the registry and its services alive
// until kestova_app_stop has returned, and calls that before it destroys the window.
KESTOVA_APP_API QWidget *kestova_app_start(int argc, const char *const *argv, platform::ServiceRegistry *services);
// Destroys the root view and releases the application's state.
KESTOVA_APP_API void kestova_app_stop();

using kestova_app_abi_version_fn = int (*)();
using kestova_app_start_fn = QWidget *(*)(int, const char *const *, platform::ServiceRegistry *);
using kestova_app_stop_fn = void (*)();

namespace app_main {
// The application's start-up: debug banner, preferences probe, then the root MyApp.
QWidget *main(const QStringList &arguments);
// The arguments the host passed (not used by the application).
QStringList arguments();
// Deletes the root and forgets the services.
void stop();
} // namespace app_main
