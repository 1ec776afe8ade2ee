/*
 * Pins fnv1a to known results, so that a change to its constants, its step order or its text
 * encoding fails here.
 */
#include "core/model/values/StableHash.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(StableHash, Fnv1aMatchesThePublishedVectors)
{
    struct Case {
        QString text;
        std::uint64_t hash;
    } cases[] = {
        {QString(), 0xcbf29ce484222325ULL},
        {QStringLiteral("a"), 0xaf63dc4c8601ec8cULL},
        {QStringLiteral("foobar"), 0x85944171f73967e8ULL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StableHash::fnv1a(c.text), c.hash) << c.text.toStdString();
}

TEST(StableHash, HashesTheUtf8BytesNotTheUtf16Units)
{
    // "é" is two UTF-8 bytes, C3 A9.
    std::uint64_t expected = 0xcbf29ce484222325ULL;
    // Repeats the hash by hand over both bytes; hashing the single UTF-16 unit 0x00E9 would give
    // another value.
    for (unsigned char byte : {0xC3, 0xA9}) {
        expected ^= byte;
        expected *= 0x100000001b3ULL;
    }
    EXPECT_EQ(StableHash::fnv1a(QStringLiteral("\u00E9")), expected);
}

} // namespace
} // namespace tf
