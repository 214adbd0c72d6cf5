/*
 * Fetches the postings of a period in one request and turns the judged JSON reply into an
 * AllPostingsPage. fetch settles the user id under postingsRules, sends a GET for the first page
 * with no search and every category, and awaits the reply. It then judges and reads the reply on
 * another thread through pageFrom. pageFrom checks the types of "data" and "has_more" and each
 * element, and throws failures::Exception on any fault rather than returning part of a page.
 */
#include "enquiries/services/all_postings_api.h"

#include "core/net/api_call.h"
#include "core/util/failures.h"
#include "core/util/off_thread.h"
#include "core/util/wire_keys.h"

namespace {

// A function-local static, so the rules and pageFrom share one text, built on first use.
const QString &invalidResponse()
{
    static const QString text = QStringLiteral("The server returned an invalid postings response.");
    return text;
}

api::Rules postingsRules()
{
    api::Rules rules;
    // 401 and 403 share the sign-in text; per the header, the body is not read for them.
    rules.statusTexts = {{{401, 403}, {QStringLiteral("Sign in to view postings.")}}};
    rules.status = api::Rules::Status::Exactly200;
    rules.bodyFirst = true; // any other status: its "error" once the body reads as JSON
    rules.notJsonText = {invalidResponse()};
    rules.notObjectText = {invalidResponse()};
    rules.messageKeys = {wire::error};
    rules.rejectedText = {QStringLiteral("Unable to load postings.")};
    rules.missingUserText = {QStringLiteral("User ID not found in saved preferences. Please log in again.")};
    return rules;
}

} // namespace

AllPostingsPage AllPostingsApi::pageFrom(const ordered_json &reply)
{
    const ordered_json &data = json::member(reply, "data");
    const ordered_json &hasMore = json::member(reply, "has_more");
    // Both checks must pass: a list with a non-boolean "has_more", or the reverse, fails the whole
    // reply.
    if (!data.is_array() || !hasMore.is_boolean())
        throw failures::Exception(invalidResponse());

    AllPostingsPage page;
    page.hasMore = hasMore.get<bool>();
    // The JSON array size is known up front, so the list is sized once before the loop.
    page.rows.reserve(qsizetype(data.size()));
    for (const ordered_json &element : data) {
        if (!element.is_object())
            throw failures::Exception(QStringLiteral("The server returned an invalid posting."));
        AccountTransaction row = AccountTransaction::fromJson(element);
        // An amount no list or document can show as the figure it is.
        if (row.unreadableAmount())
            throw failures::Exception(QStringLiteral("The server returned an invalid posting."));
        // The row is moved in, since it is not used after this.
        page.rows.append(std::move(row));
    }
    return page;
}

QCoro::Task<AllPostingsPage> AllPostingsApi::fetch(QString startDate, QString endDate, QString userId) const
{
    // Built once and used twice: first for the user check, then captured by the reading lambda.
    const api::Rules rules = postingsRules();
    // Throws the missing-user text before any request exists, so nothing is sent.
    const qint64 id = api::requireUser(userId, rules);
    api::Request request =
        api::Request::get(QStringLiteral("all_postings.php"), {{QStringLiteral("userId"), QString::number(id)},
                                                               {QStringLiteral("start_date"), startDate},
                                                               {QStringLiteral("end_date"), endDate},
                                                               {QStringLiteral("search"), QString()},
                                                               {QStringLiteral("category"), QStringLiteral("all")},
                                                               {QStringLiteral("page"), QStringLiteral("1")}});
    // The member timeout (30 s by default) bounds this one request.
    request.timeout = timeout;
    auto sending = api::send(std::move(request));
    const HttpResponse response = co_await std::move(sending);
    // Read off the UI thread: a period of the whole firm is tens of thousands of rows.
    auto reading = [response, rules] { return pageFrom(api::judge(response, rules)); };
    co_return co_await off_thread::run(std::move(reading));
}
