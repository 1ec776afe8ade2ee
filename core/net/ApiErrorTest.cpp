/*
 * Runs ApiError over a table of status and body pairs, then checks which of its texts may show the
 * body. The table covers code(), retryAfter(), the two status predicates and the user's sentence;
 * the second test sets description() against the text meant for logs.
 */
#include "core/net/ApiError.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(ApiErrorTest, derivedValuesFollowStatusAndBody)
{
    struct Case {
        int status;
        const char* body; // JSON text, or nullptr for a null body
        std::optional<QString> code;
        std::optional<std::int64_t> retryAfter;
        bool refusal;
        bool limited;
        QString words;
    };
    // Values of the wrong type count as absent: "retry_after" as the string "2" gives none, a
    // numeric "message" falls back to the status text, and an array body has no members. The
    // number 2.9 is cut to 2, while 1e300 lies outside int64 and gives none.
    const std::vector<Case> cases = {
        {404, R"({"error":"gone","message":"That list was deleted"})", "gone", {}, true, false, "That list was deleted"},
        {429, R"({"retry_after":2.9})", {}, 2, false, true, "Too many at once. Try again in a moment."},
        {429, R"({"retry_after":"2"})", {}, {}, false, true, "Too many at once. Try again in a moment."},
        {503, nullptr, {}, {}, false, false, "The server had a problem. Try again later."},
        {422, R"({"error":"invalid"})", "invalid", {}, true, false, "The server couldn't do that."},
        {401, R"({"message":7})", {}, {}, true, false, "You're signed out. Sign in again."},
        {403, R"([1])", {}, {}, true, false, "You don't have access to that."},
        {409, "{}", {}, {}, true, false, "It changed somewhere else meanwhile. Try again."},
        {500, R"({"retry_after":1e300})", {}, {}, false, false, "The server had a problem. Try again later."},
    };
    for (const Case& c : cases) {
        const ApiError e(c.status, c.body ? JSONValue::parse(c.body) : JSONValue());
        EXPECT_EQ(e.code(), c.code) << c.status;
        EXPECT_EQ(e.retryAfter(), c.retryAfter) << c.status << " " << (c.body ? c.body : "");
        EXPECT_EQ(e.isRefusal(), c.refusal) << c.status;
        EXPECT_EQ(e.isRateLimited(), c.limited) << c.status;
        EXPECT_EQ(e.errorDescription(), c.words) << c.status;
        // Reading through the base reference checks that the override gives the same sentence.
        const LocalizedError& localized = e;
        EXPECT_EQ(localized.localizedDescription(), c.words) << c.status;
    }
}

TEST(ApiErrorTest, textFormShowsTheBodyButTheLoggedTextDoesNot)
{
    const ApiError empty(409, JSONValue(JSONValue::Object{}));
    EXPECT_EQ(empty.description(), "HTTP 409: {}");

    const ApiError signIn(500, JSONValue::object({{"token", "s3cret"}, {"error", "bad_reply"}}));
    EXPECT_EQ(signIn.description(), R"(HTTP 500: {"error":"bad_reply","token":"s3cret"})");
    // The qualifier is needed because ApiError's own message(), which reads the body, hides the
    // base one.
    EXPECT_EQ(signIn.TfError::message(), "HTTP 500 (bad_reply)");
    EXPECT_FALSE(QString::fromUtf8(signIn.what()).contains("s3cret"));
}

} // namespace
} // namespace tf
