// The tags come out of the titles, so the first section's tag is the least
// among all the list's open titles, which the words of those titles' tags
// give (TagCandidates, OpenListWords): each to-do found through a word is
// kept only where its title really holds the tag. A section's to-dos are
// found through its words' documents, those of a tag of many of the list's
// titles walked in the list's order instead (newest first or by title, in
// that order), through the tag's screen.

#include "core/store/TagSectionHeads.h"

#include "core/store/ApartSort.h"
#include "core/store/FewKept.h"
#include "core/store/Hashtags.h"
#include "core/store/KeptHeads.h"
#include "core/store/OpenListWords.h"
#include "core/store/OwnOrder.h"
#include "core/store/RowScreen.h"
#include "core/store/ScreenedWalk.h"
#include "core/store/SectionHeads.h"
#include "core/store/TagCandidates.h"
#include "core/store/TagHolders.h"
#include "platform/sql/Handle.h"


#include <algorithm>
#include <utility>

namespace tf::TagSectionHeads {

namespace {

struct Tag : TagCandidates::Tag {
    // The list's open to-dos with the tag, once read.
    std::vector<TaskRecord> open;
};

std::vector<TaskRecord> openWithTag(const QString& listID, const Tag& tag, const HeadKeep& filter, sql::Handle& h)
{
    std::vector<TaskRecord> open = FewKept::openHolding(listID, tag.tag, tag.terms, h);
    if (filter)
        std::erase_if(open, [&](const TaskRecord& task) { return !filter(task); });
    std::sort(open.begin(), open.end(), inStoreOrder);
    return open;
}

std::vector<TaskRecord> walked(const QString& listID, const std::optional<ListSort>& sort, const HeadKeep& keep,
    std::int64_t rows, sql::Handle& h, const RowScreen& screen)
{
    return KeptHeads::head(listID, sort, rows, keep, h, screen).value_or(std::vector<TaskRecord>());
}

bool holdsTag(const TaskRecord& task, const QString& tag)
{
    return Hashtags::in(task.title).contains(tag);
}

// The list's order walked first for a tag of many titles
// (TagCandidates::walkedFirstFrom): its first `rows` there, or all where the
// list ends first. None where the walk meets too few. By hand only the
// tag's holders' names are looked up.
std::optional<std::vector<TaskRecord>> walkedFirst(
    const QString& listID, const Tag& tag, std::int64_t rows, const std::optional<ListSort>& sort, sql::Handle& h)
{
    if (tag.docs <= TagCandidates::walkedFirstFrom)
        return std::nullopt;
    const RowScreen screen = RowScreen::ofTag(tag.tag);
    const HeadKeep holds = [&tag](const TaskRecord& task) { return holdsTag(task, tag.tag); };
    if (sort && sort->sort == QStringLiteral("manual")) {
        std::optional<QSet<QString>> holders = TagHolders::ids(tag.tag, listID, h);
        if (!holders)
            return std::nullopt;
        return KeptHeads::byHandAmong(listID, sort->preferenceID, rows, holds, screen, std::move(*holders), h);
    }
    ScreenedWalk::Budget budget = TagCandidates::walkedFirstBudget(tag, rows);
    return KeptHeads::headWithin(listID, sort, rows, holds, screen, budget, h);
}

// A tag's section of those `filter` keeps: read through its words while the
// documents left to read hold them, and sorted, else counted as long and
// walked in the sort's order. With no filter, one of many titles is walked
// first (walkedFirst), for the head's `rows`.
SectionHeads::Section tagReads(const QString& listID, const std::optional<ListSort>& sort,
    const std::optional<ApartSort>& apart, Tag& tag, std::int64_t& docsLeft, std::int64_t rows, const HeadKeep& filter,
    sql::Handle& h)
{
    return {
        [&, rows](std::int64_t upTo) {
            // The words' titles are the list's open ones, each holding the
            // tag: more than upTo make a long section, walked unread.
            const std::int64_t cost = TagCandidates::readingCost(tag);
            if (tag.docs > upTo || cost > docsLeft)
                return upTo + 1;
            if (!filter) {
                if (std::optional<std::vector<TaskRecord>> first = walkedFirst(listID, tag, rows, sort, h)) {
                    // Short all the same: its first rows are read, no words.
                    tag.open = std::move(*first);
                    return tag.docs;
                }
            }
            docsLeft -= cost;
            tag.open = openWithTag(listID, tag, filter, h);
            return static_cast<std::int64_t>(tag.open.size());
        },
        [&](std::int64_t rows) -> std::optional<std::vector<TaskRecord>> {
            if (apart)
                return apart->first(tag.open, rows);
            const auto first = tag.open.begin() + std::min<std::int64_t>(rows, tag.open.size());
            return std::vector<TaskRecord>(tag.open.begin(), first);
        },
        [&](std::int64_t rows) {
            // Fewer of the list's open titles than the rows asked: no walk
            // finds them, and a walk that finds none looks at its whole bound.
            if (tag.docs < rows)
                return std::vector<TaskRecord>();
            const HeadKeep holds
                = [&](const TaskRecord& task) { return holdsTag(task, tag.tag) && (!filter || filter(task)); };
            return walked(listID, sort, holds, rows, h, RowScreen::ofTag(tag.tag));
        },
    };
}

// Those without a tag, last, are walked in the list's order for as many as
// the whole head holds, once: nothing else counts them.
SectionHeads::Section untaggedReads(const QString& listID, const std::optional<ListSort>& sort, std::int64_t rows,
    std::optional<std::vector<TaskRecord>>& first, const HeadKeep& filter, sql::Handle& h)
{
    const HeadKeep untagged
        = [&](const TaskRecord& task) { return Hashtags::in(task.title).isEmpty() && (!filter || filter(task)); };
    return {
        [&, rows, untagged](std::int64_t upTo) {
            first = KeptHeads::head(listID, sort, rows, untagged, h);
            return first ? static_cast<std::int64_t>(first->size()) : upTo + 1;
        },
        [&](std::int64_t wanted) {
            const auto end = first->begin() + std::min<std::int64_t>(wanted, first->size());
            return std::vector<TaskRecord>(first->begin(), end);
        },
        [](std::int64_t) { return std::vector<TaskRecord>(); },
    };
}

// The head's to-dos each once, in the list's order; none where its sort
// gives none.
std::optional<std::vector<TaskRecord>> eachOnce(std::vector<TaskRecord> rows, const std::optional<ApartSort>& apart)
{
    TagCandidates::keepEachOnce(rows);
    if (!apart) {
        std::sort(rows.begin(), rows.end(), inStoreOrder);
        return rows;
    }
    const auto size = static_cast<std::int64_t>(rows.size());
    return apart->first(std::move(rows), size);
}

} // namespace

std::optional<Head> head(
    const QString& listID, const std::optional<ListSort>& sort, std::int64_t rows, sql::Handle& h, const HeadKeep& filter)
{
    std::optional<TagCandidates::Known> known = TagCandidates::read(h, OpenListWords::prefix(listID));
    if (!known)
        return std::nullopt;
    const std::optional<ApartSort> apart = ApartSort::of(sort, h);
    std::int64_t docsLeft = TagCandidates::docsUpTo;
    std::vector<Tag> tags;
    tags.reserve(known->tags.size());
    for (TagCandidates::Tag& candidate : known->tags)
        tags.push_back(Tag{std::move(candidate), {}});
    std::vector<SectionHeads::Section> reads;
    for (Tag& tag : tags)
        reads.push_back(tagReads(listID, sort, apart, tag, docsLeft, rows, filter, h));
    std::optional<std::vector<TaskRecord>> untagged;
    if (known->whole)
        reads.push_back(untaggedReads(listID, sort, rows, untagged, filter, h));
    std::optional<std::vector<TaskRecord>> first = SectionHeads::head(rows, reads);
    // Past the tags settled, the sections that follow are unknown.
    if (!first || (!known->whole && static_cast<std::int64_t>(first->size()) < rows))
        return std::nullopt;
    std::optional<std::vector<TaskRecord>> tasks = eachOnce(*first, apart);
    if (!tasks)
        return std::nullopt;
    return Head{std::move(*first), std::move(*tasks)};
}

} // namespace tf::TagSectionHeads
