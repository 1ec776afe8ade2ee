/*
 * Covers the two ways into an invite link: the token in entered text, and the link object in a
 * server reply. Both tests are tables that compare the whole optional result, so "none" is checked
 * as strictly as a value.
 */
#include "core/model/records/InviteLink.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(InviteLinkTest, tokenIsTheRunAfterJoinOrAWholeAsciiToken)
{
    struct Case {
        const char* text;
        std::optional<QString> expected;
    };
    // The bare-token rows sit around the limit of 16: "abcdefghijklmnop" has exactly 16 letters
    // and passes, while the row ending in "o" has 15 and does not. The row ending in "é" is long
    // enough but not ASCII, though the same letter is fine after "/join/". Outer white space is
    // trimmed, but a space inside the text or right after the marker is not skipped.
    const Case cases[] = {
        {"  https://tf.example/join/Ab3-_x9?ref=mail#top \n", QStringLiteral("Ab3-_x9")},
        {"https://tf.example/join/ab/more", QStringLiteral("ab")},
        {"/join/ab", QStringLiteral("ab")},
        {"/join/", std::nullopt},
        {"/join/?x=1", std::nullopt},
        {"/join/ x", std::nullopt},
        // The first "/join/" decides, even when a later one holds a token.
        {"/join//join/abc", std::nullopt},
        {"x/join/é1", QStringLiteral("é1")},
        // "e" with a combining acute accent stays one letter of the token.
        {"/join/e\u0301t", QStringLiteral("e\u0301t")},
        {"/join/日本語-1", QStringLiteral("日本語-1")},
        {"/JOIN/abcdefghijklmnop", std::nullopt},
        {"https://tf.example/JOIN/abcdefghijklmnop", std::nullopt},
        {"abcdefghijklmnop", QStringLiteral("abcdefghijklmnop")},
        {"\t AbCd-_0123456789xyz \r\n", QStringLiteral("AbCd-_0123456789xyz")},
        {"abcdefghijklmno", std::nullopt},
        {"abcdefgh ijklmnop", std::nullopt},
        {"abcdefghijklmnoé", std::nullopt},
        {"abcdefghijklmnop?", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    // fromUtf8 is needed because some rows hold text outside ASCII.
    for (const Case& c : cases)
        EXPECT_EQ(InviteLink::tokenIn(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(InviteLinkTest, replyGivesALinkOnlyWithItsTextMembers)
{
    const InviteLink full{"k1", "viewer", "https://tf.example/join/t", "t"};
    struct Case {
        const char* reply;
        std::optional<InviteLink> expected;
    };
    // Only the role has a fallback: absent or a number, it reads as "editor", while a missing or
    // mistyped "id", "url" or "token" gives no link at all. The unknown member "extra" is ignored.
    // The last rows have no object under "link", or no "link" to look up.
    const Case cases[] = {
        {R"({"link":{"id":"k1","role":"viewer","url":"https://tf.example/join/t","token":"t","extra":1}})", full},
        {R"({"link":{"id":"k1","url":"u","token":"t"}})", InviteLink{"k1", "editor", "u", "t"}},
        {R"({"link":{"id":"k1","role":5,"url":"u","token":"t"}})", InviteLink{"k1", "editor", "u", "t"}},
        {R"({"link":{"id":"k1","role":"viewer","url":"u"}})", std::nullopt},
        {R"({"link":{"id":7,"role":"viewer","url":"u","token":"t"}})", std::nullopt},
        {R"({"link":{"id":"k1","role":"viewer","url":null,"token":"t"}})", std::nullopt},
        {R"({"link":null})", std::nullopt},
        {R"({"link":["k1"]})", std::nullopt},
        {R"({"link":"k1"})", std::nullopt},
        {R"({})", std::nullopt},
        {R"([])", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InviteLink::fromReply(JSONValue::parse(QByteArray(c.reply))), c.expected) << c.reply;
}

} // namespace
} // namespace tf
