// The sections are settled as in a plain list's head by tag
// (TagSectionHeads): the candidates give the tags in turn, each to-do found
// through a word is kept only where its title holds the tag, and a tag
// whose words' titles are many in every list (done ones too) is walked
// instead. Here the titles found are the smart list's, in any of the user's
// lists; a tag's walk passes over rows through its screen, list by list,
// each list that holds few of the tag's open titles (none, most often) read
// through them off the index instead (TagHolders); the walk of those
// without a tag, which no screen tells, reads the list's own head further
// and further.

#include "core/store/SmartListTagHeads.h"

#include "core/store/DayKey.h"
#include "core/store/Hashtags.h"
#include "core/store/HeadKeep.h"
#include "core/store/IDArray.h"
#include "core/store/RowCoding.h"
#include "core/store/RowScreen.h"
#include "core/store/ScreenedWalk.h"
#include "core/store/SectionHeads.h"
#include "core/store/SmartListArguments.h"
#include "core/store/StoreStatements.h"
#include "core/store/TagCandidates.h"
#include "core/store/TagHolders.h"
#include "platform/sql/Handle.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace tf::SmartListTagHeads {

namespace {

using SmartListReads::Mine;
using SmartListReads::Shape;

// A list's walk, even of no rows, costs about as much as passing this many:
// thousands of lists above the tag's titles are bounded too.
constexpr std::int64_t lookedAtPerList = 4;
// Each list whose open titles' words are looked up costs a few lookups of
// the index: past this many lists, they are walked instead, each a few rows
// of the walks' bound.
constexpr std::int64_t listsLookedUpTo = 500;
// A walk's first read: enough for a tag of one title in eight.
constexpr std::int64_t firstWalkPerRow = 8;
constexpr std::int64_t firstWalkAtLeast = 256;

// What each read starts from.
struct Asked {
    sql::Handle& h;
    const Mine& mine;
    Shape shape;
    const QString& today;
    SmartListOrder order;
    // Where given, the only assignees whose to-dos are read.
    std::optional<QSet<QString>> assignees;

    bool takes(const TaskRecord& task) const
    {
        return !assignees || (task.assigneeID && assignees->contains(*task.assigneeID));
    }
    // `screen`, met only by the assignees' to-dos where they are given.
    RowScreen ofAssignees(const RowScreen& screen) const
    {
        if (!assignees)
            return screen;
        return screen.alsoMeeting(RowScreen::ofAssignees(QStringList(assignees->begin(), assignees->end()), false));
    }
};

// What the head may still read, all its sections together: so many tags
// before a screenful cost no more than one.
struct Bounds {
    std::int64_t docs = TagCandidates::docsUpTo;
    ScreenedWalk::Budget screened;
    // The rows the walks tried before a tag's titles are read whole may look
    // at, all of them together.
    std::int64_t tried = ScreenedWalk::lookedAtUpTo;
    std::int64_t read = walkedUpTo;
    // The lists whose open titles' words are looked up, and the titles
    // read through them.
    std::int64_t lists = listsLookedUpTo;
    std::int64_t held = TagHolders::upTo;
};

struct Tag : TagCandidates::Tag {
    // The list's to-dos with the tag in its order, once read.
    std::optional<std::vector<TaskRecord>> held;
};

std::vector<TaskRecord> holding(const Asked& asked, const TagCandidates::Tag& tag)
{
    const QString& statement = StoreStatements::smartListOfTagTerm(asked.shape.list);
    std::vector<TaskRecord> out;
    QSet<QString> found;
    for (const QString& term : tag.terms) {
        sql::Arguments arguments = SmartListArguments::of(StoreStatements::smartList(asked.shape.list).values,
            asked.mine.me, asked.today, asked.mine.lists);
        arguments.add(sql::named(QStringLiteral("term"), term));
        for (TaskRecord& task : RowCoding::queryAll<TaskRecord>(asked.h, statement, arguments)) {
            if (!found.contains(task.id) && asked.takes(task) && Hashtags::in(task.title).contains(tag.tag)) {
                found.insert(task.id);
                out.push_back(std::move(task));
            }
        }
    }
    asked.order.sort(out);
    return out;
}

// The first `rows` of the list's to-dos that `keep` keeps, in its order:
// its head read afresh and further each time, no more rows read than `left`
// (which it takes from); fewer where the list ends first, none past it.
std::optional<std::vector<TaskRecord>> walked(
    const Asked& asked, std::int64_t rows, const HeadKeep& keep, std::int64_t& left)
{
    if (left <= 0)
        return std::nullopt;
    std::int64_t batch = std::min(std::max(rows * firstWalkPerRow, firstWalkAtLeast), left);
    for (;;) {
        left -= batch;
        SmartListReads::Rows read = SmartListReads::head(asked.h, asked.mine, asked.shape, asked.today, batch);
        const bool ended = static_cast<std::int64_t>(read.tasks.size()) < batch;
        std::vector<TaskRecord> kept;
        for (TaskRecord& task : read.tasks) {
            if (static_cast<std::int64_t>(kept.size()) == rows)
                break;
            if (keep(task) && asked.takes(task))
                kept.push_back(std::move(task));
        }
        if (ended || static_cast<std::int64_t>(kept.size()) == rows)
            return kept;
        const std::int64_t next = std::min(batch * 4, left);
        if (next <= batch)
            return std::nullopt;
        batch = next;
    }
}

bool walkedListByList(SmartList list)
{
    return list == SmartList::Assigned || list == SmartList::Starred || list == SmartList::All;
}

// The tag's open to-dos of `list` that meet `inList`, appended to `kept`
// up to `wanted`, read through the words of the list's open titles
// (TagHolders); false, `kept` as it was, where they are more than are left
// to read (a walk then finds them), or the lists to look up are spent.
bool readInList(const Asked& asked, const TagCandidates::Tag& tag, const QString& list, const RowScreen& inList,
    const HeadKeep& keep, std::size_t wanted, std::vector<TaskRecord>& kept, Bounds& bounds)
{
    if (bounds.lists-- <= 0)
        return false;
    const std::optional<QSet<QString>> ids = TagHolders::ids(tag.tag, list, asked.h, bounds.held);
    if (!ids)
        return false;
    if (ids->isEmpty())
        return true;
    bounds.held -= ids->size();
    std::vector<sql::Value> arguments{IDArray(QStringList(ids->begin(), ids->end())).value(), list};
    arguments.insert(arguments.end(), inList.values().begin(), inList.values().end());
    std::vector<TaskRecord> found = RowCoding::queryAllInPlaces<TaskRecord>(
        asked.h, StoreStatements::screenedOpenOfListByID(inList), sql::Arguments(std::move(arguments)));
    std::erase_if(found, [&](const TaskRecord& task) { return !keep(task) || !asked.takes(task); });
    asked.order.sort(found);
    for (TaskRecord& task : found) {
        if (kept.size() == wanted)
            break;
        kept.push_back(std::move(task));
    }
    return true;
}

// A tag's first `rows` to-dos of the list, walked through its screen so
// that the rows passed over are not decoded: a day list in its order, the
// others list by list down the sidebar, taking from one budget of rows, a
// list that holds few of the tag's open titles read through them instead.
// Any other list (Today with its overdue first, Completed) is read whole.
std::optional<std::vector<TaskRecord>> walkedThrough(
    const Asked& asked, std::int64_t rows, const TagCandidates::Tag& tag, const HeadKeep& keep, Bounds& bounds)
{
    const RowScreen screen = asked.ofAssignees(RowScreen::ofTag(tag.tag));
    const auto wanted = static_cast<std::size_t>(rows);
    ScreenedWalk::Budget& budget = bounds.screened;
    switch (asked.shape.list) {
    case SmartList::Today:
    case SmartList::Tomorrow: {
        if (asked.shape.overdueFirst)
            break;
        const QString day = asked.shape.list == SmartList::Today ? asked.today : DayKey::dayAfter(asked.today);
        const sql::Named lists = SmartListArguments::lists(asked.mine.lists);
        return ScreenedWalk(StoreStatements::screenedDayListFrom(asked.shape.list, screen), *lists.value.text(),
            screen, keep, {day})
            .walkWithin(asked.h, wanted, {}, budget);
    }
    case SmartList::Assigned:
    case SmartList::Starred:
    case SmartList::All: {
        const RowScreen inList = asked.shape.list == SmartList::All ? screen
            : asked.shape.list == SmartList::Starred
            ? screen.alsoWhere(QStringLiteral("starred = 1"), {})
            : screen.alsoWhere(QStringLiteral("assignee_id = ?"), {asked.mine.me});
        const QString statement = StoreStatements::screenedOpenOfListFrom(inList);
        std::vector<TaskRecord> kept;
        for (const QString& list : SmartListReads::listsInOrder(asked.mine.lists)) {
            if (!readInList(asked, tag, list, inList, keep, wanted, kept, bounds)) {
                budget.lookedAt -= lookedAtPerList;
                std::optional<std::vector<TaskRecord>> more
                    = ScreenedWalk(statement, list, inList, keep).walkWithin(asked.h, wanted, std::move(kept), budget);
                if (!more)
                    return std::nullopt;
                kept = std::move(*more);
            }
            if (kept.size() == wanted)
                break;
        }
        return kept;
    }
    case SmartList::Completed:
    case SmartList::Agents:
        break;
    }
    return walked(asked, rows, keep, bounds.read);
}

// Where the lists are walked one by one, a tag of many titles
// (TagCandidates::walkedFirstFrom) walked first, each list looked up only
// where it holds a few of them: its first `rows` there, or all where the
// lists end first. None where the walk meets too few; what it spent is
// taken from what the tried walks may spend, whether it found them or not.
std::optional<std::vector<TaskRecord>> triedWalk(
    const Asked& asked, std::int64_t rows, const TagCandidates::Tag& tag, const HeadKeep& keep, Bounds& bounds)
{
    if (tag.docs <= TagCandidates::walkedFirstFrom || !walkedListByList(asked.shape.list) || bounds.tried <= 0)
        return std::nullopt;
    Bounds tried = bounds;
    tried.screened = TagCandidates::walkedFirstBudget(tag, rows, bounds.tried);
    const std::int64_t lookedAt = tried.screened.lookedAt;
    // A list holding more of the tag than the walk decodes is walked.
    const std::int64_t held = std::min(bounds.held, tried.screened.decoded);
    tried.held = held;
    std::optional<std::vector<TaskRecord>> first = walkedThrough(asked, rows, tag, keep, tried);
    bounds.tried -= lookedAt - tried.screened.lookedAt;
    if (first) {
        bounds.lists = tried.lists;
        bounds.held -= held - tried.held;
    }
    return first;
}

std::vector<TaskRecord> firstOf(const std::vector<TaskRecord>& tasks, std::int64_t rows)
{
    const auto end = tasks.begin() + std::min<std::int64_t>(rows, static_cast<std::int64_t>(tasks.size()));
    return std::vector<TaskRecord>(tasks.begin(), end);
}

// A tag's section: read through its words while the titles left to read
// hold them, else walked for as many as the whole head holds, the section
// then known up to them (or whole, where the list ended first).
SectionHeads::Section tagReads(const Asked& asked, Tag& tag, std::int64_t rows, Bounds& bounds)
{
    return {
        [&, rows](std::int64_t upTo) {
            // A tag of more titles than a short section holds is found list
            // by list where the lists are walked so: the titles of other
            // lists, and done ones, cost nothing there.
            const bool many = tag.docs > SectionHeads::sortedUpTo && walkedListByList(asked.shape.list);
            const std::int64_t cost = TagCandidates::readingCost(tag);
            const HeadKeep holds = [&](const TaskRecord& task) { return Hashtags::in(task.title).contains(tag.tag); };
            if (!many && cost <= bounds.docs) {
                tag.held = triedWalk(asked, rows, tag, holds, bounds);
                if (!tag.held) {
                    bounds.docs -= cost;
                    tag.held = holding(asked, tag);
                }
            } else {
                tag.held = walkedThrough(asked, rows, tag, holds, bounds);
            }
            return tag.held ? static_cast<std::int64_t>(tag.held->size()) : upTo + 1;
        },
        [&](std::int64_t wanted) -> std::optional<std::vector<TaskRecord>> { return firstOf(*tag.held, wanted); },
        [&](std::int64_t wanted) { return tag.held ? firstOf(*tag.held, wanted) : std::vector<TaskRecord>(); },
    };
}

// Those without a tag, last, are walked for as many as the whole head
// holds, once: nothing else counts them.
SectionHeads::Section untaggedReads(
    const Asked& asked, std::int64_t rows, std::optional<std::vector<TaskRecord>>& first, Bounds& bounds)
{
    return {
        [&, rows](std::int64_t upTo) {
            const HeadKeep untagged = [](const TaskRecord& task) { return Hashtags::in(task.title).isEmpty(); };
            first = walked(asked, rows, untagged, bounds.read);
            return first ? static_cast<std::int64_t>(first->size()) : upTo + 1;
        },
        [&](std::int64_t wanted) -> std::optional<std::vector<TaskRecord>> { return firstOf(*first, wanted); },
        [](std::int64_t) { return std::vector<TaskRecord>(); },
    };
}

std::vector<TaskRecord> eachOnce(std::vector<TaskRecord> rows, const SmartListOrder& order)
{
    TagCandidates::keepEachOnce(rows);
    order.sort(rows);
    return rows;
}

} // namespace

std::optional<SmartListReads::Rows> head(sql::Handle& h, const Mine& mine, Shape shape, const QString& today,
    std::int64_t rows, const std::optional<QStringList>& assignees)
{
    if (!SmartListReads::hasHead(shape.list))
        return std::nullopt;
    Asked asked{h, mine, shape, today, SmartListOrder(shape.list, mine.lists, shape.overdueFirst, today), {}};
    if (assignees)
        asked.assignees = QSet<QString>(assignees->begin(), assignees->end());
    SmartListReads::Rows out{{}, asked.order};
    if (mine.lists.empty() || rows <= 0)
        return out;
    std::optional<TagCandidates::Known> known = TagCandidates::read(h);
    if (!known)
        return std::nullopt;
    std::vector<Tag> tags;
    tags.reserve(known->tags.size());
    for (TagCandidates::Tag& candidate : known->tags)
        tags.push_back(Tag{std::move(candidate), std::nullopt});
    Bounds bounds;
    std::vector<SectionHeads::Section> reads;
    for (Tag& tag : tags)
        reads.push_back(tagReads(asked, tag, rows, bounds));
    std::optional<std::vector<TaskRecord>> untagged;
    if (known->whole)
        reads.push_back(untaggedReads(asked, rows, untagged, bounds));
    std::optional<std::vector<TaskRecord>> first = SectionHeads::head(rows, reads);
    // Past the tags settled, the sections that follow are unknown.
    if (!first || (!known->whole && static_cast<std::int64_t>(first->size()) < rows))
        return std::nullopt;
    out.tasks = eachOnce(std::move(*first), asked.order);
    return out;
}

} // namespace tf::SmartListTagHeads
