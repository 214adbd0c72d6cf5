/*
 * Reads diary records from JSON. DiaryFields::of sorts the recognised keys of one object into
 * fixed slots, each tagged with its JSON kind. DiaryEntry::fromFields then checks each slot's
 * kind, converts it, and throws failures::TypeError on a wrong one. parseDate turns the server's
 * ISO 8601 text into a local QDateTime. An optional ReadCache, shared across one list, lets a
 * repeated date text skip parsing and lets repeated strings share one QString.
 */
#include "clients/services/diary_entry.h"

#include "core/util/date_text.h"
#include "core/util/failures.h"

#include <QRegularExpression>
#include <QTime>

namespace {

QString wrongKind(const char *key, const char *wanted)
{
    // Builds the message every TypeError here carries: key "date" and wanted "a date" give Invalid
    // diary entry: "date" is not a date.
    return QStringLiteral("Invalid diary entry: \"%1\" is not %2.").arg(QLatin1String(key), QLatin1String(wanted));
}

// The seconds an ISO 8601 zone ("Z", "+02", "-0530", "+05:30") lies ahead of UTC.
int zoneOffset(const QString &zone)
{
    if (zone.isEmpty() || zone.compare(u"z", Qt::CaseInsensitive) == 0)
        return 0;
    // Drops the sign and any colon, so "-05:30" gives the digits "0530": 5 hours and 30 minutes is
    // 19800 seconds, negated to -19800 by the sign.
    const QString digits = zone.mid(1).remove(u':');
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    const int seconds = hours * 3600 + minutes * 60;
    return zone.startsWith(u'-') ? -seconds : seconds;
}

} // namespace

QDateTime DiaryEntry::parseDate(QStringView text)
{
    // year (4 to 6 digits, signed), month, day; optionally a time of hours, minutes, seconds and
    // a fraction; optionally a zone.
    static const QRegularExpression form(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)? ?([zZ]|[+-]\d\d(?::?\d\d)?)?)?$)"));
    const QRegularExpressionMatch m = form.match(text.toString());
    if (!m.hasMatch())
        return QDateTime();
    // The raw year, month and day go to date_text::carried. A day it cannot make comes back
    // invalid and rejects the whole text.
    const QDate day =
        date_text::carried(m.capturedView(1).toLongLong(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
    if (!day.isValid())
        return QDateTime();
    // Keeps at most three fraction digits and pads short ones: ".25" gives 250 ms and ".123456"
    // gives 123 ms. Extra digits are cut, not rounded.
    const int millis = m.capturedView(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, u'0').toInt();
    const QString zone = m.captured(8);
    // Hours, minutes and seconds beyond their range carry into the next day. The local moment is
    // made once: each step of arithmetic on a local QDateTime looks the zone up again.
    const qint64 msecs = (m.capturedView(4).toInt() * 3600LL + m.capturedView(5).toInt() * 60LL +
                          m.capturedView(6).toInt() - (zone.isEmpty() ? 0 : zoneOffset(zone))) *
                             1000 +
                         millis;
    // msecs counts from the start of the captured day, in UTC when a zone is given, so it can be
    // negative or longer than a day. "2026-12-13T01:00+02:00" gives (3600 - 7200) s, which is
    // -3600000 ms.
    const qint64 dayMsecs = 86'400'000;
    // Floor division, so a negative total steps back a day. -3600000 ms gives days = -1 and a time
    // of 23:00 on the previous day, where a plain / would give 0.
    const qint64 days = msecs >= 0 ? msecs / dayMsecs : -((dayMsecs - 1 - msecs) / dayMsecs);
    const QDate carriedDay = day.addDays(days);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(msecs - days * dayMsecs));
    if (zone.isEmpty())
        return QDateTime(carriedDay, time);
    return QDateTime(carriedDay, time, Qt::UTC).toLocalTime();
}

int DiaryFields::keyOf(std::string_view name)
{
    static constexpr std::array<std::string_view, KeyCount> names{"id",       "fileName", "reference", "category",
                                                                  "title",    "date",     "time",      "reminder",
                                                                  "priority", "notes",    "completed"};
    // Linear search over the names. The array's order must match the Key enum, because the index
    // is returned as the key.
    for (int key = 0; key < KeyCount; ++key)
        if (names[std::size_t(key)] == name)
            return key;
    return -1;
}

DiaryFields::Field DiaryFields::fieldOf(const ordered_json &value)
{
    Field field;
    // The checks run in order. Anything that is not null, a string, an integer, or a value
    // json::isTrue accepts becomes Other.
    if (value.is_null()) {
        field.kind = Kind::Null;
    } else if (value.is_string()) {
        field.kind = Kind::Text;
        field.text = value.get_ref<const std::string &>();
    } else if (value.is_number_integer()) {
        field.kind = Kind::Integer;
        field.integer = json::toInt(value);
    } else if (json::isTrue(value)) {
        field.kind = Kind::True;
    } else {
        field.kind = Kind::Other;
    }
    return field;
}

DiaryFields DiaryFields::of(const ordered_json &object)
{
    DiaryFields fields;
    if (!object.is_object())
        return fields;
    // Unknown keys are skipped. A repeated key overwrites its slot, so the last value wins.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (const int key = keyOf(it.key()); key >= 0)
            fields.fields[std::size_t(key)] = fieldOf(it.value());
    return fields;
}

DiaryEntry DiaryEntry::fromJson(const ordered_json &object, ReadCache *cache)
{
    return fromFields(DiaryFields::of(object), cache);
}

DiaryEntry DiaryEntry::fromFields(const DiaryFields &f, ReadCache *cache)
{
    using Kind = DiaryFields::Kind;
    const auto field = [&f](DiaryFields::Key key) -> const DiaryFields::Field & { return f.fields[std::size_t(key)]; };
    const auto present = [](const DiaryFields::Field &v) { return v.kind != Kind::Absent && v.kind != Kind::Null; };
    // A text that repeats from item to item: held once for the whole list.
    const auto shared = [cache](const std::string &utf8) {
        if (!cache)
            return QString::fromStdString(utf8);
        const auto found = cache->texts.find(utf8);
        if (found != cache->texts.end())
            return found->second;
        // The first sight of a text stores it. Later equal texts return the stored QString, which
        // Qt shares by reference counting.
        return cache->texts.emplace(utf8, QString::fromStdString(utf8)).first->second;
    };
    // A text field: a JSON string, or null/absent for the fallback.
    const auto text = [&](DiaryFields::Key key, const char *name, const QString &fallback = QString(),
                          bool repeats = true) {
        const DiaryFields::Field &v = field(key);
        if (!present(v))
            return fallback;
        if (v.kind != Kind::Text)
            throw failures::TypeError(wrongKind(name, "text"));
        // fileName and notes pass repeats = false, so they are converted fresh each time and never
        // enter the cache.
        return repeats ? shared(v.text) : QString::fromStdString(v.text);
    };

    DiaryEntry entry;
    // A present id must be an Integer slot that holds a value. A string, a non-integer number or
    // an empty integer throws.
    if (const DiaryFields::Field &id = field(DiaryFields::Id); present(id)) {
        if (id.kind != Kind::Integer || !id.integer)
            throw failures::TypeError(wrongKind("id", "a whole number"));
        entry.id = id.integer;
    }
    entry.fileName = text(DiaryFields::FileName, "fileName", QString(), false);
    entry.reference = text(DiaryFields::Reference, "reference");
    entry.category = text(DiaryFields::Category, "category");
    entry.title = text(DiaryFields::Title, "title");

    const DiaryFields::Field &date = field(DiaryFields::Date);
    // The date has no fallback: absent and null throw just as a non-string does.
    if (date.kind != Kind::Text)
        throw failures::TypeError(wrongKind("date", "a date"));
    // The lookup is by the raw text, so "2026-12-13" and "20261213" are cached and parsed
    // separately.
    const QDateTime *known = nullptr;
    if (cache) {
        const auto found = cache->dates.find(date.text);
        known = found == cache->dates.end() ? nullptr : &found->second;
    }
    if (known) {
        entry.date = *known;
    } else {
        entry.date = parseDate(QString::fromStdString(date.text));
        if (!entry.date.isValid())
            throw failures::TypeError(wrongKind("date", "a date"));
        // Only a date that parsed enters the cache. A bad text throws first and is parsed again if
        // it recurs.
        if (cache)
            cache->dates.emplace(date.text, entry.date);
    }

    if (const DiaryFields::Field &time = field(DiaryFields::Time); present(time)) {
        if (time.kind != Kind::Text)
            throw failures::TypeError(wrongKind("time", "text"));
        entry.time = shared(time.text);
    }
    entry.reminder = text(DiaryFields::Reminder, "reminder", entry.reminder);
    entry.priority = text(DiaryFields::Priority, "priority", entry.priority);
    entry.notes = text(DiaryFields::Notes, "notes", QString(), false);
    // Anything but True, including the string "true" or the integer 1, reads as not completed.
    entry.completed = field(DiaryFields::Completed).kind == Kind::True;
    return entry;
}
