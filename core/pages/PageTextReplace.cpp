/*
 * Replaces one passage in a page's text blocks and gives back the edits for it. The passage must
 * occur exactly once and lie within one block; otherwise an error is thrown and no edits come out.
 * Search and marks count in scalars, the string itself is cut in UTF-16.
 */
#include "core/pages/PageText.h"

#include "core/model/values/Text.h"
#include "core/pages/PageReplaceError.h"

#include <algorithm>

namespace tf::PageText {

namespace {

// The text blocks' scalars joined by line feeds, with where each block starts.
struct Searched {
    std::u32string scalars;
    // Points into the vector passed to searched(), which must outlive this.
    std::vector<const PageBlock*> blocks;
    std::vector<std::size_t> starts;
};

Searched searched(const std::vector<PageBlock>& blocks)
{
    Searched s;
    for (const PageBlock& block : blocks) {
        if (!block.isText()) {
            continue;
        }
        if (!s.blocks.empty()) {
            s.scalars.push_back(U'\n');
        }
        s.blocks.push_back(&block);
        s.starts.push_back(s.scalars.size());
        s.scalars += Text::scalars(block.text.value_or(QString()));
    }
    return s;
}

struct Matches {
    std::int64_t count = 0;
    std::size_t first = 0;
};

// Every position where `needle` stands, overlapping ones included, in
// linear time (Knuth–Morris–Pratt).
Matches findAll(const std::u32string& haystack, const std::u32string& needle)
{
    // border[i] is the length of the longest proper prefix of the needle that also ends at i. An
    // empty needle must be kept out by the caller.
    std::vector<std::size_t> border(needle.size(), 0);
    for (std::size_t i = 1, k = 0; i < needle.size(); ++i) {
        while (k > 0 && needle[i] != needle[k]) {
            k = border[k - 1];
        }
        if (needle[i] == needle[k]) {
            ++k;
        }
        border[i] = k;
    }
    Matches found;
    for (std::size_t i = 0, k = 0; i < haystack.size(); ++i) {
        while (k > 0 && haystack[i] != needle[k]) {
            k = border[k - 1];
        }
        if (haystack[i] == needle[k]) {
            ++k;
        }
        if (k == needle.size()) {
            if (found.count++ == 0) {
                found.first = i + 1 - needle.size();
            }
            // Falling back instead of starting over finds overlaps: "aa" in "aaa" counts twice.
            k = border[k - 1];
        }
    }
    return found;
}

} // namespace

std::vector<PageEdit> replacing(const QString& old, const QString& replacement, const std::vector<PageBlock>& blocks)
{
    const std::u32string needle = Text::scalars(old);
    if (needle.empty()) {
        throw PageReplaceError::empty();
    }
    const Searched page = searched(blocks);
    const Matches matches = findAll(page.scalars, needle);
    if (matches.count != 1) {
        throw PageReplaceError::matches(old, matches.count);
    }
    // Finds the last block that starts at or before the match. With "ab" and "cd" the starts are 0
    // and 3, so a match at 3 gives index 1.
    const auto in = std::upper_bound(page.starts.begin(), page.starts.end(), matches.first) - page.starts.begin() - 1;
    const PageBlock& block = *page.blocks[in];
    const QString text = block.text.value_or(QString());
    const auto o = static_cast<qsizetype>(matches.first - page.starts[in]);
    const auto e = o + static_cast<qsizetype>(needle.size());
    // Reaching past the block's end means the match took in a joining line feed: "b\nc" begins at
    // 1 and ends at 4, but "ab" has only 2 scalars.
    if (e > Text::scalarCount(text)) {
        throw PageReplaceError::spansBlocks(old);
    }
    const qsizetype from = Text::utf16Offset(text, o);
    const qsizetype to = Text::utf16Offset(text, e);
    std::vector<PageEdit> edits = {PageEdit::setText(block.id, text.left(from) + replacement + text.mid(to))};

    const qsizetype added = Text::scalarCount(replacement);
    if (added == 0) {
        return edits;
    }
    std::vector<PageMark::Name> names;
    for (const PageMark& mark : block.allMarks()) {
        // Only marks covering the whole old passage go onto the new text, each name once.
        if (mark.start <= o && mark.end >= e && std::find(names.begin(), names.end(), mark.name) == names.end()) {
            names.push_back(mark.name);
        }
    }
    // Makes the order of edits independent of the order of marks in the block.
    std::sort(names.begin(), names.end(), PageMark::rawOrderLess);
    for (PageMark::Name name : names) {
        // Comes after setText, since the range counts in the new text.
        edits.push_back(PageEdit::mark(block.id, name, o, o + added, true));
    }
    return edits;
}

} // namespace tf::PageText
