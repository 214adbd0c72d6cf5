#pragma once

#include "core/net/http_types.h"
#include "core/net/session_transport.h"

#include <QCoro/QCoroTask>

// How the application calls the server: every request goes through the session transport.
// Every response is returned whatever its status; judging it is the caller's job. Services call
// endpoints through api::send / api::call (core/net/api_call.h), which come here.
namespace app_http {

QCoro::Task<HttpResponse> post(QUrl uri, RequestBody body, Headers headers = {});
QCoro::Task<HttpResponse> get(QUrl uri, Headers headers = {});
// Any method, with the transport's options (body, time limit, diagnostics).
QCoro::Task<HttpResponse> send(QString method, QUrl uri, Headers headers, session_transport::Options options);
const HttpResponse &_checked(const HttpResponse &response);

} // namespace app_http
