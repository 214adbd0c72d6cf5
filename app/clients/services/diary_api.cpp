#include "clients/services/diary_api.h"

#include "core/net/api_call.h"
#include "core/util/date_text.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/off_thread.h"
#include "core/util/wire_keys.h"

namespace {

QString diaryFile()
{
    return QStringLiteral("diary.php");
}

qint64 diaryUser(const QString &fallbackUserId)
{
    return api::requireUser(fallbackUserId, {QStringLiteral("User ID not found. Please log in again.")});
}

// The id an item request names; an item the server never numbered cannot be changed there.
qint64 requireItemId(const std::optional<qint64> &id)
{
    if (!id || *id < 1)
        throw failures::Exception(QStringLiteral("This diary item has no ID."));
    return *id;
}

// The saved item's id from the reply's "id".
qint64 newItemId(const ordered_json &reply)
{
    const ordered_json &value = json::member(reply, "id");
    if (value.is_null())
        throw failures::Exception(QStringLiteral("Diary saved, but the server did not return the new ID."));
    const std::optional<qint64> number = json::toInt(value);
    if (value.is_number_integer() && number)
        return *number; // a JSON integer as it is
    if (!value.is_number_integer() && number && *number > 0)
        return *number;
    throw failures::Exception(QStringLiteral("Diary saved, but the returned ID is invalid."));
}

// One item request: where it goes, how it is named in the log and how its refusal reads.
struct ItemRequest {
    QString file;
    QString logPrefix;
    QString errorPrefix;
    QString refusedText;
};

// POST of {"userId", "id"} and the extra members, judged by the item requests' own rules: exactly
// 200 ("Server returned 500"), the decoder's own failure for a body that is not JSON, an object,
// "success" exactly true, else "message" or the request's own text.
QCoro::Task<void> runItemRequest(ItemRequest what, QString fallbackUserId, std::optional<qint64> id, ordered_json extra)
{
    try {
        const qint64 userId = diaryUser(fallbackUserId);
        const qint64 itemId = requireItemId(id);
        ordered_json body = ordered_json::object();
        body[wire::userId] = userId;
        body["id"] = itemId;
        for (auto it = extra.begin(); it != extra.end(); ++it)
            body[it.key()] = it.value();

        api::Request request = api::Request::postJson(what.file, body);
        request.contentType = QStringLiteral("application/json");
        if (debug_log::enabled()) {
            debug_log::line(what.logPrefix + QStringLiteral("URL = ") + request.address.toString());
            debug_log::line(what.logPrefix + QStringLiteral("User ID = %1").arg(userId));
            debug_log::line(what.logPrefix + QStringLiteral("Item ID = %1").arg(itemId));
            debug_log::line(what.logPrefix + QStringLiteral("Request = ") +
                            debug_log::redactJson(json::dumpBytes(body)));
        }
        auto sending = api::send(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        if (debug_log::enabled()) {
            debug_log::line(what.logPrefix + QStringLiteral("HTTP status = %1").arg(response.status));
            debug_log::line(what.logPrefix + QStringLiteral("Response = ") + debug_log::body(response.body));
        }

        api::Rules rules;
        rules.status = api::Rules::Status::Exactly200;
        rules.statusText = {QStringLiteral("Server returned %1")};
        rules.notObjectText = {QStringLiteral("Invalid response received from the server.")};
        rules.messageKeys = {wire::message};
        rules.rejectedText = {what.refusedText};
        api::judge(response, rules);
    } catch (const std::exception &e) {
        debug_log::line(what.errorPrefix + failures::displayText(e));
        throw;
    }
}

} // namespace

DiaryApi::SaveArgs DiaryApi::SaveArgs::of(const DiaryEntry &entry, const QString &fallbackUserId)
{
    return {entry.category, entry.completed, entry.date,     fallbackUserId, entry.fileName, entry.notes,
            entry.priority, entry.reference, entry.reminder, entry.time,     entry.title};
}

QString DiaryApi::_formatDate(QDate date)
{
    return date_text::iso(date);
}

ordered_json DiaryApi::_decodeResponse(const HttpResponse &response, const QString &label)
{
    if (debug_log::enabled()) {
        debug_log::line(label + QStringLiteral(": HTTP status = %1").arg(response.status));
        debug_log::line(label + QStringLiteral(": Response = ") + debug_log::body(response.body));
    }
    api::Rules rules;
    rules.status = api::Rules::Status::Exactly200;
    rules.statusText = {label + QStringLiteral(" failed. Server returned %1.")};
    rules.notJsonText = {label + QStringLiteral(" failed. Invalid JSON response from server.")};
    rules.notObjectText = {label + QStringLiteral(" failed. Invalid server response.")};
    rules.messageKeys = {wire::message};
    rules.rejectedText = {label + QStringLiteral(" failed.")};
    return api::judge(response, rules);
}

QCoro::Task<QList<ordered_json>> DiaryApi::getAllDiary(QString fallbackUserId)
{
    const QString label = QStringLiteral("GET DIARY");
    try {
        const qint64 userId = diaryUser(fallbackUserId);
        api::Request request =
            api::Request::get(diaryFile(), {{QString::fromLatin1(wire::userId), QString::number(userId)}});
        debug_log::line(QStringLiteral("GET DIARY: URL = ") + request.address.toString());
        debug_log::line(QStringLiteral("GET DIARY: User ID = %1").arg(userId));
        auto sending = api::send(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        const ordered_json reply = _decodeResponse(response, label);

        QList<ordered_json> objects;
        const ordered_json &data = json::member(reply, "data");
        if (data.is_null())
            co_return objects;
        if (!data.is_array())
            throw failures::Exception(QStringLiteral("GET DIARY failed. Invalid diary data received."));
        objects.reserve(qsizetype(data.size()));
        for (const ordered_json &item : data) {
            if (!item.is_object())
                throw failures::Exception(QStringLiteral("GET DIARY failed. Invalid diary entry received."));
            objects.append(item);
        }
        co_return objects;
    } catch (const std::exception &e) {
        debug_log::line(QStringLiteral("GET DIARY ERROR: ") + failures::displayText(e));
        throw;
    }
}

QCoro::Task<DiaryEntries> DiaryApi::loadEntries(QString fallbackUserId)
{
    auto loading = getAllDiary(std::move(fallbackUserId));
    QList<ordered_json> objects = co_await std::move(loading);
    // Some 7 microseconds an item (dates read in local time): thousands are read off the UI thread.
    auto reading = [objects = std::move(objects)] {
        DiaryEntries entries;
        entries.reserve(objects.size());
        for (const ordered_json &object : objects)
            entries.append(std::make_shared<DiaryEntry>(DiaryEntry::fromJson(object)));
        return entries;
    };
    auto read = off_thread::run(std::move(reading));
    co_return co_await std::move(read);
}

QCoro::Task<qint64> DiaryApi::saveDiary(SaveArgs args)
{
    try {
        const qint64 userId = diaryUser(args.fallbackUserId);
        ordered_json body = ordered_json::object();
        body[wire::userId] = userId;
        body["fileName"] = json::fromQString(args.fileName);
        body["reference"] = json::fromQString(args.reference);
        body["category"] = json::fromQString(args.category);
        body["title"] = json::fromQString(args.title);
        body["date"] = json::fromQString(_formatDate(args.date.date()));
        body["time"] = args.time ? json::fromQString(*args.time) : ordered_json(nullptr);
        body["reminder"] = json::fromQString(args.reminder);
        body["priority"] = json::fromQString(args.priority);
        body["notes"] = json::fromQString(args.notes);
        body["completed"] = args.completed;

        api::Request request = api::Request::postJson(diaryFile(), body);
        request.contentType = QStringLiteral("application/json");
        debug_log::line(QStringLiteral("SAVE DIARY: User ID = %1").arg(userId));
        if (debug_log::enabled())
            debug_log::line(QStringLiteral("SAVE DIARY: Request = ") + debug_log::redactJson(json::dumpBytes(body)));
        auto sending = api::send(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        co_return newItemId(_decodeResponse(response, QStringLiteral("SAVE DIARY")));
    } catch (const std::exception &e) {
        debug_log::line(QStringLiteral("SAVE DIARY ERROR: ") + failures::displayText(e));
        throw;
    }
}

QCoro::Task<void> DiaryApi::moveDiaryItem(QString fallbackUserId, std::optional<qint64> id, QDate newDate)
{
    return runItemRequest({QStringLiteral("diary_complete.php"), QStringLiteral("DIARY MOVE: "),
                           QStringLiteral("DIARY MOVE ERROR: "), QStringLiteral("Could not move diary item.")},
                          std::move(fallbackUserId), id, {{"new_date", json::fromQString(_formatDate(newDate))}});
}

QCoro::Task<void> DiaryApi::completeDiaryItem(QString fallbackUserId, std::optional<qint64> id)
{
    // "completed" is the number 1, as the server reads it.
    return runItemRequest({QStringLiteral("diary_complete.php"), QStringLiteral("DIARY: "),
                           QStringLiteral("DIARY ERROR: "), QStringLiteral("Could not mark diary item as completed.")},
                          std::move(fallbackUserId), id, {{"completed", 1}});
}

QCoro::Task<void> DiaryApi::deleteDiaryItem(QString fallbackUserId, std::optional<qint64> id)
{
    return runItemRequest({QStringLiteral("diary_delete.php"), QStringLiteral("DIARY DELETE: "),
                           QStringLiteral("DIARY DELETE ERROR: "), QStringLiteral("Could not delete diary item.")},
                          std::move(fallbackUserId), id, ordered_json::object());
}
