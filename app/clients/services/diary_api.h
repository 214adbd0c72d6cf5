#pragma once

// DiaryApi: the diary on the server. diary.php lists the signed-in user's items (GET) and stores
// a new one (POST); diary_complete.php moves an item to another day or marks it complete;
// diary_delete.php deletes it. Keeps no state.
//
//   const QList<ordered_json> objects = co_await DiaryApi::getAllDiary(userId);
//   const qint64 id = co_await DiaryApi::saveDiary(DiaryApi::SaveArgs::of(entry, userId));
//   co_await DiaryApi::moveDiaryItem(userId, entry.id, QDate(2027, 3, 5));
//
// Every failure is a failures::AppError whose display text the screens show after their own
// prefix ("Could not load diary: Exception: GET DIARY failed. Server returned 201.").

#include "clients/services/diary_entry.h"
#include "core/net/http_types.h"
#include "core/util/json.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class DiaryApi {
public:
    // The values of a new item, named as the server names them.
    struct SaveArgs {
        QString category;
        bool completed = false;
        QDateTime date; // only its day is sent
        QString fallbackUserId;
        QString fileName;
        QString notes;
        QString priority;
        QString reference;
        QString reminder;
        std::optional<QString> time;
        QString title;

        static SaveArgs of(const DiaryEntry &entry, const QString &fallbackUserId);
    };

    // The list reply's objects in order ("data" absent or null: none). Fails as a whole: a
    // "data" that is not a list, or one element that is not an object, fails the call.
    static QCoro::Task<QList<ordered_json>> getAllDiary(QString fallbackUserId);
    // The list read into records (DiaryEntry::fromJson); one malformed object fails the load. The
    // reply is read off the UI thread (a list of many thousand items is megabytes of JSON).
    static QCoro::Task<DiaryEntries> loadEntries(QString fallbackUserId);
    // The records of a list reply, by the rules of getAllDiary and DiaryEntry::fromJson, failing
    // as they do and in the same order. The items of "data" are read into records as the parser
    // meets them and are not kept as JSON, so that a long list never stands whole in memory twice;
    // each date text is read once. Blocking: loadEntries runs it on the thread pool.
    static DiaryEntries readList(const HttpResponse &response);
    // The new item's id. Can fail after the server stored the item ("Diary saved, but ...").
    static QCoro::Task<qint64> saveDiary(SaveArgs args);

    // The item requests. An item without an id (none, or below 1) is refused before anything is
    // sent, with "This diary item has no ID.".
    static QCoro::Task<void> moveDiaryItem(QString fallbackUserId, std::optional<qint64> id, QDate newDate);
    static QCoro::Task<void> completeDiaryItem(QString fallbackUserId, std::optional<qint64> id);
    static QCoro::Task<void> deleteDiaryItem(QString fallbackUserId, std::optional<qint64> id);

    // diary.php's reply rules: exactly 200, a JSON object, "success" exactly true; the failure
    // texts begin with the label ("GET DIARY failed. Server returned 201."). Writes the status
    // and the body to the debug log first.
    static ordered_json _decodeResponse(const HttpResponse &response, const QString &label);
    // yyyy-MM-dd, the year padded to four digits.
    static QString _formatDate(QDate date);
};
