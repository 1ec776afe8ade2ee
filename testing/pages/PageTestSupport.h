/*
 * Builds page blocks and marks in one call and gives GoogleTest readable text for them. The
 * PrintTo overloads print marks, blocks and edits as their JSON, so a failed comparison shows
 * whole values. decodeFailure() turns a decoder's exception into a path that a test can compare.
 */
#pragma once

// Shorthands for the page tests: blocks, marks and readable failures.

#include "core/pages/PageBlock.h"
#include "core/pages/PageDecodeError.h"
#include "core/pages/PageDrawn.h"
#include "core/pages/PageEdit.h"
#include "core/pages/PageMark.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace tf {

inline void PrintTo(const PageMark& m, std::ostream* os)
{
    *os << m.toJSON().description().toStdString();
}
inline void PrintTo(const PageBlock& b, std::ostream* os)
{
    *os << b.toJSON().description().toStdString();
}
inline void PrintTo(const PageEdit& e, std::ostream* os)
{
    *os << e.toJSON().description().toStdString();
}

namespace PageTest {

using Kind = PageBlock::Kind;
using Style = PageBlock::Style;
using Name = PageMark::Name;
using Blocks = std::vector<PageBlock>;
using Edits = std::vector<PageEdit>;
using Marks = std::vector<PageMark>;

// The path a decoding failed at, or none when it did not fail.
template <class Decode>
std::optional<QString> decodeFailure(Decode decode, const char* json)
{
    // Parsing happens inside the try as well, but only PageDecodeError is caught; any other
    // exception goes on to the test.
    try {
        decode(JSONValue::parse(json));
    } catch (const PageDecodeError& e) {
        // An empty message fails the test without ending it, so the path is still returned.
        EXPECT_FALSE(e.message().isEmpty()) << json;
        return e.path();
    }
    return std::nullopt;
}

inline QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

inline PageMark bold(std::int64_t s, std::int64_t e) { return {PageMark::Name::bold, s, e}; }
inline PageMark italic(std::int64_t s, std::int64_t e) { return {PageMark::Name::italic, s, e}; }
inline PageMark code(std::int64_t s, std::int64_t e) { return {PageMark::Name::code, s, e}; }
inline PageMark underline(std::int64_t s, std::int64_t e) { return {PageMark::Name::underline, s, e}; }

// Takes the id first, while the factory takes it last; both id and text are QString, so a swap
// would compile.
inline PageBlock text(const QString& id, const QString& text, std::vector<PageMark> marks = {},
    std::optional<PageBlock::Style> style = std::nullopt)
{
    return PageBlock::textBlock(text, style, marks, id);
}

inline PageBlock divider(const QString& id)
{
    return PageBlock::divider(id);
}

inline PageBlock child(PageBlock::Kind kind, const QString& id, const QString& ref)
{
    return PageBlock::child(kind, ref, id);
}

// Keeps block order and duplicates, so comparing the result also checks the order.
inline std::vector<QString> ids(const std::vector<PageBlock>& blocks)
{
    std::vector<QString> out;
    for (const PageBlock& b : blocks) {
        out.push_back(b.id);
    }
    return out;
}

} // namespace PageTest
} // namespace tf
