#include "crdt/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace tf::crdt {
namespace {

std::string hex(const ChangeHash& h)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (auto b : h) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

TEST(Sha256Test, MatchesPublishedVectors)
{
    struct Case {
        std::string input;
        std::string digest;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first padding block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(c.input.data());
        EXPECT_EQ(hex(Sha256::digest({p, c.input.size()})), c.digest) << c.input.size() << " bytes";
        EXPECT_EQ(hex(Sha256::portable({p, c.input.size()})), c.digest) << c.input.size() << " bytes";
    }
}

// Every length around the block and padding edges, where the processor's instructions and
// the portable code part ways.
TEST(Sha256Test, BothWaysAgreeAtEveryLength)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t n = 0; n < 300; ++n) {
        EXPECT_EQ(hex(Sha256::digest(bytes)), hex(Sha256::portable(bytes))) << n << " bytes";
        bytes.push_back(static_cast<std::uint8_t>(n * 131 + 7));
    }
}

} // namespace
} // namespace tf::crdt
