// A long list's first open to-dos, read without reading the list: walked
// off an index in its own order, newest first or by title (TitleHead), or,
// by hand, looked up by the ids its manual order names, read off the
// preference's row as far as the walk goes. Through a keep (a kind, a tag)
// the walks pass over the rows it does not keep, as far as a frame allows;
// through a screen of the keep's (a tag's, a kind's) they decode only the
// rows meeting it.

#include "core/store/KeptHeads.h"

#include "core/model/rules/RecordOrder.h"
#include "core/store/IDArray.h"
#include "core/store/KeptWalk.h"
#include "core/store/ManualOrderNames.h"
#include "core/store/ManualOrderPlaces.h"
#include "core/store/RowCoding.h"
#include "core/store/ScreenHolders.h"
#include "core/store/ScreenedWalk.h"
#include "core/store/StoreStatements.h"
#include "core/store/TitleHead.h"

#include <QSet>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

namespace tf::KeptHeads {

namespace {

// Past this many names walked without a screenful found (done to-dos, or
// those of other lists, head the order) the lookups would outlast a frame.
constexpr qsizetype namesWalkedUpTo = 5000;
// Passing over a name costs about a fifth of looking it up; past this many,
// with the screen's holders read, the walk would outlast a frame too.
constexpr qsizetype namesPassedUpTo = 30000;
// The holders looked up past namesWalkedUpTo lookups, at most.
constexpr qsizetype holdersLookedUpTo = 2000;
// Holders read cheaply are read once the rows kept so far foretell more
// lookups than this for the rest of the head.
constexpr std::int64_t lookupsForetoldUpTo = 1000;
constexpr qsizetype firstBatch = 128;
constexpr qsizetype largestBatch = 1024;

bool keeps(const HeadKeep& keep, const TaskRecord& task)
{
    return !keep || keep(task);
}

// The lookups the rest of the head foretells, `kept` of the `named` looked
// up kept; more than any where none is.
std::int64_t foretoldLookups(std::size_t kept, std::size_t wanted, qsizetype named)
{
    if (kept == 0)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>((wanted - kept) * static_cast<std::size_t>(named) / kept);
}

// Whether the walk by hand reads the screen's holders before the bound of
// names looked up, `foretold` lookups foretold after `named`: a kind's
// (read cheaply) past lookupsForetoldUpTo; a tag's, each costing several
// lookups, only at the first batch's end (before `firstWeighed`), where the
// walk is foretold to go well past the bound, which would read them all the
// same. Read later, after thousands of lookups, they cost more than they
// spare.
bool holdersEarly(const RowScreen& screen, std::int64_t foretold, qsizetype named, bool firstWeighed)
{
    if (ScreenHolders::readCheaply(screen))
        return foretold > lookupsForetoldUpTo;
    if (firstWeighed)
        return false;
    const std::int64_t left = namesWalkedUpTo - named;
    return foretold > left + left / 2;
}

// The rows a walk newest first kept from `from` on, put in the list's own
// newest-first order: the database orders ids by their bytes.
std::optional<std::vector<TaskRecord>> inNewestOrder(std::optional<std::vector<TaskRecord>> walked, std::size_t from)
{
    if (walked)
        std::sort(walked->begin() + static_cast<std::ptrdiff_t>(from), walked->end(), RecordOrder::recent);
    return walked;
}

// The newest open to-dos kept, in the list's own newest-first order, after
// those of `head`.
std::optional<std::vector<TaskRecord>> newestOpen(const QString& listID, std::size_t wanted, sql::Handle& h,
    HeadKeep keep, const std::optional<RowScreen>& screen, std::vector<TaskRecord> head = {})
{
    const std::size_t from = head.size();
    std::optional<std::vector<TaskRecord>> walked = screen
        ? ScreenedWalk(StoreStatements::screenedNewestOpenOfListFrom(*screen), listID, *screen, std::move(keep))
              .walk(h, wanted, std::move(head))
        : KeptWalk(StoreStatements::newestOpenOfListFrom(), listID, std::move(keep)).walk(h, wanted, std::move(head));
    return inNewestOrder(std::move(walked), from);
}

void appendNamed(std::vector<TaskRecord>& head, const IDArray& batch, const QString& listID, const HeadKeep& keep,
    const std::optional<RowScreen>& screen, sql::Handle& h)
{
    std::vector<sql::Value> arguments{batch.value(), listID};
    if (screen)
        arguments.insert(arguments.end(), screen->values().begin(), screen->values().end());
    const QString text = screen ? StoreStatements::screenedOpenOfListByID(*screen) : StoreStatements::openOfListByID();
    for (TaskRecord& task : RowCoding::queryAllInPlaces<TaskRecord>(h, text, sql::Arguments(std::move(arguments)))) {
        if (keeps(keep, task))
            head.push_back(std::move(task));
    }
}

// The order by hand: the open to-dos it names, first mention counting, then
// the newest of those it does not name. Through a tag's or a kind's
// screen, once namesWalkedUpTo names are looked up (sooner where the rows
// kept foretell many more: holdersEarly), only those among the names that
// may meet it are (ScreenHolders), as far as namesPassedUpTo names and
// holdersLookedUpTo more lookups; where `holders` are known, only those
// from the first name.
std::optional<std::vector<TaskRecord>> manualHead(const QString& listID, const QString& preferenceID,
    std::size_t wanted, const HeadKeep& keep, const std::optional<RowScreen>& screen, sql::Handle& h,
    std::optional<QSet<QString>> holders = std::nullopt)
{
    std::vector<TaskRecord> head;
    QSet<QString> named;
    IDArray batch;
    qsizetype batchSize = firstBatch;
    qsizetype passed = 0;
    qsizetype lookedUpTo = namesWalkedUpTo + holdersLookedUpTo;
    bool holdersAsked = holders.has_value();
    bool firstWeighed = false;
    // Known from the first, the holders are each looked up at most once, and
    // passing a name costs little more than the whole's placing of it.
    const qsizetype passedUpTo
        = holdersAsked ? static_cast<qsizetype>(ManualOrderPlaces::namesReadUpTo) : namesPassedUpTo;
    bool cut = false;
    ManualOrderNames names(preferenceID, h);
    while (const std::optional<QStringView> name = names.next()) {
        if (++passed > passedUpTo) {
            cut = true;
            break;
        }
        // Copied only where it is looked up: most names are passed over.
        const QString inPlace = QString::fromRawData(name->data(), name->size());
        if ((holders && !holders->contains(inPlace)) || named.contains(inPlace))
            continue;
        const QString id = name->toString();
        named.insert(id);
        batch.add(id);
        if (batch.size() < batchSize)
            continue;
        appendNamed(head, std::exchange(batch, IDArray()), listID, keep, screen, h);
        if (head.size() >= wanted) {
            head.resize(wanted);
            return head;
        }
        batchSize = std::min(largestBatch, 2 * batchSize);
        if (!holdersAsked && screen) {
            if (named.size() >= namesWalkedUpTo
                || holdersEarly(*screen, foretoldLookups(head.size(), wanted, named.size()), named.size(),
                    firstWeighed)) {
                holdersAsked = true;
                holders = ScreenHolders::ids(*screen, listID, h);
            }
            firstWeighed = true;
            // Most holders looked up are kept: a batch of them is a screenful.
            if (holders) {
                batchSize = firstBatch;
                lookedUpTo = std::max(named.size(), namesWalkedUpTo) + holdersLookedUpTo;
            }
        }
        // Past these a frame would not hold the lookups: a keep may turn down
        // what meets the screen (a file type's).
        if (named.size() >= (holders ? lookedUpTo : namesWalkedUpTo))
            return std::nullopt;
    }
    if (!batch.isEmpty())
        appendNamed(head, batch, listID, keep, screen, h);
    if (head.size() >= wanted) {
        head.resize(wanted);
        return head;
    }
    if (cut)
        return std::nullopt;
    // The named open to-dos kept are all in the head already; a kept one
    // meets the screen, so is named if the order names it.
    const auto unnamed = [&](const TaskRecord& task) { return !named.contains(task.id) && keeps(keep, task); };
    return newestOpen(listID, wanted, h, unnamed, screen, std::move(head));
}

} // namespace

std::optional<std::vector<TaskRecord>> headWithin(const QString& listID, const std::optional<ListSort>& sort,
    std::int64_t rows, const HeadKeep& keep, const RowScreen& screen, ScreenedWalk::Budget& budget, sql::Handle& h)
{
    const QString kind = sort ? sort->sort : QString();
    const auto wanted = static_cast<std::size_t>(rows);
    if (kind == QStringLiteral("alpha"))
        return TitleHead(listID).walkedWithin(wanted, keep, h, screen, budget);
    if (kind == QStringLiteral("manual"))
        return std::nullopt;
    if (kind == QStringLiteral("recent")) {
        const ScreenedWalk walk(StoreStatements::screenedNewestOpenOfListFrom(screen), listID, screen, keep);
        return inNewestOrder(walk.walkWithin(h, wanted, {}, budget), 0);
    }
    return ScreenedWalk(StoreStatements::screenedOpenOfListFrom(screen), listID, screen, keep)
        .walkWithin(h, wanted, {}, budget);
}

std::optional<std::vector<TaskRecord>> byHandAmong(const QString& listID, const QString& preferenceID,
    std::int64_t rows, const HeadKeep& keep, const RowScreen& screen, QSet<QString> holders, sql::Handle& h)
{
    return manualHead(listID, preferenceID, static_cast<std::size_t>(rows), keep, screen, h, std::move(holders));
}

std::optional<std::vector<TaskRecord>> head(const QString& listID, const std::optional<ListSort>& sort,
    std::int64_t rows, const HeadKeep& keep, sql::Handle& h, const std::optional<RowScreen>& screen)
{
    const QString kind = sort ? sort->sort : QString();
    const auto wanted = static_cast<std::size_t>(rows);
    if (kind == QStringLiteral("alpha"))
        return TitleHead(listID).walked(wanted, keep, h, screen);
    if (kind == QStringLiteral("manual"))
        return manualHead(listID, sort->preferenceID, wanted, keep, screen, h);
    if (kind == QStringLiteral("recent"))
        return newestOpen(listID, wanted, h, keep, screen);
    if (keep && screen)
        return ScreenedWalk(StoreStatements::screenedOpenOfListFrom(*screen), listID, *screen, keep).walk(h, wanted);
    if (keep)
        return KeptWalk(StoreStatements::openOfListFrom(), listID, keep).walk(h, wanted);
    return RowCoding::queryAll<TaskRecord>(h, StoreStatements::openHeadOfList(), {listID, rows});
}

} // namespace tf::KeptHeads
