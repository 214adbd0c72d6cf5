#pragma once

#include "core/net/http_types.h"

#include <QCoro/QCoroTask>

// How screens call the server. Every response is returned whatever its status; judging it
// is the caller's job.
namespace app_http {

QCoro::Task<HttpResponse> post(QUrl uri, RequestBody body, Headers headers = {});
QCoro::Task<HttpResponse> get(QUrl uri, Headers headers = {});
const HttpResponse &_checked(const HttpResponse &response);

// The usual JSON POST: the value's JSON text with "Content-Type" and "Accept"
// "application/json".
QCoro::Task<HttpResponse> postJson(QUrl uri, ordered_json body, Headers headers = {});

} // namespace app_http
