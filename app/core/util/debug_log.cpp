#include "core/util/debug_log.h"

#include "core/util/json.h"

#ifdef KESTOVA_RELEASE_BUILD
Q_LOGGING_CATEGORY(lcKestova, "kestova", QtInfoMsg)
#else
Q_LOGGING_CATEGORY(lcKestova, "kestova")
#endif

namespace debug_log {
namespace {
std::function<void(const QString &)> &sinkRef()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

bool isSecretKey(const std::string &key)
{
    static const char *const secrets[] = {"pin", "password", "new_password", "confirm_password",
                                          "token", "auth_token", "code", "reset_code",
                                          "authorization", "x-kestova-session", "old_pin",
                                          "new_pin", "confirm_pin", "otp"};
    std::string lower;
    for (char c : key)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char *s : secrets)
        if (lower == s)
            return true;
    return false;
}

void redact(ordered_json &value)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (isSecretKey(it.key()))
                it.value() = "***";
            else
                redact(it.value());
        }
    } else if (value.is_array()) {
        for (auto &v : value)
            redact(v);
    }
}
} // namespace

void line(const QString &text)
{
    if (auto &sink = sinkRef())
        sink(text);
    qCDebug(lcKestova).noquote() << text;
}

void setSink(std::function<void(const QString &)> sink) { sinkRef() = std::move(sink); }

QString redactJson(const QByteArray &body)
{
    auto parsed = json::parse(body);
    if (!parsed)
        return QStringLiteral("<%1 bytes>").arg(body.size());
    redact(*parsed);
    return json::dump(*parsed);
}

} // namespace debug_log
