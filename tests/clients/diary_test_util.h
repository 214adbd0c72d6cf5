#pragma once

// Helpers shared by the diary screen tests: diary items as diary.php lists them, a backend that
// answers the diary's requests, and a window whose navigation stack holds the page under test.

#include "fixture_server.h"
#include "test_env.h"

#include "core/ui/navigator.h"
#include "core/util/clock.h"
#include "core/util/json.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>

namespace diary_test {

// One item as diary.php lists it; overrides replace keys (a null "id" gives an item without one).
inline ordered_json item(qint64 id, const char *date, const char *title,
                         ordered_json overrides = ordered_json::object())
{
    ordered_json object = {{"id", id},
                           {"fileName", "Smit ** Jones"},
                           {"reference", "P0012L"},
                           {"category", "Deadline"},
                           {"title", title},
                           {"date", date},
                           {"time", nullptr},
                           {"reminder", "3 days before"},
                           {"priority", "Urgent"},
                           {"notes", ""},
                           {"completed", false}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        object[it.key()] = it.value();
    return object;
}

inline FixtureServer::Reply listReply(const ordered_json &items, int delayMs = 0)
{
    FixtureServer::Reply reply = FixtureServer::Reply::json({{"success", true}, {"data", items}});
    reply.delayMs = delayMs;
    return reply;
}

// The items as a JSON list (also a list of one: braces around one object would copy it).
inline FixtureServer::Reply listReply(std::initializer_list<ordered_json> items, int delayMs = 0)
{
    ordered_json list = ordered_json::array();
    for (const ordered_json &i : items)
        list.push_back(i);
    return listReply(list, delayMs);
}

inline FixtureServer::Reply done()
{
    return FixtureServer::Reply::json({{"success", true}});
}

// Today is Sunday 13 December 2026, ten in the morning.
inline void fixToday()
{
    app_clock::setNowFunction([] { return QDateTime(QDate(2026, 12, 13), QTime(10, 0)); });
}

// The test environment with today fixed at Sunday 13 December 2026.
struct Env : TestEnv {
    Env() { fixToday(); }
};

// A window whose navigation stack starts with the given page (the shell's place); tests push
// the pages they try above it.
struct Host {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Navigator *nav = nullptr;

    explicit Host(QWidget *first, QSize size = QSize(1280, 720))
    {
        window->resize(size);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new Navigator(first, window.get());
        layout->addWidget(nav);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the test window was not shown");
    }
    template <typename T> T *top() const { return qobject_cast<T *>(nav->top()); }
};

} // namespace diary_test
