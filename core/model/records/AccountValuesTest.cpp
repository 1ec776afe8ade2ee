/*
 * Checks how values of the account are read from JSON with missing or mistyped members, and the
 * small rules built on them. The table tests run JSON text through parsed() and compare whole
 * records, so a single wrong member fails its case and the JSON is printed with it.
 */
#include "core/model/records/AccountEmails.h"
#include "core/model/records/Device.h"
#include "core/model/records/SecurityEvent.h"
#include "core/model/records/UserRecord.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

JSONValue parsed(const char* json) { return JSONValue::parse(QByteArray(json)); }

TEST(AccountValuesTest, devicesAndEventsTakeDefaultsForOddMembers)
{
    struct Case {
        const char* json;
        Device expected;
    };
    // The last two inputs are no objects, a bare number and an array, and give the same device as
    // a default one.
    const Case devices[] = {
        {R"({"id":"d1","name":"Desk","created_at":"2026-01-02T03:04:05Z","last_used_at":"2026-02-02T03:04:05Z"})",
         {"d1", "Desk", QStringLiteral("2026-01-02T03:04:05Z"), QStringLiteral("2026-02-02T03:04:05Z")}},
        {R"({"id":"d2"})", {"d2", "", std::nullopt, std::nullopt}},
        {R"({"id":"d3","name":7,"last_used_at":null,"created_at":false})", {"d3", "", std::nullopt, std::nullopt}},
        {"12", {}},
        {"[\"d4\"]", {}},
    };
    for (const Case& c : devices)
        EXPECT_EQ(Device::fromJSON(parsed(c.json)), c.expected) << c.json;

    EXPECT_EQ(SecurityEvent::fromJSON(parsed(R"({"id":"e1","kind":"sign_in","text":"Signed in","created_at":"x"})")),
              (SecurityEvent {"e1", "sign_in", "Signed in", "x"}));
    // A number, a null and an array where texts belong all read as empty, so nothing tells this
    // event from a default one.
    EXPECT_EQ(SecurityEvent::fromJSON(parsed(R"({"id":1,"kind":null,"text":["t"]})")), SecurityEvent {});
    EXPECT_EQ(SecurityEvent::fromJSON(parsed("null")), SecurityEvent {});
}

TEST(AccountValuesTest, emailListReadsItsMembersByType)
{
    struct Case {
        const char* json;
        AccountEmails expected;
    };
    using E = AccountEmails::Email;
    // Fractions are cut toward zero: 3.9 gives 3 and -2.5 gives -2. 9223372036854775808 is 2^63,
    // one past the largest signed 64-bit value, so it reads as 10, as 1e300 does. The number 1 and
    // the text "true" are no flags and read as false.
    const Case cases[] = {
        {R"({"emails":[{"email":"a@x.org","main":true},{"email":"b@x.org"}],"max":3,"apple":true})",
         {{E {"a@x.org", true}, E {"b@x.org", false}}, 3, true}},
        {R"({"emails":[{"main":true},{"email":5},"c@x.org",{"email":"d@x.org","main":1}]})",
         {{E {"d@x.org", false}}, 10, false}},
        {R"({"emails":{"email":"a@x.org"},"max":3.9,"apple":"true"})", {{}, 3, false}},
        {R"({"max":-2.5})", {{}, -2, false}},
        {R"({"max":"4"})", {{}, 10, false}},
        {R"({"max":1e300})", {{}, 10, false}},
        {R"({"max":9223372036854775808})", {{}, 10, false}},
        {"[]", {{}, 10, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccountEmails::fromJSON(parsed(c.json)), c.expected) << c.json;
}

TEST(AccountValuesTest, emailListSaysWhatMayBeAddedOrRemoved)
{
    using E = AccountEmails::Email;
    const AccountEmails one {{E {"a@x.org", true}}, 10, false};
    EXPECT_TRUE(one.canAdd());
    EXPECT_FALSE(one.canRemove());
    const AccountEmails full {{E {"a@x.org", true}, E {"b@x.org", false}}, 2, false};
    EXPECT_FALSE(full.canAdd());
    EXPECT_TRUE(full.canRemove());
    // With a max of 0 even an empty list is full, since 0 < 0 is false.
    EXPECT_FALSE((AccountEmails {{}, 0, false}).canAdd());
    EXPECT_EQ(one.emails.front().id(), "a@x.org");
}

TEST(AccountValuesTest, aGuestHasAnAddressAtTheGuestDomainExactly)
{
    struct Case {
        QString email;
        bool guest;
    };
    // The upper-case row differs from the first only while the guest domain holds a lower-case
    // letter. The bare domain fails for want of an "@", and a subdomain is not the domain itself.
    const Case cases[] = {
        {"guest-1a2b3c4d@" + UserRecord::guestDomain(), true},
        {"guest-1a2b3c4d@" + UserRecord::guestDomain().toUpper(), false},
        {"guest@sub." + UserRecord::guestDomain(), false},
        {UserRecord::guestDomain(), false},
        {"jane@example.org", false},
        {"", false},
    };
    for (const Case& c : cases) {
        UserRecord user;
        user.email = c.email;
        EXPECT_EQ(user.isGuest(), c.guest) << c.email.toStdString();
    }
}

} // namespace
} // namespace tf
