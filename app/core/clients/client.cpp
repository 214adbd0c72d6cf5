/*
 * Converts client accounts between the server's JSON and the Client struct, and reads one page of
 * client search results. Client::fromJson accepts missing keys. ClientPage::fromJson first checks
 * the page's shape, throwing failures::TypeError, then decodes each entry with Client::fromJson.
 * toJson writes the same keys back, so a decoded client can be sent again.
 */
#include "core/clients/client.h"

#include "core/util/failures.h"

namespace {

// The key's value as text, or the default when the key is missing or null.
QString textOf(const ordered_json &map, const char *key, const QString &fallback = QString())
{
    const ordered_json &value = json::member(map, key);
    // Any value that is not null goes through json::toText, numbers and booleans included, so a
    // numeric "acno" still decodes as text.
    return value.is_null() ? fallback : json::toText(value);
}

// A value read as text and parsed as a decimal integer; 0 when missing or not an integer.
qint64 intOf(const ordered_json &map, const char *key)
{
    // A value that is present but not an integer also gives 0, which makes an unreadable id look
    // like an unsaved client.
    return json::toInt(json::member(map, key)).value_or(0);
}

const char *kindOf(const ordered_json &value)
{
    // Null reads as "nothing", so a missing key, which reaches this as null, shows as "found
    // nothing" in the TypeError messages below. Other values use the JSON library's own type name.
    if (value.is_null())
        return "nothing";
    return value.type_name();
}

} // namespace

Client Client::fromJson(const ordered_json &map)
{
    // amnt, irate and debtor fall back to "0", the same as the struct's defaults, so a reply
    // without them decodes like a default Client.
    const QString zero = QStringLiteral("0");
    Client c;
    c.id = intOf(map, "id");
    c.acno = textOf(map, "acno");
    c.name = textOf(map, "name");
    c.par1 = textOf(map, "par1");
    c.par2 = textOf(map, "par2");
    c.tel = textOf(map, "tel");
    c.epos = textOf(map, "epos");
    c.judgementcost = textOf(map, "judgementcost");
    c.cref = textOf(map, "cref");
    c.ouref = textOf(map, "ouref");
    c.opref = textOf(map, "opref");
    c.ad1 = textOf(map, "ad1");
    c.ad2 = textOf(map, "ad2");
    c.ad3 = textOf(map, "ad3");
    c.bus = textOf(map, "bus");
    c.tst = textOf(map, "tst");
    c.amnt = textOf(map, "amnt", zero);
    c.opdat = textOf(map, "opdat");
    c.idate = textOf(map, "idate");
    c.irate = textOf(map, "irate", zero);
    c.aktief = textOf(map, "aktief");
    c.debtor = textOf(map, "debtor", zero);
    return c;
}

ordered_json Client::toJson() const
{
    const auto s = [](const QString &v) { return json::fromQString(v); };
    ordered_json j = ordered_json::object();
    j["id"] = id;
    j["acno"] = s(acno);
    j["name"] = s(name);
    j["par1"] = s(par1);
    j["par2"] = s(par2);
    j["tel"] = s(tel);
    j["epos"] = s(epos);
    j["judgementcost"] = s(judgementcost);
    j["cref"] = s(cref);
    j["ouref"] = s(ouref);
    j["opref"] = s(opref);
    j["ad1"] = s(ad1);
    j["ad2"] = s(ad2);
    j["ad3"] = s(ad3);
    j["bus"] = s(bus);
    j["tst"] = s(tst);
    j["amnt"] = s(amnt);
    j["opdat"] = s(opdat);
    j["idate"] = s(idate);
    j["irate"] = s(irate);
    j["aktief"] = s(aktief);
    j["debtor"] = s(debtor);
    return j;
}

Client Client::copyWith(const QString &newAcno, qint64 newId) const
{
    // Every other field is copied unchanged. saveClient uses this to take the server's id and
    // account number.
    Client c = *this;
    c.acno = newAcno;
    c.id = newId;
    return c;
}

QString Client::parties() const
{
    // Example: par1 " A " and par2 "B" give "A // B"; par1 "" and par2 " B " give "B"; two blanks
    // give an empty string.
    const QString a = par1.trimmed();
    const QString b = par2.trimmed();
    if (!a.isEmpty() && !b.isEmpty())
        return a + QStringLiteral(" // ") + b;
    return a.isEmpty() ? b : a;
}

ClientPage ClientPage::fromJson(const ordered_json &reply)
{
    const ordered_json &pagination = json::member(reply, "pagination");
    // Pagination is checked before data, so a reply that is wrong in both reports only the
    // pagination problem.
    if (!pagination.is_object())
        throw failures::TypeError(QStringLiteral("The client list reply holds no \"pagination\" object (found %1).")
                                      .arg(QLatin1String(kindOf(pagination))));
    const ordered_json &data = json::member(reply, "data");
    if (!data.is_array())
        throw failures::TypeError(QStringLiteral("The client list reply holds no \"data\" list (found %1).")
                                      .arg(QLatin1String(kindOf(data))));
    ClientPage page;
    page.total = intOf(pagination, "total");
    page.totalPages = intOf(pagination, "total_pages");
    page.data.reserve(static_cast<qsizetype>(data.size()));
    for (std::size_t i = 0; i < data.size(); ++i) {
        const ordered_json &item = data[i];
        if (!item.is_object())
            throw failures::TypeError(QStringLiteral("Entry %1 of the client list is not an object (found %2).")
                                          .arg(i + 1)
                                          .arg(QLatin1String(kindOf(item))));
        page.data.append(Client::fromJson(item));
    }
    return page;
}
