/*
 * Finds the HTTP engine in its module and turns a failed load into a StateError. engine keeps one
 * function-local LazyLibrary for the module file, built on the first call and reused, and asks it
 * for the versioned entry through require.
 */
#include "core/net/http_engine_loader.h"

#include "core/platform/lazy_library.h"
#include "core/platform/modules.h"
#include "core/util/failures.h"

namespace http_engine {

const http::HttpEngine &engine()
{
    static platform::LazyLibrary module(platform::moduleFile(QString::fromLatin1(http::kHttpEngineModule)));
    return require(module);
}

const http::HttpEngine &require(platform::LazyLibrary &module)
{
    QString error;
    const http::HttpEngine *engine =
        module.entry<http::HttpEngine>(http::kHttpEngineEntry, http::kHttpEngineVersion, &error);
    if (!engine)
        throw failures::StateError(QStringLiteral("The HTTP client could not be loaded: ") + error);
    return *engine;
}

} // namespace http_engine
