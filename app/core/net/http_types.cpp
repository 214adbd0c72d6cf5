/*
 * Implements the response helpers, the request body forms and the building of URL queries.
 * HttpResponse looks headers up by name and decodes its body by the declared charset. The
 * RequestBody factories set the kind that callers read. url_query joins ordered parameters with
 * one of two percent encoders.
 */
#include "core/net/http_types.h"

#include <QRegularExpression>
#include <QStringDecoder>

QByteArray HttpResponse::header(const QByteArray &name) const
{
    // Linear scan where the first case-insensitive match wins, so a repeated header gives only its
    // first value.
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString HttpResponse::charsetText() const
{
    const QString contentType = QString::fromLatin1(header("content-type")).trimmed();
    // Captures the charset token, quoted or not, up to a quote, semicolon or blank: "text/html;
    // charset=\"ISO-8859-1\"" yields ISO-8859-1.
    static const QRegularExpression charsetPattern(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const auto match = charsetPattern.match(contentType);
    if (match.hasMatch()) {
        QStringDecoder decoder(match.captured(1).toUtf8().constData());
        // A charset name with no Qt decoder falls through to the MIME type rule below.
        if (decoder.isValid())
            return decoder.decode(body);
    }
    // Parameters after the first ";" are dropped, and the type is compared in lower case.
    const QString mime = contentType.section(u';', 0, 0).trimmed().toLower();
    if (mime == QLatin1String("application/json"))
        return QString::fromUtf8(body);
    return QString::fromLatin1(body);
}

RequestBody RequestBody::form(FormFields fields)
{
    RequestBody body;
    body.m_kind = Kind::Form;
    body.m_fields = std::move(fields);
    return body;
}

RequestBody RequestBody::jsonText(const ordered_json &value)
{
    return RequestBody(json::dump(value));
}

RequestBody RequestBody::fromJson(const ordered_json &value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return RequestBody(QString::fromStdString(value.get<std::string>()));
    if (value.is_object()) {
        FormFields fields;
        for (auto it = value.begin(); it != value.end(); ++it) {
            // A single non-string value makes the whole object Unsupported; otherwise the fields
            // keep the object's key order.
            if (!it.value().is_string()) {
                RequestBody unsupported;
                unsupported.m_kind = Kind::Unsupported;
                return unsupported;
            }
            fields.append({QString::fromStdString(it.key()), QString::fromStdString(it.value().get<std::string>())});
        }
        return form(std::move(fields));
    }
    RequestBody unsupported;
    unsupported.m_kind = Kind::Unsupported;
    return unsupported;
}

namespace url_query {

QByteArray encode(const QString &value)
{
    return value.toUtf8().toPercentEncoding();
}

namespace {
QUrl joined(const QString &address, const QList<QPair<QString, QString>> &params,
            QByteArray (*encoder)(const QString &))
{
    QByteArray query;
    for (const auto &[name, value] : params) {
        if (!query.isEmpty())
            query += '&';
        // Example: the pair ("a b", "x+y") gives "a%20b=x%2By" with encode and "a+b=x%2By" with
        // encodeForm.
        query += encoder(name) + '=' + encoder(value);
    }
    QUrl url(address);
    // The query is already percent-encoded ASCII, so the Latin-1 conversion keeps it byte for
    // byte.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}
} // namespace

QUrl withQuery(const QString &address, const QList<QPair<QString, QString>> &params)
{
    return joined(address, params, &encode);
}

QByteArray encodeForm(const QString &value)
{
    // "%20" only ever stands for a blank here: a literal "%" is "%25".
    QByteArray out = value.toUtf8().toPercentEncoding();
    out.replace("%20", "+");
    return out;
}

QUrl withFormQuery(const QString &address, const QList<QPair<QString, QString>> &params)
{
    return joined(address, params, &encodeForm);
}

} // namespace url_query
