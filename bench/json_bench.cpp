// Reading replies: what the nesting limit costs on a large ordinary reply, and how fast a hostile
// one is refused. For a 1 MB cashbook-like reply it prints the parse alone, the bracket pre-scan
// alone, the reader (pre-scan and parse) and, for comparison, a parse that checks the depth in the
// parser's callback; then the reader and the batch post's reply reading on replies nested
// 100,000 deep (200 KB). Each is run 20 times; the median and the slowest run are printed.
//
//   cmake --build build/release --target json_bench
//   build/release/json_bench

#include "bench_timing.h"
#include "core/util/debug_log.h"
#include "core/util/json.h"
#include "posting/services/batch_post.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

void report(const char *what, bench::Times ms)
{
    std::printf("%-58s median %8.3f ms  slowest %8.3f ms\n", what, ms.median, ms.slowest);
}

// A cashbook page of about 1 MB: rows of texts and amounts, three levels deep.
QByteArray cashbookReply()
{
    ordered_json rows = ordered_json::array();
    for (int i = 0; rows.dump().size() < 1'000'000; ++i)
        rows.push_back({{"datum", "20250304"},
                        {"tyd", "081500"},
                        {"acno", "P" + std::to_string(1000 + i)},
                        {"besk", "TRec Transfer fees and deposit [" + std::to_string(i) + "] {note}"},
                        {"ref", "R" + std::to_string(i)},
                        {"tdt", 1234.5 + i},
                        {"tcr", 0},
                        {"flags", {"a", "b"}}});
    return json::dumpBytes({{"success", true}, {"opening_balance", 1500.0}, {"transactions", rows}});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray ordinary = cashbookReply();
    std::size_t elements = 0; // keeps the parses from being dropped
    std::printf("json_bench: ordinary reply %lld bytes, nesting limit %d\n", static_cast<long long>(ordinary.size()),
                json::kMaxDepth);

    report("parse alone (no nesting limit)", bench::measure([&] {
               elements += ordered_json::parse(ordinary.constBegin(), ordinary.constEnd(), nullptr, false).size();
           }));
    // The same text with 513 "[" at its end: the pre-scan reads it all, then refuses it unparsed.
    const QByteArray deepAtTheEnd = ordinary + QByteArray(json::kMaxDepth + 1, '[');
    report("bracket pre-scan alone (refused at the end)", bench::measure([&] { (void)json::parse(deepAtTheEnd); }));
    report("json::parse (pre-scan, then parse)", bench::measure([&] { (void)json::parse(ordinary); }));
    report("parse with a depth check in the callback", bench::measure([&] {
               bool tooDeep = false;
               const auto callback = [&tooDeep](int depth, ordered_json::parse_event_t, ordered_json &) {
                   if (depth > json::kMaxDepth)
                       tooDeep = true;
                   return !tooDeep;
               };
               elements += ordered_json::parse(ordinary.constBegin(), ordinary.constEnd(), callback, false).size();
           }));

    for (const auto &[name, body] :
         {std::pair{"arrays", QByteArray(100'000, '[') + QByteArray(100'000, ']')},
          std::pair{"objects", QByteArray("{\"a\":").repeated(100'000) + "1" + QByteArray(100'000, '}')}}) {
        const std::string title = std::string("json::parse refuses ") + name + " 100,000 deep";
        report(title.c_str(), bench::measure([&] { (void)json::parse(body); }));
        HttpResponse reply;
        reply.status = 200;
        reply.body = body;
        posting::BatchRules rules;
        const std::string post = std::string("batch reply read, ") + name + " 100,000 deep (log on)";
        debug_log::setSink([](const QString &) {});
        report(post.c_str(), bench::measure([&] {
                   try {
                       (void)posting::readReply(rules, reply, {});
                   } catch (const std::exception &) {
                   }
               }));
        debug_log::setSink(nullptr);
    }
    return elements == 0 ? 1 : 0;
}
