#pragma once

#include <QByteArrayView>

#include <span>

// Where a title's place by title (lowercased, composed, code points
// compared) may start, told by its first character alone, so that titles
// read in their own code points' order tell which places are settled.
// Most characters' places start at or after them. Those of a few start a
// little below (`lower`); those of the rest, a mark that may lead or a
// character whose place may start far below, are read apart (`apart`).
// Capitals mostly start far past them (`raised`): they are walked in runs of
// their own, so that a list's capitals are not all read before its first
// small letters.
namespace tf::TitleStarts {

struct Range {
    char32_t from;
    char32_t to;
    // The least first character of the place of a title starting in it.
    char32_t lowest;
};

struct Lower {
    char32_t from;
    char32_t lowest;
};

// A place may start this far below its character and not be read apart.
constexpr char32_t nearBelow = 64;
// A place that starts this far past its character or more is raised.
constexpr char32_t raisedFrom = 16;

std::span<const Range> apart();
std::span<const Lower> lower();
std::span<const Lower> raised();

// The range read apart that holds `c`, if any.
const Range* apartRange(char32_t c);

// The runs of raised neighbours, each with its least place, and the one that
// holds `c`, if any.
std::span<const Range> raisedRanges();
const Range* raisedRange(char32_t c);
// The least first character of the place of a title that starts with `c`
// or a character after it in its raised run; `c` where it is not raised.
char32_t raisedLeastFrom(char32_t c);

// The least first character of the place of any title that starts at `c`
// or after it, apart from those read apart or raised.
char32_t leastPlaceFrom(char32_t c);

// The first code point of a UTF-8 text; 0 for an empty one.
char32_t firstOf(QByteArrayView utf8);

} // namespace tf::TitleStarts
