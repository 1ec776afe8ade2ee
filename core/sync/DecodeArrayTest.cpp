/*
 * Checks decodeArray() with user, list and block records: input that is no array yields an empty
 * list, order is kept, and one undecodable element fails the call. The user() helper builds the
 * valid JSON that good elements use and that one of the bad elements is cut from.
 */
#include "core/sync/DecodeArray.h"

#include "core/model/records/BlockRecord.h"
#include "core/model/records/RecordCoding.h"
#include "core/model/records/RecordTypes.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

JSONValue user(const char* id)
{
    return JSONValue::object({{"id", id}, {"revision", 2}, {"name", "N"}, {"email", "n@example.com"}});
}

TEST(DecodeArrayTest, AnythingButAnArrayGivesNoRecords)
{
    const std::optional<JSONValue> values[] = {std::nullopt, JSONValue(), JSONValue(3), JSONValue("x"),
                                               JSONValue::object({{"id", "u1"}}), JSONValue::array({})};
    for (const auto& value : values)
        EXPECT_TRUE(decodeArray<UserRecord>(value).empty()) << (value ? value->description().toStdString() : "absent");
}

TEST(DecodeArrayTest, RecordsComeInTheArraysOrder)
{
    // The ids are deliberately unsorted, so a result ordered by id would fail here.
    const std::vector<UserRecord> users = decodeArray<UserRecord>(JSONValue::array({user("u3"), user("u1"), user("u2")}));
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(users[0].id, QStringLiteral("u3"));
    EXPECT_EQ(users[1].id, QStringLiteral("u1"));
    EXPECT_EQ(users[2].id, QStringLiteral("u2"));
    EXPECT_EQ(users[0].revision, 2);
}

TEST(DecodeArrayTest, OneBadElementFailsTheWholeCall)
{
    JSONValue::Object noID = *user("u2").objectValue();
    noID.erase(QStringLiteral("id"));
    // Four ways to be undecodable: an object without its id, a bare string, a default value, and a
    // revision of 1.5 where a whole number is needed.
    const JSONValue bad[] = {JSONValue(noID), JSONValue("u2"), JSONValue(),
                             JSONValue::object({{"id", "u2"}, {"revision", 1.5}, {"name", "N"}, {"email", "e"}})};
    for (const JSONValue& element : bad) {
        SCOPED_TRACE(element.description().toStdString());
        // The bad element sits between two good ones, so u1 has already decoded when the error
        // comes and must not be returned alone.
        EXPECT_THROW(decodeArray<UserRecord>(JSONValue::array({user("u1"), element, user("u3")})), RecordDecodeError);
    }
}

TEST(DecodeArrayTest, EveryRecordTypeDecodesItsOwnJSON)
{
    ListRecord list(QStringLiteral("l1"), 4, QStringLiteral("Home"), QStringLiteral("a0"), false, std::nullopt,
                    std::nullopt);
    // A round trip: decode() has to read back what toJSON() wrote and give an equal record.
    EXPECT_EQ(decodeArray<ListRecord>(JSONValue::array({list.toJSON()})), std::vector<ListRecord>{list});
    const BlockRecord block(QStringLiteral("b1"), 1, QStringLiteral("u-me"), QStringLiteral("u9"));
    EXPECT_EQ(decodeArray<BlockRecord>(JSONValue::array({block.toJSON()})), std::vector<BlockRecord>{block});
}

} // namespace
} // namespace tf
