#include "clients/services/diary_api.h"

#include "core/net/api_call.h"
#include "core/util/date_text.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/off_thread.h"
#include "core/util/wire_keys.h"

#include <exception>
#include <limits>
#include <vector>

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

namespace {

void logResponse(const HttpResponse &response, const QString &label)
{
    if (debug_log::enabled()) {
        debug_log::line(label + QStringLiteral(": HTTP status = %1").arg(response.status));
        debug_log::line(label + QStringLiteral(": Response = ") + debug_log::body(response.body));
    }
}

// The reply judged by diary.php's rules (without the log lines).
ordered_json judgeDiaryReply(const HttpResponse &response, const QString &label)
{
    api::Rules rules;
    rules.status = api::Rules::Status::Exactly200;
    rules.statusText = {label + QStringLiteral(" failed. Server returned %1.")};
    rules.notJsonText = {label + QStringLiteral(" failed. Invalid JSON response from server.")};
    rules.notObjectText = {label + QStringLiteral(" failed. Invalid server response.")};
    rules.messageKeys = {wire::message};
    rules.rejectedText = {label + QStringLiteral(" failed.")};
    return api::judge(response, rules);
}

const QString kGetDiary = QStringLiteral("GET DIARY");

// The list request's reply: "data" absent or null gives none; otherwise it must be a list whose
// every element is an object, and each element is handed to `each` in order.
template <typename Each> void eachDiaryObject(const ordered_json &reply, Each each)
{
    const ordered_json &data = json::member(reply, "data");
    if (data.is_null())
        return;
    if (!data.is_array())
        throw failures::Exception(QStringLiteral("GET DIARY failed. Invalid diary data received."));
    for (const ordered_json &item : data)
        if (!item.is_object())
            throw failures::Exception(QStringLiteral("GET DIARY failed. Invalid diary entry received."));
    for (const ordered_json &item : data)
        each(item);
}

// Sends the list request; its reply unjudged (already written to the log).
QCoro::Task<HttpResponse> requestDiaryList(QString fallbackUserId)
{
    const qint64 userId = diaryUser(fallbackUserId);
    api::Request request =
        api::Request::get(diaryFile(), {{QString::fromLatin1(wire::userId), QString::number(userId)}});
    debug_log::line(QStringLiteral("GET DIARY: URL = ") + request.address.toString());
    debug_log::line(QStringLiteral("GET DIARY: User ID = %1").arg(userId));
    auto sending = api::send(std::move(request));
    HttpResponse response = co_await std::move(sending);
    logResponse(response, kGetDiary);
    co_return response;
}

// Reads a list reply event by event. The items of the reply's "data" list become records as
// they are met (their JSON is never built); everything else of the reply is built as JSON (a
// small object: "success", "message" ...), to be judged as the whole reply is.
class DiaryListReader final : public nlohmann::json_sax<ordered_json> {
public:
    DiaryEntries entries;
    std::exception_ptr unreadable; // the first item that is no record
    bool dataIsList = false;       // the reply's "data" is a list (read here, not in `reply`)
    bool notAnObject = false;      // that list holds something other than an object
    ordered_json reply;            // the reply without its "data" list

    bool null() override { return scalar(nullptr, DiaryFields::Kind::Null); }
    bool boolean(bool value) override
    {
        return scalar(value, value ? DiaryFields::Kind::True : DiaryFields::Kind::Other);
    }
    bool number_integer(number_integer_t value) override { return scalar(value, DiaryFields::Kind::Integer, value); }
    bool number_unsigned(number_unsigned_t value) override
    {
        const std::optional<qint64> integer = value <= number_unsigned_t(std::numeric_limits<qint64>::max())
                                                  ? std::optional<qint64>(qint64(value))
                                                  : std::nullopt;
        return scalar(value, DiaryFields::Kind::Integer, integer);
    }
    bool number_float(number_float_t value, const string_t &) override
    {
        return scalar(value, DiaryFields::Kind::Other);
    }
    bool string(string_t &value) override
    {
        if (m_skipTo < 0 && m_inItem && m_depth == kListDepth + 1) {
            if (m_itemKey >= 0) {
                DiaryFields::Field &field = m_item.fields[std::size_t(m_itemKey)];
                field.kind = DiaryFields::Kind::Text;
                field.text.assign(value); // the field's own buffer, kept from item to item
            }
            return true;
        }
        return scalar(std::move(value), DiaryFields::Kind::Text);
    }
    bool binary(binary_t &) override { return scalar(nullptr, DiaryFields::Kind::Other); }

    bool start_object(std::size_t) override
    {
        if (m_skipTo >= 0 || skipsValueOfItemKey())
            return enter();
        if (m_inList && m_depth == kListDepth) { // an item
            for (DiaryFields::Field &field : m_item.fields)
                field.kind = DiaryFields::Kind::Absent;
            m_itemKey = -1;
            m_inItem = true;
            return enter();
        }
        open(ordered_json::object());
        return enter();
    }

    bool start_array(std::size_t) override
    {
        if (m_skipTo >= 0 || skipsValueOfItemKey())
            return enter();
        if (m_inList && m_depth == kListDepth) { // an item that is a list, not an object
            notAnObject = true;
            m_skipTo = m_depth;
            return enter();
        }
        if (m_depth == 1 && m_keyInReply && m_key == "data") {
            dataIsList = true;
            m_inList = true;
            return enter();
        }
        open(ordered_json::array());
        return enter();
    }

    bool key(string_t &name) override
    {
        if (m_skipTo >= 0)
            return true;
        if (m_inItem && m_depth == kListDepth + 1) {
            m_itemKey = DiaryFields::keyOf(name);
            return true;
        }
        m_keyInReply = m_depth == 1;
        if (m_keyInReply && name == "data") {
            // A later "data" replaces an earlier one, as in a parsed object.
            reply.erase("data");
            entries.clear();
            unreadable = nullptr;
            notAnObject = false;
            dataIsList = false;
        }
        m_key = std::move(name);
        return true;
    }

    bool end_object() override
    {
        --m_depth;
        if (leaveSkip())
            return true;
        if (m_inItem && m_depth == kListDepth) {
            m_inItem = false;
            if (!unreadable) {
                try {
                    entries.append(std::make_shared<DiaryEntry>(DiaryEntry::fromFields(m_item, &m_shared)));
                } catch (...) {
                    unreadable = std::current_exception();
                }
            }
            return true;
        }
        m_building.pop_back();
        return true;
    }

    bool end_array() override
    {
        --m_depth;
        if (leaveSkip())
            return true;
        if (m_inList && m_depth == 1) {
            m_inList = false;
            return true;
        }
        m_building.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override { return false; }

private:
    static constexpr int kListDepth = 2; // the items of the reply's "data": reply (1), list (2)

    // The value of an item's key that is an object or a list: no text, number or true; skipped.
    bool skipsValueOfItemKey()
    {
        if (!m_inItem || m_depth != kListDepth + 1)
            return false;
        setItemField(DiaryFields::Kind::Other);
        m_skipTo = m_depth;
        return true;
    }

    bool enter()
    {
        ++m_depth;
        return true;
    }

    bool leaveSkip()
    {
        if (m_skipTo < 0)
            return false;
        if (m_depth == m_skipTo)
            m_skipTo = -1;
        return true;
    }

    void setItemField(DiaryFields::Kind kind, std::optional<qint64> integer = std::nullopt)
    {
        if (m_itemKey < 0)
            return;
        DiaryFields::Field &field = m_item.fields[std::size_t(m_itemKey)];
        field.kind = kind;
        field.integer = integer;
    }

    // A value that is no object or list: a member of the reply, an element of the list (which
    // makes the list hold something that is not an object), or a member of an item (of that kind).
    template <typename Value>
    bool scalar(Value &&value, DiaryFields::Kind kind, std::optional<qint64> integer = std::nullopt)
    {
        if (m_skipTo >= 0)
            return true;
        if (m_inList && !m_inItem && m_depth == kListDepth) {
            notAnObject = true;
            return true;
        }
        if (m_inItem && m_depth == kListDepth + 1) {
            setItemField(kind, integer);
            return true;
        }
        place(ordered_json(std::forward<Value>(value)));
        return true;
    }

    // Puts a value into the container being built (or makes it the reply).
    ordered_json &place(ordered_json value)
    {
        if (m_building.empty()) {
            reply = std::move(value);
            return reply;
        }
        ordered_json &container = *m_building.back();
        if (container.is_array()) {
            container.push_back(std::move(value));
            return container.back();
        }
        ordered_json &slot = container[m_key];
        slot = std::move(value);
        return slot;
    }

    void open(ordered_json container) { m_building.push_back(&place(std::move(container))); }

    int m_depth = 0;   // containers open around the next value
    int m_skipTo = -1; // skipping until the depth comes back to this
    bool m_inList = false;
    bool m_inItem = false;
    bool m_keyInReply = false; // m_key is a key of the reply itself
    std::string m_key;         // the key of the next value in the object being built
    int m_itemKey = -1;        // the record's key the next value of the item goes to
    DiaryFields m_item;
    DiaryEntry::ReadCache m_shared;
    std::vector<ordered_json *> m_building; // the containers being built, innermost last
};

} // namespace

DiaryEntries DiaryApi::readList(const HttpResponse &response)
{
    if (response.status != 200)
        judgeDiaryReply(response, kGetDiary); // the status fails before the body is read
    DiaryListReader reader;
    if (!json::saxParse(response.body, reader)) {
        judgeDiaryReply(response, kGetDiary); // fails as a reply that is not JSON does
        throw failures::Exception(kGetDiary + QStringLiteral(" failed. Invalid JSON response from server."));
    }
    // The reply without its items, judged as the whole reply is: status, object, "success".
    HttpResponse rest = response;
    rest.body = json::dumpBytes(reader.reply);
    const ordered_json reply = judgeDiaryReply(rest, kGetDiary);
    if (!reader.dataIsList) {
        eachDiaryObject(reply, [](const ordered_json &) {}); // "data" absent, null or not a list
        return {};
    }
    if (reader.notAnObject)
        throw failures::Exception(QStringLiteral("GET DIARY failed. Invalid diary entry received."));
    if (reader.unreadable)
        std::rethrow_exception(reader.unreadable);
    return std::move(reader.entries);
}

ordered_json DiaryApi::_decodeResponse(const HttpResponse &response, const QString &label)
{
    logResponse(response, label);
    return judgeDiaryReply(response, label);
}

QCoro::Task<QList<ordered_json>> DiaryApi::getAllDiary(QString fallbackUserId)
{
    try {
        auto requesting = requestDiaryList(std::move(fallbackUserId));
        const HttpResponse response = co_await std::move(requesting);
        const ordered_json reply = judgeDiaryReply(response, kGetDiary);
        QList<ordered_json> objects;
        eachDiaryObject(reply, [&objects](const ordered_json &item) { objects.append(item); });
        co_return objects;
    } catch (const std::exception &e) {
        debug_log::line(QStringLiteral("GET DIARY ERROR: ") + failures::displayText(e));
        throw;
    }
}

QCoro::Task<DiaryEntries> DiaryApi::loadEntries(QString fallbackUserId)
{
    try {
        auto requesting = requestDiaryList(std::move(fallbackUserId));
        HttpResponse response = co_await std::move(requesting);
        // Read on the thread pool: 100,000 items are some 23 MB of JSON.
        auto reading = [response = std::move(response)] { return readList(response); };
        auto read = off_thread::run(std::move(reading));
        co_return co_await std::move(read);
    } catch (const std::exception &e) {
        debug_log::line(QStringLiteral("GET DIARY ERROR: ") + failures::displayText(e));
        throw;
    }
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
