#pragma once

#include "core/util/json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// Request headers in the caller's order.
using Headers = QList<QPair<QString, QString>>;
// Form fields in order (name, value).
using FormFields = QList<QPair<QString, QString>>;

struct HttpResponse {
    int status = 0;
    QString reason;                               // the status line's reason phrase ("OK"); may be empty
    QList<QPair<QByteArray, QByteArray>> headers; // as received
    QByteArray body;
    QUrl url; // the address that answered

    QString text() const { return QString::fromUtf8(body); }
    // The body as text in the character set its "Content-Type" names; without one, UTF-8 for
    // "application/json" and Latin-1 for any other type (an unknown character set counts as
    // none).
    QString charsetText() const;
    // The first header of that name (case-insensitive); empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool isSuccess() const { return status >= 200 && status < 300; }
};

// The body of a request: none, text (sent as UTF-8) or form fields. Anything else is refused
// with "Unsupported HTTP request body." before a request is sent.
class RequestBody {
public:
    enum class Kind { None, Text, Form, Unsupported };

    RequestBody() = default;
    RequestBody(QString text) : m_kind(Kind::Text), m_text(std::move(text)) {}
    RequestBody(const char *text) : m_kind(Kind::Text), m_text(QString::fromUtf8(text)) {}
    static RequestBody form(FormFields fields);
    // JSON text of the value (the usual body of a POST to the backend).
    static RequestBody jsonText(const ordered_json &value);
    // From a decoded value: null -> none, a string -> text, an object of strings -> form,
    // anything else -> unsupported.
    static RequestBody fromJson(const ordered_json &value);

    Kind kind() const { return m_kind; }
    const QString &text() const { return m_text; }
    const FormFields &fields() const { return m_fields; }

private:
    Kind m_kind = Kind::None;
    QString m_text;
    FormFields m_fields;
};

namespace url_query {
// Every byte outside A-Z a-z 0-9 - . _ ~ as %XX ("+" is "%2B", a blank "%20").
QByteArray encode(const QString &value);
// The address with these query parameters, in order, fully percent-encoded.
QUrl withQuery(const QString &address, const QList<QPair<QString, QString>> &params);
// Form encoding of UTF-8 text, as a browser sends a form: A-Z a-z 0-9 - . _ ~ stay, a blank is
// "+", every other byte %XX (so a literal "+" is "%2B").
QByteArray encodeForm(const QString &value);
// The address with these query parameters, in order, form-encoded.
QUrl withFormQuery(const QString &address, const QList<QPair<QString, QString>> &params);
} // namespace url_query
