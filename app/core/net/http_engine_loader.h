#pragma once

// The application's HTTP client (see http_engine.h): the module kestova_http in the modules'
// folder, loaded by the first request.
//
//   const http::HttpEngine &engine = http_engine::engine();
//
// A module that cannot be loaded is a failures::StateError with a plain text ("The HTTP client
// could not be loaded: no library at ..."), on the request's usual failure path.

#include "core/net/http_engine.h"

namespace platform {
class LazyLibrary;
}

namespace http_engine {

// The engine of the application's module; throws failures::StateError when it cannot be loaded.
const http::HttpEngine &engine();

// The engine of `module`; throws failures::StateError when it cannot be loaded.
const http::HttpEngine &require(platform::LazyLibrary &module);

} // namespace http_engine
