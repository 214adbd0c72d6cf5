#pragma once

// Replies a hostile server might send: JSON nested far deeper than any real reply.
//
//   Reply::text(testing::nestedJson(100'000, testing::Nesting::Arrays), 200, "application/json");
//   testing::nestedJson(1'000, testing::Nesting::InMessage); // {"success":false,"message":[[...]]}
//   for (const auto &[name, body] : testing::nestedReplies()) QTest::newRow(name) << body;

#include <QByteArray>
#include <QList>
#include <utility>

namespace testing {

enum class Nesting {
    Arrays,    // [[[ ... ]]]
    Objects,   // {"a":{"a": ... 1}}
    InMessage, // {"success":false,"message":[[[ ... ]]]}: arrays one level down
};

// Well-formed JSON `depth` levels deep.
inline QByteArray nestedJson(int depth, Nesting nesting)
{
    switch (nesting) {
    case Nesting::Arrays:
        return QByteArray(depth, '[') + QByteArray(depth, ']');
    case Nesting::Objects:
        return QByteArray("{\"a\":").repeated(depth) + "1" + QByteArray(depth, '}');
    case Nesting::InMessage:
        break;
    }
    return R"({"success":false,"message":)" + nestedJson(depth - 1, Nesting::Arrays) + "}";
}

// The replies every reader of a reply is tried with: arrays, objects and a "message" nested
// 1,000 and 100,000 deep, each named for a test row.
inline QList<std::pair<const char *, QByteArray>> nestedReplies()
{
    return {{"arrays 1,000 deep", nestedJson(1000, Nesting::Arrays)},
            {"arrays 100,000 deep", nestedJson(100'000, Nesting::Arrays)},
            {"objects 1,000 deep", nestedJson(1000, Nesting::Objects)},
            {"objects 100,000 deep", nestedJson(100'000, Nesting::Objects)},
            {"in the message 1,000 deep", nestedJson(1000, Nesting::InMessage)},
            {"in the message 100,000 deep", nestedJson(100'000, Nesting::InMessage)}};
}

} // namespace testing
