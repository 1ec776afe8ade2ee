/*
 * Merges neighbouring text blocks into one. joinTextRun lists the block kinds, textRun finds the
 * run around an index, joinParagraphs builds the text and shifts the marks, and the run's first
 * block takes the result before the others are erased.
 */
#include "core/pages/PageText.h"

#include "core/model/values/Text.h"
#include "core/pages/PageOffsets.h"

#include <algorithm>

namespace tf::PageText {

// The gap lies before kinds[gap] and is clamped to the list. For text, text, link, a gap of 1
// gives 0 to 2, with the end exclusive.
std::optional<Range> textRun(qsizetype gap, const std::vector<PageBlock::Kind>& kinds)
{
    const auto count = static_cast<qsizetype>(kinds.size());
    const qsizetype g = std::clamp<qsizetype>(gap, 0, count);
    qsizetype start = g;
    while (start > 0 && kinds[start - 1] == PageBlock::Kind::text) {
        --start;
    }
    qsizetype end = g;
    while (end < count && kinds[end] == PageBlock::Kind::text) {
        ++end;
    }
    if (end - start < 2) {
        return std::nullopt;
    }
    return Range{start, end};
}

Paragraph joinParagraphs(const std::vector<Paragraph>& paragraphs)
{
    Paragraph joined;
    std::int64_t offset = 0;
    for (const Paragraph& p : paragraphs) {
        // Empty paragraphs add neither a line feed nor their marks.
        if (p.text.isEmpty()) {
            continue;
        }
        if (!joined.text.isEmpty()) {
            joined.text.append(QLatin1Char('\n'));
            ++offset;
        }
        for (const PageMark& mark : p.marks) {
            joined.marks.emplace_back(mark.name, PageOffsets::add(mark.start, offset), PageOffsets::add(mark.end, offset));
        }
        joined.text.append(p.text);
        // Marks count scalars, not UTF-16 units. After "ab" and a line feed, a mark at 0 to 1 in
        // "c" moves to 3 to 4.
        offset += Text::scalarCount(p.text);
    }
    return joined;
}

void joinTextRun(qsizetype index, std::vector<PageBlock>& blocks)
{
    std::vector<PageBlock::Kind> kinds;
    kinds.reserve(blocks.size());
    for (const PageBlock& block : blocks) {
        kinds.push_back(block.kind);
    }
    const std::optional<Range> run = textRun(index, kinds);
    if (!run) {
        return;
    }
    std::vector<Paragraph> paragraphs;
    for (qsizetype i = run->start; i < run->end; ++i) {
        paragraphs.push_back({blocks[i].text.value_or(QString()), blocks[i].allMarks()});
    }
    const Paragraph joined = joinParagraphs(paragraphs);
    PageBlock& first = blocks[run->start];
    first.text = joined.text;
    first.marks = PageMark::normalized(joined.marks);
    // Only blocks after the first go, so its id stays and the reference to it was valid while it
    // was written.
    blocks.erase(blocks.begin() + run->start + 1, blocks.begin() + run->end);
}

} // namespace tf::PageText
