#pragma once

// DiaryEntry: one item of the firm's diary (a court date, a deadline, a follow-up ...), as
// diary.php lists it and as the diary wizard saves it. Fields carry the names of the JSON keys.
//
//   const DiaryEntry entry = DiaryEntry::fromJson(object); // failures::TypeError when malformed
//
// The diary list owns its records and shares them with the item page (DiaryEntries holds
// shared pointers): the page changes the same record in place after a confirmed move or
// completion, and the list shows the change when it redraws.

#include "core/util/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace diary_category {
// The categories the wizard writes; other values from the server are shown unchanged.
inline constexpr char courtDate[] = "Court Date";
inline constexpr char deadline[] = "Deadline";
inline constexpr char followUp[] = "Follow-up";
inline constexpr char consultation[] = "Consultation";
inline constexpr char document[] = "Document";
inline constexpr char other[] = "Other";
} // namespace diary_category

// What a list object holds under the keys a diary record reads, however it was read: from a
// whole JSON object (of), or by a reader that meets the keys one at a time (DiaryApi::readList).
// A key given twice keeps its last value, as in a parsed object.
struct DiaryFields {
    enum class Kind : quint8 { Absent, Null, Text, Integer, True, Other };
    struct Field {
        Kind kind = Kind::Absent;
        std::string text;              // Text: the string
        std::optional<qint64> integer; // Integer: the number, none beyond 64 signed bits
    };
    enum Key { Id, FileName, Reference, Category, Title, Date, Time, Reminder, Priority, Notes, Completed, KeyCount };
    std::array<Field, KeyCount> fields;

    // The record's key of that name, or -1 for any other key.
    static int keyOf(std::string_view name);
    // The field a JSON value makes.
    static Field fieldOf(const ordered_json &value);
    static DiaryFields of(const ordered_json &object);
};

struct DiaryEntry {
    std::optional<qint64> id; // none for a record the server gave no id
    QString fileName;         // the client file's display name
    QString reference;        // the client's account number
    QString category;
    QString title;
    QDateTime date; // local time
    std::optional<QString> time;
    QString reminder = QStringLiteral("7 days before");
    QString priority = QStringLiteral("Normal");
    QString notes;
    bool completed = false;

    // What one list reply's records share: the dates already read, by their text (a list holds
    // many items of one day, and making each local date-time again costs a look-up of the time
    // zone), and the texts that repeat from item to item (a reference, a category, a title, a
    // time, a reminder, a priority), held once.
    struct ReadCache {
        std::unordered_map<std::string, QDateTime> dates;
        std::unordered_map<std::string, QString> texts;
    };

    // One object of a list reply. The text fields take only JSON strings (null or absent give
    // their defaults); "id" only a JSON integer within 64 bits (or null/absent: none); "date" is
    // required ISO 8601 text; "completed" is yes only for the JSON value true. Anything else is a
    // failures::TypeError naming the key. A reader of a whole list passes one cache for all of it.
    static DiaryEntry fromJson(const ordered_json &object, ReadCache *cache = nullptr);
    // The same rules over the fields of one object, however they were read.
    static DiaryEntry fromFields(const DiaryFields &fields, ReadCache *cache = nullptr);

    // ISO 8601 as the server writes it: "2026-12-13", "2026-12-13 09:30:00",
    // "2026-12-13T09:30:00.250Z", "20261213T0930+02:00" ... A form without a zone is local time;
    // one with a zone is that moment in local time. A month, day, hour, minute or second beyond
    // its range carries into the next (2026-02-30 is 2 March). Invalid for anything else.
    static QDateTime parseDate(QStringView text);

    bool operator==(const DiaryEntry &) const = default;
};

using DiaryEntries = QList<std::shared_ptr<DiaryEntry>>;
