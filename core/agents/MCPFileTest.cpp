// Attached files as MCP content blocks, and when a file is too big to embed.

#include "core/agents/MCPFile.h"

#include "testing/agents/JSONTesting.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// The size is only what the record claims; it is not tied to the bytes a test passes to block.
FileRecord file(const char* type, std::int64_t bytes = 3)
{
    FileRecord f;
    f.id = "f1";
    f.taskID = "t1";
    f.listID = "l1";
    f.name = "notes";
    f.contentType = QString::fromLatin1(type);
    f.byteSize = bytes;
    return f;
}

// Gives "?" when the type is missing or not a string, so a malformed block fails the comparison
// instead of breaking the test.
QString blockType(const JSONValue& block)
{
    return block["type"].value_or(JSONValue()).stringValue().value_or("?");
}

TEST(MCPFileTest, BlocksFollowTheContentType)
{
    const QByteArray text("h\xc3\xa9!");
    // The byte c3 opens a two-byte sequence, but "(" cannot continue one, so this is not UTF-8.
    const QByteArray broken("h\xc3(");
    struct Case {
        const char* type;
        QByteArray bytes;
        const char* block;
    };
    // "image/PNG" shows that case counts and "text" that the slash is needed. The broken bytes
    // turn both text types into resources, while the picture rows carry bytes that are no picture,
    // since only the declared type is looked at there.
    const Case cases[] = {
        {"image/png", text, "image"},
        {"image/webp", text, "image"},
        {"image/PNG", text, "resource"},
        {"image/svg+xml", text, "resource"},
        {"text/plain", text, "text"},
        {"text/markdown", text, "text"},
        {"text/plain", broken, "resource"},
        {"application/json", text, "text"},
        {"application/sql", text, "text"},
        {"application/json", broken, "resource"},
        {"application/pdf", text, "resource"},
        {"", text, "resource"},
        {"text", text, "resource"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(blockType(MCPFile::block(file(c.type), c.bytes)), QString::fromLatin1(c.block));
    }
}

TEST(MCPFileTest, EachBlockCarriesItsBytes)
{
    const QByteArray bytes("h\xc3\xa9!");
    // The four bytes 68 c3 a9 21 encode as "aMOp" for the first three and "IQ==" for the last.
    EXPECT_EQ(MCPFile::block(file("image/png"), bytes),
        JSONValue::object({{"type", "image"}, {"data", "aMOpIQ=="}, {"mimeType", "image/png"}}));
    EXPECT_EQ(MCPFile::block(file("text/plain"), bytes), JSONValue::object({{"type", "text"}, {"text", "hé!"}}));
    EXPECT_EQ(MCPFile::block(file("application/pdf"), bytes),
        JSONValue::object({{"type", "resource"},
            {"resource",
                JSONValue::object({{"uri", "tf://file/f1"}, {"mimeType", "application/pdf"}, {"blob", "aMOpIQ=="}})}}));
    // No bytes at all is valid UTF-8, so an empty text file stays a text block with empty text.
    EXPECT_EQ(MCPFile::block(file("text/plain"), QByteArray()), JSONValue::object({{"type", "text"}, {"text", ""}}));
}

TEST(MCPFileTest, TooBigFilesLinkInsteadPastEachBound)
{
    struct Case {
        const char* type;
        std::int64_t bytes;
        bool links;
    };
    // Each bound is tried exactly and one byte above it. "image/JPEG" is not matched as a picture,
    // so at 6,000,000 bytes only the larger bound applies and it is still embedded.
    const Case cases[] = {
        {"image/jpeg", MCPFile::imageBytes, false},
        {"image/jpeg", MCPFile::imageBytes + 1, true},
        {"image/gif", 6'000'000, true},
        {"application/pdf", 6'000'000, false},
        {"application/pdf", MCPFile::embedBytes, false},
        {"application/pdf", MCPFile::embedBytes + 1, true},
        {"image/JPEG", 6'000'000, false},
        {"text/plain", MCPFile::embedBytes + 1, true},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.bytes));
        EXPECT_EQ(MCPFile::linksInstead(file(c.type, c.bytes)), c.links);
    }
}

TEST(MCPFileTest, FieldsNameTheFileAndWhereItHangs)
{
    EXPECT_EQ(MCPFile::value(file("image/png", 12'345'678)),
        JSONValue::object({{"id", "f1"}, {"name", "notes"}, {"bytes", 12'345'678}, {"type", "image/png"},
            {"task_id", "t1"}, {"list_id", "l1"}}));
    // Compares the written form as well, so that the size goes out as plain digits with no
    // fraction or exponent.
    EXPECT_EQ(MCPFile::value(file("image/png", 12'345'678))["bytes"]->serialize(), "12345678");
}

} // namespace
} // namespace tf::testing
