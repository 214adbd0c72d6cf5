#include "clients/services/diary_entry.h"

#include "core/util/date_text.h"
#include "core/util/failures.h"

#include <QRegularExpression>
#include <QTime>

namespace {

QString wrongKind(const char *key, const char *wanted)
{
    return QStringLiteral("Invalid diary entry: \"%1\" is not %2.").arg(QLatin1String(key), QLatin1String(wanted));
}

// A text field: a JSON string, or null/absent for the fallback.
QString textField(const ordered_json &object, const char *key, const QString &fallback = QString())
{
    const ordered_json &value = json::member(object, key);
    if (value.is_null())
        return fallback;
    if (!value.is_string())
        throw failures::TypeError(wrongKind(key, "text"));
    return json::toText(value);
}

// The seconds an ISO 8601 zone ("Z", "+02", "-0530", "+05:30") lies ahead of UTC.
int zoneOffset(const QString &zone)
{
    if (zone.isEmpty() || zone.compare(u"z", Qt::CaseInsensitive) == 0)
        return 0;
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
    const QDate day =
        date_text::carried(m.capturedView(1).toLongLong(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
    if (!day.isValid())
        return QDateTime();
    const int millis = m.capturedView(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, u'0').toInt();
    const QString zone = m.captured(8);
    // Hours, minutes and seconds beyond their range carry into the next day. The local moment is
    // made once: each step of arithmetic on a local QDateTime looks the zone up again.
    const qint64 msecs = (m.capturedView(4).toInt() * 3600LL + m.capturedView(5).toInt() * 60LL +
                          m.capturedView(6).toInt() - (zone.isEmpty() ? 0 : zoneOffset(zone))) *
                             1000 +
                         millis;
    const qint64 dayMsecs = 86'400'000;
    const qint64 days = msecs >= 0 ? msecs / dayMsecs : -((dayMsecs - 1 - msecs) / dayMsecs);
    const QDate carriedDay = day.addDays(days);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(msecs - days * dayMsecs));
    if (zone.isEmpty())
        return QDateTime(carriedDay, time);
    return QDateTime(carriedDay, time, Qt::UTC).toLocalTime();
}

DiaryEntry DiaryEntry::fromJson(const ordered_json &object)
{
    DiaryEntry entry;
    const ordered_json &id = json::member(object, "id");
    if (!id.is_null()) {
        const std::optional<qint64> number = id.is_number_integer() ? json::toInt(id) : std::nullopt;
        if (!number)
            throw failures::TypeError(wrongKind("id", "a whole number"));
        entry.id = number;
    }
    entry.fileName = textField(object, "fileName");
    entry.reference = textField(object, "reference");
    entry.category = textField(object, "category");
    entry.title = textField(object, "title");

    const ordered_json &date = json::member(object, "date");
    if (!date.is_string())
        throw failures::TypeError(wrongKind("date", "a date"));
    entry.date = parseDate(json::toText(date));
    if (!entry.date.isValid())
        throw failures::TypeError(wrongKind("date", "a date"));

    const ordered_json &time = json::member(object, "time");
    if (!time.is_null()) {
        if (!time.is_string())
            throw failures::TypeError(wrongKind("time", "text"));
        entry.time = json::toText(time);
    }
    entry.reminder = textField(object, "reminder", entry.reminder);
    entry.priority = textField(object, "priority", entry.priority);
    entry.notes = textField(object, "notes");
    entry.completed = json::isTrue(json::member(object, "completed"));
    return entry;
}
