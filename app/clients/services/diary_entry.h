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
#include <memory>
#include <optional>

namespace diary_category {
// The categories the wizard writes; other values from the server are shown unchanged.
inline constexpr char courtDate[] = "Court Date";
inline constexpr char deadline[] = "Deadline";
inline constexpr char followUp[] = "Follow-up";
inline constexpr char consultation[] = "Consultation";
inline constexpr char document[] = "Document";
inline constexpr char other[] = "Other";
} // namespace diary_category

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

    // One object of a list reply. The text fields take only JSON strings (null or absent give
    // their defaults); "id" only a JSON integer within 64 bits (or null/absent: none); "date" is
    // required ISO 8601 text; "completed" is yes only for the JSON value true. Anything else is a
    // failures::TypeError naming the key.
    static DiaryEntry fromJson(const ordered_json &object);

    // ISO 8601 as the server writes it: "2026-12-13", "2026-12-13 09:30:00",
    // "2026-12-13T09:30:00.250Z", "20261213T0930+02:00" ... A form without a zone is local time;
    // one with a zone is that moment in local time. A month, day, hour, minute or second beyond
    // its range carries into the next (2026-02-30 is 2 March). Invalid for anything else.
    static QDateTime parseDate(QStringView text);

    bool operator==(const DiaryEntry &) const = default;
};

using DiaryEntries = QList<std::shared_ptr<DiaryEntry>>;
