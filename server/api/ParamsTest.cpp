/*
 * Checks that the query and socket forms of the same parameters come out as equal objects, and
 * that wrong types and too many ids are refused with a status and a readable message. Both tests
 * run their tables against the one spec list below.
 */
#include "server/api/Params.h"

#include "server/request/ApiFailure.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

const std::vector<Params::Spec> specs = {
    {QStringLiteral("ids"), Params::Type::Ids},
    {QStringLiteral("since"), Params::Type::Integer},
    {QStringLiteral("list_id"), Params::Type::Text},
};

TEST(Params, QueryAndSocketFormsGiveTheSameObject)
{
    struct Case {
        const char* query;
        JSONValue socket;
        JSONValue expected;
    };
    const auto ab = JSONValue::array({"a", "b"});
    // A "+" in a query stays a plus sign, and an encoded comma still separates ids. A null and the
    // undeclared "other" leave no member, while an empty "ids=" leaves an empty list: given, but
    // holding nothing.
    const Case cases[] = {
        {"ids=a,b&since=12&list_id=x+y", JSONValue::object({{"ids", ab}, {"since", 12}, {"list_id", "x+y"}}),
            JSONValue::object({{"ids", ab}, {"since", 12}, {"list_id", "x+y"}})},
        {"ids=a%2Cb", JSONValue::object({{"ids", "a,b"}}), JSONValue::object({{"ids", ab}})},
        {"since=null&other=1", JSONValue::object({{"since", JSONValue()}, {"other", 1}}), JSONValue::Object{}},
        {"list_id=%C3%A9", JSONValue::object({{"list_id", "\u00e9"}}), JSONValue::object({{"list_id", "\u00e9"}})},
        {"ids=", JSONValue::object({{"ids", JSONValue::Array{}}}), JSONValue::object({{"ids", JSONValue::Array{}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(Params::fromQuery(QUrlQuery(QString::fromUtf8(c.query)), specs), c.expected);
        EXPECT_EQ(Params::fromJson(c.socket, specs), c.expected);
    }
}

TEST(Params, WrongTypesAndTooManyIdsAre422)
{
    QStringList many;
    // The loop includes maxIds itself, so it makes the ids 0 to 100: 101 of them, one more than is
    // allowed.
    for (int i = 0; i <= Params::maxIds; ++i)
        many << QString::number(i);
    const JSONValue bad[] = {
        JSONValue::object({{"since", 1.5}}),
        JSONValue::object({{"since", "soon"}}),
        JSONValue::object({{"ids", JSONValue::array({"a", 1})}}),
        JSONValue::object({{"list_id", 7}}),
        JSONValue::object({{"ids", many.join(QLatin1Char(','))}}),
    };
    for (const JSONValue& params : bad) {
        SCOPED_TRACE(params.description().toStdString());
        try {
            Params::fromJson(params, specs);
            // Reached only when fromJson did not throw. It records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "accepted";
        } catch (const ApiFailure& e) {
            EXPECT_EQ(e.status(), 422);
            // A body without a message, or with one that is not text, becomes an empty string, so
            // the check below fails instead of a null pointer being followed.
            const QString message = e.body().find(QStringLiteral("message"))
                ? e.body().find(QStringLiteral("message"))->stringValue().value_or(QString())
                : QString();
            EXPECT_FALSE(message.isEmpty());
            EXPECT_FALSE(message.endsWith(QLatin1Char('.')));
        }
    }
}

} // namespace
} // namespace tf::server
