/*
 * Merges, orders and shifts inline format ranges, and converts them to and from JSON. Normalising
 * works one name at a time and then sorts the joined result. Carrying reduces a text edit to one
 * replaced stretch and maps the start and end of a mark by different rules, so that text typed at
 * an edge stays outside. It can leave empty or touching ranges, which a later call to normalized
 * drops or merges.
 */
#include "core/pages/PageMark.h"

#include "core/model/values/Text.h"
#include "core/pages/PageJSON.h"
#include "core/pages/PageOffsets.h"
#include "core/pages/PageRawValues.h"

#include <algorithm>

namespace tf {

namespace {

// The raw names in code-point order: "bold", "code", "italic", "underline".
int rawOrder(PageMark::Name name)
{
    switch (name) {
    case PageMark::Name::bold: return 0;
    case PageMark::Name::code: return 1;
    case PageMark::Name::italic: return 2;
    case PageMark::Name::underline: return 3;
    }
    return 0;
}

// Expects nothing of its input's order and returns the ranges of one name sorted, with a gap
// between neighbours.
std::vector<PageMark> mergedRanges(const std::vector<PageMark>& marks, PageMark::Name name)
{
    std::vector<PageMark> ranges;
    for (const PageMark& mark : marks) {
        if (mark.name == name && mark.start < mark.end) {
            ranges.push_back(mark);
        }
    }
    // The loop below compares a range with the last merged one alone, which is enough only when
    // starts ascend.
    std::stable_sort(ranges.begin(), ranges.end(),
        [](const PageMark& a, const PageMark& b) { return a.start < b.start; });
    std::vector<PageMark> merged;
    for (const PageMark& mark : ranges) {
        // With <= touching ranges join too: 0..3 and 3..5 give 0..5.
        if (!merged.empty() && mark.start <= merged.back().end) {
            // A contained range must not shorten the result: 0..10 followed by 2..3 keeps 10.
            merged.back().end = std::max(merged.back().end, mark.end);
        } else {
            merged.push_back(mark);
        }
    }
    return merged;
}

// Where an offset of the old text lands in the new one.
struct TextChange {
    std::int64_t prefix = 0;  // p
    // The old stretch prefix..oldEnd was replaced by prefix..newEnd of the new text; both ends are
    // exclusive.
    std::int64_t oldEnd = 0;
    std::int64_t newEnd = 0;
    std::int64_t delta = 0;
    bool pureInsertion() const { return oldEnd == prefix; }
};

// Finds the longest common prefix, then the longest common suffix of what remains. When repeated
// letters make the place of an edit ambiguous, it lands as late as possible: "aa" to "aaa" counts
// as an insertion at 2.
TextChange changeBetween(const QString& oldText, const QString& newText)
{
    const std::u32string a = Text::scalars(oldText);
    const std::u32string b = Text::scalars(newText);
    const auto oldLength = static_cast<std::int64_t>(a.size());
    const auto newLength = static_cast<std::int64_t>(b.size());
    std::int64_t p = 0;
    while (p < oldLength && p < newLength && a[p] == b[p]) {
        ++p;
    }
    std::int64_t s = 0;
    // The suffix may not reach back into the prefix. For "aa" to "a" the prefix is 1 and this
    // limit is 0, giving oldEnd 2 and newEnd 1; without it the same letter would count twice and
    // oldEnd would fall below the prefix.
    const std::int64_t maxSuffix = std::min(oldLength - p, newLength - p);
    while (s < maxSuffix && a[oldLength - 1 - s] == b[newLength - 1 - s]) {
        ++s;
    }
    return {p, oldLength - s, newLength - s, newLength - oldLength};
}

std::int64_t carriedStart(std::int64_t value, const TextChange& c)
{
    if (value < c.prefix) {
        return value;
    }
    if (value == c.prefix) {
        // Text inserted at the start pushes the mark right, while a replacement beginning there
        // keeps the start, so the new text is marked if the mark reaches the end of the stretch.
        return c.pureInsertion() ? PageOffsets::add(c.prefix, c.delta) : value;
    }
    if (value < c.oldEnd) {
        // The start lay inside the replaced stretch, so the mark resumes after the new text.
        return c.newEnd;
    }
    return PageOffsets::add(value, c.delta);
}

std::int64_t carriedEnd(std::int64_t value, const TextChange& c)
{
    if (value < c.prefix) {
        return value;
    }
    // An end at the edit point stays put, which leaves inserted text outside; an end inside the
    // replaced stretch falls back to where it began.
    if (value == c.prefix || value < c.oldEnd) {
        return c.prefix;
    }
    return PageOffsets::add(value, c.delta);
}

} // namespace

const std::array<PageMark::Name, 4>& PageMark::allNames()
{
    static const std::array<Name, 4> names = {Name::bold, Name::italic, Name::code, Name::underline};
    return names;
}

QString PageMark::rawValue(Name name)
{
    switch (name) {
    case Name::bold: return QStringLiteral("bold");
    case Name::italic: return QStringLiteral("italic");
    case Name::code: return QStringLiteral("code");
    case Name::underline: return QStringLiteral("underline");
    }
    return {};
}

std::optional<PageMark::Name> PageMark::nameFromRawValue(QStringView raw)
{
    return PageRawValues::caseNamed(allNames(), raw, rawValue);
}

bool PageMark::rawOrderLess(Name a, Name b)
{
    return rawOrder(a) < rawOrder(b);
}

std::optional<std::vector<PageMark>> PageMark::normalized(const std::vector<PageMark>& marks)
{
    std::vector<PageMark> result;
    for (Name name : allNames()) {
        const std::vector<PageMark> merged = mergedRanges(marks, name);
        result.insert(result.end(), merged.begin(), merged.end());
    }
    if (result.empty()) {
        return std::nullopt;
    }
    // The list is grouped by name at this point. Merged ranges of one name have distinct starts,
    // so a tie is between different names.
    std::stable_sort(result.begin(), result.end(), [](const PageMark& a, const PageMark& b) {
        if (a.start != b.start) {
            return a.start < b.start;
        }
        return rawOrderLess(a.name, b.name);
    });
    return result;
}

std::vector<PageMark> PageMark::carried(const std::vector<PageMark>& marks, const QString& oldText,
    const QString& newText)
{
    const TextChange change = changeBetween(oldText, newText);
    std::vector<PageMark> out;
    out.reserve(marks.size());
    for (const PageMark& mark : marks) {
        const std::int64_t start = carriedStart(mark.start, change);
        // A mark wholly inside the replaced stretch would come out inverted. For "abcdef" to
        // "abXYf", mark 3..4 maps to start 4 and end 2, and becomes the empty 4..4.
        const std::int64_t end = std::max(carriedEnd(mark.end, change), start);
        out.emplace_back(mark.name, start, end);
    }
    return out;
}

JSONValue PageMark::toJSON() const
{
    return JSONValue::object({
        {QStringLiteral("name"), rawValue(name)},
        {QStringLiteral("start"), static_cast<long long>(start)},
        {QStringLiteral("end"), static_cast<long long>(end)},
    });
}

PageMark PageMark::fromJSON(const JSONValue& value, const QString& path)
{
    const JSONValue::Object& object = PageJSON::object(value, path);
    const QString raw = PageJSON::string(object, QStringLiteral("name"), path);
    const std::int64_t start = PageJSON::integer(object, QStringLiteral("start"), path);
    const std::int64_t end = PageJSON::integer(object, QStringLiteral("end"), path);
    const std::optional<Name> name = nameFromRawValue(raw);
    if (!name) {
        // This call has to throw, because the return below reads *name. The offsets are not
        // range-checked, so negative or inverted marks load as written.
        PageJSON::unknownName(QStringLiteral("mark name"), raw, PageJSON::keyPath(path, QStringLiteral("name")));
    }
    return PageMark(*name, start, end);
}

} // namespace tf
