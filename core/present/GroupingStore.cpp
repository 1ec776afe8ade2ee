#include "core/present/GroupingStore.h"

#include "core/model/records/RecordTypes.h"
#include "core/model/values/Text.h"
#include "core/present/AgentStore.h"
#include "core/present/AgentsList.h"
#include "core/present/WorkedStatuses.h"
#include "core/store/ApartSort.h"
#include "core/store/AssigneeSectionHeads.h"
#include "core/store/KeptHeads.h"
#include "core/store/OwnOrder.h"
#include "core/store/SmartListTagHeads.h"
#include "core/store/Store.h"
#include "core/store/TagSectionHeads.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <iterator>

namespace tf::present {

namespace {

struct ListPlace {
    QString title;
    std::int64_t rank = 0;
};

using UserRead = std::function<std::optional<UserRecord>(const QString& id)>;

// The items and the assignees they named, each read once.
struct Named {
    std::vector<Grouping::Item> items;
    QHash<QString, std::optional<UserRecord>> users;
};

Named named(const std::vector<ListRecord>& lists, const std::vector<TaskRecord>& tasks, const UserRead& userOf)
{
    QHash<QString, ListPlace> places;
    std::int64_t rank = 0;
    for (const ListRecord& list : lists)
        places.insert(list.id, ListPlace{list.displayName(), rank++});
    Named out;
    out.items.reserve(tasks.size());
    for (const TaskRecord& task : tasks) {
        Grouping::Item item;
        item.id = task.id;
        item.title = task.title;
        item.listID = task.listID;
        item.dueDate = task.dueDate;
        const auto place = places.constFind(task.listID);
        item.listTitle = place == places.cend() ? QString() : place->title;
        item.listRank = place == places.cend() ? Grouping::notListed : place->rank;
        if (task.assigneeID) {
            auto user = out.users.find(*task.assigneeID);
            if (user == out.users.end())
                user = out.users.insert(*task.assigneeID, userOf(*task.assigneeID));
            item.assigneeID = task.assigneeID;
            item.assigneeName = *user ? Text::trimmed((*user)->name) : QString();
            item.assigneeIsAgent = *user && (*user)->isAgent();
        }
        out.items.push_back(std::move(item));
    }
    return out;
}

std::vector<TaskSection> sectionsOf(const std::vector<PlacedSection>& placed, const std::vector<TaskRecord>& tasks)
{
    std::vector<TaskSection> out;
    out.reserve(placed.size());
    for (const PlacedSection& section : placed) {
        TaskSection shown{section.id, section.title, {}};
        // Sized at once: a growing vector of to-dos would move every one of
        // them again at each step.
        shown.tasks.reserve(section.places.size());
        for (const std::size_t at : section.places)
            shown.tasks.push_back(tasks[at]);
        out.push_back(std::move(shown));
    }
    return out;
}

// The assignees' sections in the grouping's order, made by grouping one
// stand-in to-do per assignee and one assigned to nobody, each known by its
// place.
std::vector<AssigneeSectionHeads::Section> assigneeSections(sql::Handle& h, const QStringList& assignees, Grouping by)
{
    std::vector<TaskRecord> standIns(static_cast<std::size_t>(assignees.size()) + 1);
    for (std::size_t i = 0; i < standIns.size(); ++i)
        standIns[i].id = QString::number(i);
    for (qsizetype i = 0; i < assignees.size(); ++i)
        standIns[static_cast<std::size_t>(i) + 1].assigneeID = assignees[i];
    // The stand-ins are in no list: no list is read for them.
    const Named read = named({}, standIns, [&](const QString& id) { return Store::fetch<UserRecord>(id, h); });
    const std::optional<std::vector<Grouping::Section>> grouped = by.sections(read.items, QString());
    std::vector<AssigneeSectionHeads::Section> out;
    for (const Grouping::Section& built : *grouped) {
        AssigneeSectionHeads::Section section;
        for (const QString& place : built.ids) {
            const qsizetype at = place.toLongLong();
            if (at == 0)
                section.unassigned = true;
            else
                section.assignees.push_back(assignees[at - 1]);
        }
        out.push_back(std::move(section));
    }
    return out;
}

// The agents among `assignees` that `keeps` keeps.
template <class Keep>
QStringList agentsAmong(sql::Handle& h, const QStringList& assignees, const Keep& keeps)
{
    QStringList agents;
    for (const QString& assignee : assignees) {
        const std::optional<UserRecord> user = Store::fetch<UserRecord>(assignee, h);
        if (user && user->isAgent() && keeps(*user))
            agents.push_back(assignee);
    }
    return agents;
}

// The agents the list's open to-dos are assigned to.
QStringList listAgents(sql::Handle& h, const QString& listID)
{
    return agentsAmong(h, AssigneeSectionHeads::openAssignees(listID, h), [](const UserRecord&) { return true; });
}

// `withLists`: with their lists' titles and places, which only the
// sections by list read.
Named namedIn(sql::Handle& h, const std::vector<TaskRecord>& tasks, bool withLists = true)
{
    return named(withLists ? Store::lists(h) : std::vector<ListRecord>(), tasks,
        [&](const QString& id) { return Store::fetch<UserRecord>(id, h); });
}

// The statuses of the to-dos agents hold open at `now`, set on their items;
// the first moment after it at which one turns.
std::optional<QDateTime> readStatuses(
    sql::Handle& h, Named& read, const std::vector<TaskRecord>& tasks, const QDateTime& now)
{
    std::vector<const UserRecord*> agents(tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (read.items[i].assigneeIsAgent)
            agents[i] = &**read.users.constFind(*read.items[i].assigneeID);
    }
    const std::vector<std::optional<AgentWork>> works = agentWorks(h, tasks, agents);
    std::optional<QDateTime> turnsAt;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const std::optional<AgentWork>& work = works[i];
        if (!work)
            continue;
        read.items[i].agentStatus = AgentsList::section(work->state.status, work->lastActivity, now);
        const std::optional<QDateTime> turns = AgentsList::sectionTurnsAt(work->state.status, work->lastActivity, now);
        if (turns && (!turnsAt || *turns < *turnsAt))
            turnsAt = turns;
    }
    return turnsAt;
}

// The rest of the list's first open to-dos that `filter` keeps, in its
// order, but those of `passedOver`.
std::optional<std::vector<TaskRecord>> headPassingOver(const QString& listID, const std::optional<ListSort>& sort,
    const QStringList& passedOver, std::int64_t rows, const HeadKeep& filter, const std::optional<RowScreen>& screen,
    sql::Handle& h)
{
    if (inOwnOrder(sort) && !filter)
        return AssigneeSectionHeads::openHeadPassingOver(listID, passedOver, rows, h);
    const QSet<QString> passed(passedOver.begin(), passedOver.end());
    const HeadKeep rest
        = [&](const TaskRecord& task) { return !passed.contains(task.id) && (!filter || filter(task)); };
    return KeptHeads::head(listID, sort, rows, rest, h, screen);
}

// `tasks` that `filter` keeps (every one when empty) in the list's order;
// none where a frame would not hold the sort's read.
std::optional<std::vector<TaskRecord>> keptInOrder(sql::Handle& h, std::vector<TaskRecord> tasks,
    const std::optional<ListSort>& sort, const HeadKeep& filter)
{
    if (filter)
        std::erase_if(tasks, [&](const TaskRecord& task) { return !filter(task); });
    const std::optional<ApartSort> apart = ApartSort::of(sort, h);
    if (!apart)
        return tasks;
    const auto size = static_cast<std::int64_t>(tasks.size());
    return apart->first(std::move(tasks), size);
}

// Appends `more` up to `rows` to-dos in all; whether that fills them.
bool fill(std::vector<TaskRecord>& tasks, std::vector<TaskRecord>&& more, std::int64_t rows)
{
    for (TaskRecord& task : more) {
        if (static_cast<std::int64_t>(tasks.size()) >= rows)
            break;
        tasks.push_back(std::move(task));
    }
    return static_cast<std::int64_t>(tasks.size()) >= rows;
}

// `out`, the agents' sections short of the rows, filled with the list's
// first other open to-dos, past `agentsOwn`.
std::optional<std::vector<TaskRecord>> withTheRest(sql::Handle& h, const QString& listID,
    const std::optional<ListSort>& sort, std::vector<TaskRecord> out, const QStringList& agentsOwn,
    std::int64_t rows, const HeadKeep& filter, const std::optional<RowScreen>& screen)
{
    std::optional<std::vector<TaskRecord>> rest
        = headPassingOver(listID, sort, agentsOwn, rows - static_cast<std::int64_t>(out.size()), filter, screen, h);
    if (!rest)
        return std::nullopt;
    fill(out, std::move(*rest), rows);
    return out;
}

// The queued are among those no agent claimed: a walk for them decodes only
// those.
RowScreen unclaimedAmong(const std::optional<RowScreen>& screen)
{
    return screen ? screen->alsoMeeting(RowScreen::unclaimed()) : RowScreen::unclaimed();
}

// Whether the queued among `unclaimed` are read whole before a walk is
// tried (unclaimedFirstUpTo).
bool readWholeFirst(const std::optional<AssigneeSectionHeads::Unclaimed>& unclaimed)
{
    return unclaimed && std::ssize(unclaimed->rows) <= unclaimedFirstUpTo;
}

// The list's agents' queued to-dos that `inSection` keeps (told from the
// rest), in its order: the first `rows` among those they left unclaimed,
// where those are few (unclaimedUpTo), else walked. Newest first and by hand
// (whose walk for them seldom ends in time) those are put in the order by
// their ids, and more of them once a walk passed its bound
// (unclaimedPlacedUpTo); in the other orders read whole.
std::optional<std::vector<TaskRecord>> queuedHead(sql::Handle& h, const QString& listID, const QStringList& agents,
    const std::optional<ListSort>& sort, std::int64_t rows, const HeadKeep& inSection,
    const std::optional<RowScreen>& screen)
{
    const std::optional<AssigneeSectionHeads::Unclaimed> unclaimed
        = AssigneeSectionHeads::unclaimedOf(listID, agents, unclaimedUpTo, h);
    const auto walk = [&] {
        return AssigneeSectionHeads::head(listID, sort, {{agents, false}}, rows, h, inSection, unclaimedAmong(screen));
    };
    if (const std::optional<ApartSort> apart = ApartSort::of(sort, h); apart && apart->placesByID()) {
        const auto placed = [&](const AssigneeSectionHeads::Unclaimed& among) {
            return apart->firstByID(listID, among.ids, rows, inSection, unclaimedUpTo, h);
        };
        if (unclaimed) {
            std::optional<std::vector<TaskRecord>> queued = placed(*unclaimed);
            return queued ? queued : walk();
        }
        if (std::optional<std::vector<TaskRecord>> walked = walk())
            return walked;
        const std::optional<AssigneeSectionHeads::Unclaimed> more
            = AssigneeSectionHeads::unclaimedOf(listID, agents, unclaimedPlacedUpTo, h);
        return more ? placed(*more) : std::nullopt;
    }
    const auto readWhole = [&] {
        std::vector<TaskRecord> tasks = AssigneeSectionHeads::tasksOfRows(unclaimed->rows, h);
        std::sort(tasks.begin(), tasks.end(), inStoreOrder);
        return keptInOrder(h, std::move(tasks), sort, inSection);
    };
    if (readWholeFirst(unclaimed)) {
        std::optional<std::vector<TaskRecord>> queued = readWhole();
        return queued ? queued : walk();
    }
    std::optional<std::vector<TaskRecord>> walked = walk();
    return walked || !unclaimed ? walked : readWhole();
}

// The placed to-dos of the working and of the quiet section, in their
// order, and the ids of both.
struct Worked {
    std::vector<TaskRecord> working;
    std::vector<TaskRecord> quiet;
    QSet<QString> ids;
};

// Appends the working and the quiet of `tasks`, placed so, to `out`.
void addWorked(Worked& out, std::vector<TaskRecord>& tasks, const TimedPlaces& placed)
{
    for (const PlacedSection& section : placed.sections) {
        if (section.id != u"status:working" && section.id != u"status:quiet")
            continue;
        std::vector<TaskRecord>& into = section.id == u"status:working" ? out.working : out.quiet;
        for (const std::size_t at : section.places) {
            out.ids.insert(tasks[at].id);
            into.push_back(std::move(tasks[at]));
        }
    }
}

// The agents' worked to-dos in the list's order, `count` of them, handed a
// step at a time: `at(begin, end)` gives those from `begin` to `end`, or
// none where they cannot be placed in time.
struct WorkedInOrder {
    std::size_t count;
    std::function<std::optional<std::vector<TaskRecord>>(std::size_t begin, std::size_t end)> at;
};

// WorkedInOrder of `tasks`, already in their order.
WorkedInOrder placedAlready(std::vector<TaskRecord>& tasks)
{
    return {tasks.size(), [&tasks](std::size_t begin, std::size_t end) {
                return std::optional(std::vector<TaskRecord>(
                    std::make_move_iterator(tasks.begin() + static_cast<std::ptrdiff_t>(begin)),
                    std::make_move_iterator(tasks.begin() + static_cast<std::ptrdiff_t>(end))));
            }};
}

// WorkedInOrder of those of `tasks` that `filter` keeps, by hand: placed
// again for each step, only as far as its last, as placing them all walks
// most of a long order's names where the first steps mostly fill the rows.
WorkedInOrder placedByHand(sql::Handle& h, std::vector<TaskRecord>& tasks, const std::optional<ListSort>& sort,
    const HeadKeep& filter)
{
    if (filter)
        std::erase_if(tasks, [&](const TaskRecord& task) { return !filter(task); });
    return {tasks.size(),
        [&tasks, apart = *ApartSort::of(sort, h)](
            std::size_t begin, std::size_t end) -> std::optional<std::vector<TaskRecord>> {
            std::optional<std::vector<TaskRecord>> first = apart.first(tasks, static_cast<std::int64_t>(end));
            if (first)
                first->erase(first->begin(), first->begin() + static_cast<std::ptrdiff_t>(begin));
            return first;
        }};
}

// The working and the quiet of `tasks`, their statuses told a step at a
// time (WorkedStatuses::toldInSteps): where the first hold the rows'
// working, the acts of the rest are never read, nor those others told.
// Where `keyed`, `tasks` are only their keys, and each step is read whole
// before it is told. None where a step could not be placed.
std::optional<Worked> workedInSteps(sql::Handle& h, const WorkedInOrder& tasks, std::int64_t rows,
    const QString& today, const QDateTime& now, bool keyed = false)
{
    Worked out;
    bool placed = true;
    WorkedStatuses::toldInSteps(tasks.count, rows, [&](std::size_t begin, std::size_t end) {
        std::optional<std::vector<TaskRecord>> step = tasks.at(begin, end);
        if (!step) {
            placed = false;
            return static_cast<std::size_t>(rows);
        }
        if (keyed)
            step = AssigneeSectionHeads::wholeOfKeys(*step, h);
        addWorked(out, *step, *sectionPlacesAt(h, *step, Grouping::status, today, now));
        return out.working.size();
    });
    return placed ? std::optional(std::move(out)) : std::nullopt;
}

// The statuses of the list's agents' open to-dos that `filter` keeps, and
// the working among them in the list's order, or as many as fill the rows.
struct ListWorking {
    WorkedStatuses statuses;
    std::vector<TaskRecord> working;
};

// How many of the agents' to-dos of the day a head by agent status reads
// with their acts where they may have been at more than statusesUpTo: the
// first in the list's order, a screenful and a few more at first.
std::vector<std::int64_t> toldOfTheDay(std::int64_t rows)
{
    const std::int64_t first = std::min(rows + 32, statusesUpTo);
    return first < statusesUpTo ? std::vector{first, statusesUpTo} : std::vector{statusesUpTo};
}

// ListWorking of `late`, the ids of the list's open to-dos its agents may
// have been at within the day, which alone can be working (none where they
// were at too many to tell; past statusesUpTo, among others, as
// WorkedStatuses::lateOnes gives them). Where they are more than
// statusesUpTo, or not told, only the first of the agents' to-dos in the
// list's order are read with their acts, as many as each of `steps` in
// turn, of the day where told; none where those hold fewer of the working
// than the rows and are not all of them. Told ones in the list's own order
// through no filter are read whole only a step at a time, as they are told.
std::optional<ListWorking> workingOfList(sql::Handle& h, const QString& listID, const QStringList& agents,
    const std::optional<QStringList>& late, const std::vector<std::int64_t>& steps,
    const std::optional<ListSort>& sort, std::int64_t rows, const QDateTime& now, const HeadKeep& filter,
    const std::optional<RowScreen>& screen)
{
    if (late && late->size() <= statusesUpTo) {
        if (inOwnOrder(sort) && !filter) {
            // Placed by their worked entries alone: their rows lie all over
            // the table, and most are never told.
            std::vector<TaskRecord> keys = AssigneeSectionHeads::workedKeysOfIDs(*late, {listID}, h);
            std::sort(keys.begin(), keys.end(), inStoreOrder);
            ListWorking out{WorkedStatuses::ofKeys(h, agents, now, std::move(keys), rows), {}};
            out.working = out.statuses.takeWorking();
            return out;
        }
        std::vector<TaskRecord> lateRows = Store::recordsByID<TaskRecord>(*late, h);
        std::sort(lateRows.begin(), lateRows.end(), inStoreOrder);
        if (!inOwnOrder(sort)) {
            // Another sort places only the working, which all are told for:
            // by hand, placing them all could walk far more of the order.
            const std::int64_t all = std::ssize(lateRows);
            WorkedStatuses statuses = WorkedStatuses::of(h, agents, now, std::move(lateRows), all);
            std::optional<std::vector<TaskRecord>> working = keptInOrder(h, statuses.takeWorking(), sort, filter);
            if (!working)
                return std::nullopt;
            return ListWorking{std::move(statuses), std::move(*working)};
        }
        if (filter)
            std::erase_if(lateRows, [&](const TaskRecord& task) { return !filter(task); });
        ListWorking out{WorkedStatuses::of(h, agents, now, std::move(lateRows), rows), {}};
        out.working = out.statuses.takeWorking();
        return out;
    }
    const QSet<QString> lateIDs = late ? QSet<QString>(late->begin(), late->end()) : QSet<QString>();
    const HeadKeep ofTheDay = [&](const TaskRecord& task) {
        return (!late || lateIDs.contains(task.id)) && (!filter || filter(task));
    };
    const std::optional<RowScreen> among = !late ? screen
        : screen                                 ? screen->alsoMeeting(RowScreen::ofIDs(*late))
                                                 : RowScreen::ofIDs(*late);
    for (const std::int64_t told : steps) {
        std::optional<std::vector<TaskRecord>> first
            = AssigneeSectionHeads::head(listID, sort, {{agents, false}}, told, h, ofTheDay, among);
        if (!first)
            return std::nullopt;
        const bool whole = std::ssize(*first) < told;
        ListWorking out{WorkedStatuses::of(h, agents, now, std::move(*first), rows), {}};
        out.working = out.statuses.takeWorking();
        if (whole || std::ssize(out.working) >= rows)
            return out;
    }
    return std::nullopt;
}

// The working read first (`of`, given the ids of the to-dos the agents may
// have been at within the day, or none where those are too many to tell, and
// the steps of the walk of them, as toldOfTheDay's). Where the agents made
// more within the day than can be told apart, most of their first to-dos are
// likely at work: those are tried first, in one short step, before the
// day's are sought, which then mostly pass their bound.
template <class Working, class Of>
std::optional<Working> workingFirst(sql::Handle& h, const std::optional<QString>& listID, const QStringList& agents,
    std::int64_t rows, const QDateTime& now, const Of& of)
{
    if (WorkedStatuses::madeMoreThan(h, agents, now, dayWalkedUpTo)) {
        if (std::optional<Working> first = of(std::nullopt, std::vector{std::min(2 * rows + 32, statusesUpTo)}))
            return first;
    }
    return of(WorkedStatuses::lateOnes(h, listID, agents, now, statusesUpTo, dayWalkedUpTo), toldOfTheDay(rows));
}

// The list's first `rows` by agent status where its agents worked on too
// many of its open to-dos to read with their acts: those they may have been
// at within the day read so (workingOfList), or the first of them all where
// those are too many to tell, the working among them first;
// then the queued and the quiet, each walked in the list's order, each
// walked to-do's section told apart (WorkedStatuses); the last, of no
// agent's status, walked past them.
std::optional<std::vector<TaskRecord>> manyWorkedStatusHead(sql::Handle& h, const QString& listID,
    const QStringList& agents, const std::optional<ListSort>& sort, std::int64_t rows, const QDateTime& now,
    const HeadKeep& filter, const std::optional<RowScreen>& screen)
{
    std::optional<ListWorking> first
        = workingFirst<ListWorking>(h, listID, agents, rows, now,
            [&](const std::optional<QStringList>& late, const std::vector<std::int64_t>& steps) {
                return workingOfList(h, listID, agents, late, steps, sort, rows, now, filter, screen);
            });
    if (!first)
        return std::nullopt;
    WorkedStatuses& statuses = first->statuses;
    std::vector<TaskRecord> out;
    if (fill(out, std::move(first->working), rows))
        return out;
    for (const QString& status : {QStringLiteral("queued"), QStringLiteral("quiet")}) {
        const HeadKeep inSection = [&](const TaskRecord& task) {
            return (!filter || filter(task)) && statuses.sectionOf(task, h) == status;
        };
        const std::int64_t left = rows - static_cast<std::int64_t>(out.size());
        std::optional<std::vector<TaskRecord>> held = status == u"queued"
            ? queuedHead(h, listID, agents, sort, left, inSection, screen)
            : AssigneeSectionHeads::head(listID, sort, {{agents, false}}, left, h, inSection, screen);
        if (!held)
            return std::nullopt;
        if (fill(out, std::move(*held), rows))
            return out;
    }
    // Short of the rows, every one of the agents' that the filter keeps is
    // among them.
    QStringList agentsOwn;
    for (const TaskRecord& task : out)
        agentsOwn.push_back(task.id);
    return withTheRest(h, listID, sort, std::move(out), agentsOwn, rows, filter, screen);
}

// The list's first `rows` by agent status, as markedStatusHead reads a
// smart list's: the sections of a status first, the agents' to-dos they
// worked on read whole; the queued walked; the last, of no agent's status,
// every other open to-do in the list's order, walked.
std::optional<std::vector<TaskRecord>> statusHead(sql::Handle& h, const QString& listID,
    const std::optional<ListSort>& sort, std::int64_t rows, const QDateTime& now, const HeadKeep& filter,
    const std::optional<RowScreen>& screen)
{
    const QStringList agents = listAgents(h, listID);
    // In an order their keys tell (their own, newest first, by hand) through
    // no filter, the worked to-dos are placed by their worked entries alone,
    // and read whole only as they are told: seeking their rows, spread all
    // over the table, costs more than the rest of the head.
    const bool keyed = !filter && inOrderOfKeys(sort);
    std::optional<std::vector<TaskRecord>> marked = keyed
        ? AssigneeSectionHeads::markedKeys(listID, agents, markedUpTo, h)
        : AssigneeSectionHeads::markedOfAssignees(listID, agents, markedUpTo, h);
    if (!marked)
        return manyWorkedStatusHead(h, listID, agents, sort, rows, now, filter, screen);
    if (keyed && inOwnOrder(sort))
        std::sort(marked->begin(), marked->end(), inStoreOrder);
    else if (!inManualOrder(sort))
        marked = keptInOrder(h, std::move(*marked), sort, filter);
    if (!marked)
        return std::nullopt;
    std::optional<Worked> told = workedInSteps(h,
        inManualOrder(sort) ? placedByHand(h, *marked, sort, filter) : placedAlready(*marked), rows, QString(), now,
        keyed);
    if (!told)
        return std::nullopt;
    Worked& worked = *told;
    std::vector<TaskRecord> out;
    if (fill(out, std::move(worked.working), rows))
        return out;
    const HeadKeep queued
        = [&](const TaskRecord& task) { return !worked.ids.contains(task.id) && (!filter || filter(task)); };
    std::optional<std::vector<TaskRecord>> held
        = queuedHead(h, listID, agents, sort, rows - static_cast<std::int64_t>(out.size()), queued, screen);
    if (!held)
        return std::nullopt;
    // Short of the rows, the queued are every one the filter keeps.
    QStringList agentsOwn(worked.ids.begin(), worked.ids.end());
    for (const TaskRecord& task : *held)
        agentsOwn.push_back(task.id);
    if (fill(out, std::move(*held), rows) || fill(out, std::move(worked.quiet), rows))
        return out;
    return withTheRest(h, listID, sort, std::move(out), agentsOwn, rows, filter, screen);
}

} // namespace

std::vector<Grouping::Item> groupingItems(const Store& store, const std::vector<TaskRecord>& tasks, bool statuses,
    const QDateTime& now)
{
    // One read for all: the agents' acts on them are read a kind at a time,
    // not three reads a to-do.
    return store.read([&](sql::Handle& h) {
        Named read = namedIn(h, tasks);
        if (statuses)
            readStatuses(h, read, tasks, now);
        return std::move(read.items);
    });
}

std::vector<Grouping::Item> groupingItems(sql::Handle& h, const std::vector<TaskRecord>& tasks)
{
    return namedIn(h, tasks).items;
}

std::optional<std::vector<TaskSection>> sections(const Store& store, const std::vector<TaskRecord>& tasks,
    Grouping by, const QString& today, const QDateTime& now)
{
    if (by == Grouping::ungrouped)
        return std::nullopt;
    return store.read([&](sql::Handle& h) { return std::move(sectionsAt(h, tasks, by, today, now)->sections); });
}

std::optional<std::vector<TaskSection>> sections(
    sql::Handle& h, const std::vector<TaskRecord>& tasks, Grouping by, const QString& today)
{
    if (by == Grouping::status)
        return std::nullopt;
    std::optional<TimedSections> timed = sectionsAt(h, tasks, by, today, QDateTime());
    return timed ? std::optional(std::move(timed->sections)) : std::nullopt;
}

std::optional<TimedSections> sectionsAt(
    sql::Handle& h, const std::vector<TaskRecord>& tasks, Grouping by, const QString& today, const QDateTime& now)
{
    std::optional<TimedPlaces> placed = sectionPlacesAt(h, tasks, by, today, now);
    if (!placed)
        return std::nullopt;
    return TimedSections{sectionsOf(placed->sections, tasks), placed->turnsAt};
}

std::optional<TimedPlaces> sectionPlacesAt(
    sql::Handle& h, const std::vector<TaskRecord>& tasks, Grouping by, const QString& today, const QDateTime& now)
{
    if (by == Grouping::ungrouped)
        return std::nullopt;
    Named read = namedIn(h, tasks, by == Grouping::list);
    const std::optional<QDateTime> turnsAt
        = by == Grouping::status ? readStatuses(h, read, tasks, now) : std::nullopt;
    return TimedPlaces{std::move(*by.placedSections(read.items, today)), turnsAt};
}

std::optional<std::vector<TaskRecord>> assigneeSectionsHead(sql::Handle& h, const QString& listID,
    const std::optional<ListSort>& sort, Grouping by, std::int64_t rows, const HeadKeep& filter,
    const std::optional<RowScreen>& screen)
{
    if (by != Grouping::person && by != Grouping::agent)
        return std::nullopt;
    return AssigneeSectionHeads::head(
        listID, sort, assigneeSections(h, AssigneeSectionHeads::openAssignees(listID, h), by), rows, h, filter, screen);
}

namespace {

// The agents that `keeps` keeps among those holding open to-dos.
template <class Keep>
QStringList openAgents(sql::Handle& h, const Keep& keeps)
{
    return agentsAmong(h, AssigneeSectionHeads::everyOpenAssignee(h), keeps);
}

// `out`, the agents' sections short of the rows, filled with the list's
// first other to-dos, past `agentsOwn`: fewer than the rows asked for.
SmartListReads::Rows withTheRest(sql::Handle& h, const SmartListReads::Mine& mine, const SmartListReads::Shape& shape,
    const QString& today, SmartListReads::Rows out, const QSet<QString>& agentsOwn, std::int64_t rows)
{
    const std::int64_t left = rows - static_cast<std::int64_t>(out.tasks.size());
    SmartListReads::Rows rest = SmartListReads::head(h, mine, shape, today, left + agentsOwn.size());
    std::erase_if(rest.tasks, [&](const TaskRecord& task) { return agentsOwn.contains(task.id); });
    fill(out.tasks, std::move(rest.tasks), rows);
    return out;
}

// The agents' queued to-dos of the smart list, in its order: those but
// `passedOver` whose id `keeps` keeps (every one when empty), told from the
// rest. Every one, read whole among those they left unclaimed in every
// list, where those are few (unclaimedUpTo); else the first `rows`, walked.
std::optional<SmartListReads::Rows> queuedHead(sql::Handle& h, const SmartListReads::Mine& mine,
    const SmartListReads::Shape& shape, const QString& today, const QStringList& agents, std::int64_t rows,
    const QSet<QString>& passedOver, const std::function<bool(const QString& id)>& keeps)
{
    const std::optional<AssigneeSectionHeads::Unclaimed> unclaimed
        = AssigneeSectionHeads::unclaimedOf(std::nullopt, agents, unclaimedUpTo, h);
    const auto readWhole = [&] {
        SmartListReads::Rows queued = SmartListReads::ofRows(h, mine, shape, today, unclaimed->rows);
        std::erase_if(queued.tasks,
            [&](const TaskRecord& task) { return passedOver.contains(task.id) || (keeps && !keeps(task.id)); });
        return std::optional(std::move(queued));
    };
    if (readWholeFirst(unclaimed))
        return readWhole();
    std::optional<SmartListReads::Rows> walked
        = SmartListReads::assigneesHead(h, mine, shape, today, {{agents, false}}, rows, passedOver, keeps);
    return walked || !unclaimed ? walked : readWhole();
}

// The statuses of the agents' to-dos of the smart list, and the working
// among them in its order, or as many as fill the rows.
struct SmartListWorking {
    WorkedStatuses statuses;
    SmartListReads::Rows working;
};

// SmartListWorking of `late`, the ids of the agents' open to-dos in every
// list they may have been at within the day, as workingOfList tells a
// list's.
std::optional<SmartListWorking> workingOfSmartList(sql::Handle& h, const SmartListReads::Mine& mine,
    const SmartListReads::Shape& shape, const QStringList& agents, const std::optional<QStringList>& late,
    const std::vector<std::int64_t>& steps, const QString& today, std::int64_t rows, const QDateTime& now)
{
    if (late && late->size() <= statusesUpTo) {
        // Only the smart list's own are read, in its order. All's are
        // placed by their worked entries, and read whole only as they are
        // told.
        const bool all = shape.list == SmartList::All;
        SmartListReads::Rows read = all ? SmartListReads::workedKeysOfIDs(h, mine, *late)
                                        : SmartListReads::ofIDs(h, mine, shape, today, *late);
        SmartListWorking out{all ? WorkedStatuses::ofKeys(h, agents, now, std::move(read.tasks), rows)
                                 : WorkedStatuses::of(h, agents, now, std::move(read.tasks), rows),
            {{}, std::move(read.order)}};
        out.working.tasks = out.statuses.takeWorking();
        return out;
    }
    const QSet<QString> lateIDs = late ? QSet<QString>(late->begin(), late->end()) : QSet<QString>();
    const std::function<bool(const QString& id)> ofTheDay
        = late ? std::function([&](const QString& id) { return lateIDs.contains(id); }) : nullptr;
    for (const std::int64_t told : steps) {
        std::optional<SmartListReads::Rows> first
            = SmartListReads::assigneesHead(h, mine, shape, today, {{agents, false}}, told, {}, ofTheDay);
        if (!first)
            return std::nullopt;
        const bool whole = std::ssize(first->tasks) < told;
        SmartListWorking out{
            WorkedStatuses::of(h, agents, now, std::move(first->tasks), rows), {{}, std::move(first->order)}};
        out.working.tasks = out.statuses.takeWorking();
        if (whole || std::ssize(out.working.tasks) >= rows)
            return out;
    }
    return std::nullopt;
}

// The first `rows` by agent status where its agents worked on too many of
// their open to-dos in every list to read with their acts, as a list's
// head reads them (manyWorkedStatusHead): the working of those they may
// have been at within the day, then the queued and the quiet walked in
// turn, then (`noAgents`) those of no agent.
std::optional<SmartListReads::Rows> manyWorkedSmartListHead(sql::Handle& h, const SmartListReads::Mine& mine,
    const SmartListReads::Shape& shape, const QStringList& agents, bool noAgents, const QString& today,
    std::int64_t rows, const QDateTime& now)
{
    std::optional<SmartListWorking> first
        = workingFirst<SmartListWorking>(h, std::nullopt, agents, rows, now,
            [&](const std::optional<QStringList>& late, const std::vector<std::int64_t>& steps) {
                return workingOfSmartList(h, mine, shape, agents, late, steps, today, rows, now);
            });
    if (!first)
        return std::nullopt;
    WorkedStatuses& statuses = first->statuses;
    SmartListReads::Rows out = std::move(first->working);
    if (static_cast<std::int64_t>(out.tasks.size()) >= rows) {
        out.tasks.resize(static_cast<std::size_t>(rows));
        return out;
    }
    QSet<QString> agentsOwn;
    for (const TaskRecord& task : out.tasks)
        agentsOwn.insert(task.id);
    for (const QString& status : {QStringLiteral("queued"), QStringLiteral("quiet")}) {
        const std::int64_t left = rows - static_cast<std::int64_t>(out.tasks.size());
        const auto inSection = [&](const QString& id) { return statuses.sectionOf(id, h) == status; };
        std::optional<SmartListReads::Rows> held = status == u"queued"
            ? queuedHead(h, mine, shape, today, agents, left, {}, inSection)
            : SmartListReads::assigneesHead(h, mine, shape, today, {{agents, false}}, left, {}, inSection);
        if (!held)
            return std::nullopt;
        for (const TaskRecord& task : held->tasks)
            agentsOwn.insert(task.id);
        if (fill(out.tasks, std::move(held->tasks), rows))
            return out;
    }
    if (!noAgents)
        return out;
    return withTheRest(h, mine, shape, today, std::move(out), agentsOwn, rows);
}

// The first `rows` by agent status, without reading each agent's to-do's
// acts: those they claimed or made something on are read and placed, and
// every other is queued, walked in the list's order past them.
// The sections come working, queued, quiet, then (`noAgents`, where the
// list shows them) those of no agent, read off the list's head past the
// agents' ones.
std::optional<SmartListReads::Rows> markedStatusHead(sql::Handle& h, const SmartListReads::Mine& mine,
    const SmartListReads::Shape& shape, const QStringList& agents, bool noAgents, const QString& today,
    std::int64_t rows, const QDateTime& now)
{
    // All's are placed by their worked entries alone, and read whole only
    // as they are told.
    const bool keyed = shape.list == SmartList::All;
    std::optional<SmartListReads::Rows> marked = keyed
        ? SmartListReads::markedKeysOfAssignees(h, mine, agents, markedUpTo)
        : SmartListReads::markedOfAssignees(h, mine, shape, today, agents, markedUpTo);
    if (!marked)
        return manyWorkedSmartListHead(h, mine, shape, agents, noAgents, today, rows, now);
    // Placed already, no step of them fails.
    Worked worked = *workedInSteps(h, placedAlready(marked->tasks), rows, today, now, keyed);
    SmartListReads::Rows out{{}, marked->order};
    if (fill(out.tasks, std::move(worked.working), rows))
        return out;
    std::optional<SmartListReads::Rows> queued
        = queuedHead(h, mine, shape, today, agents, rows - static_cast<std::int64_t>(out.tasks.size()), worked.ids, {});
    if (!queued)
        return std::nullopt;
    // Short of the rows, the queued are every one.
    QSet<QString> agentsOwn = worked.ids;
    for (const TaskRecord& task : queued->tasks)
        agentsOwn.insert(task.id);
    if (fill(out.tasks, std::move(queued->tasks), rows) || fill(out.tasks, std::move(worked.quiet), rows)
        || !noAgents)
        return out;
    return withTheRest(h, mine, shape, today, std::move(out), agentsOwn, rows);
}

// A smart list's first `rows` by agent status as markedStatusHead reads
// them; where that has none, the sections of a status first, its agents'
// to-dos read whole (where they are few) and sorted; the last, of no
// agent's status, holds every other to-do in the list's order, read off
// its head past the agents' ones.
std::optional<SmartListReads::Rows> smartListStatusHead(sql::Handle& h, const SmartListReads::Mine& mine,
    const SmartListReads::Shape& shape, const QString& today, std::int64_t rows, const QDateTime& now)
{
    if (!now.isValid() || !SmartListReads::hasHead(shape.list))
        return std::nullopt;
    const QStringList agents = openAgents(h, [](const UserRecord&) { return true; });
    if (std::optional<SmartListReads::Rows> marked
        = markedStatusHead(h, mine, shape, agents, true, today, rows, now))
        return marked;
    std::optional<SmartListReads::Rows> held
        = SmartListReads::ofAssignees(h, mine, shape, today, agents, statusesUpTo);
    if (!held)
        return std::nullopt;
    std::vector<TaskRecord>& agentsOwn = held->tasks;
    const std::optional<TimedPlaces> placed = sectionPlacesAt(h, agentsOwn, Grouping::status, today, now);
    SmartListReads::Rows out{{}, held->order};
    QSet<QString> passedOver;
    for (const PlacedSection& section : placed->sections) {
        if (section.id == u"status")
            continue;
        for (const std::size_t at : section.places) {
            passedOver.insert(agentsOwn[at].id);
            out.tasks.push_back(std::move(agentsOwn[at]));
        }
    }
    if (static_cast<std::int64_t>(out.tasks.size()) >= rows) {
        out.tasks.resize(static_cast<std::size_t>(rows));
        return out;
    }
    // Those passed over are fewer than the rows asked for.
    const std::int64_t left = rows - static_cast<std::int64_t>(out.tasks.size());
    SmartListReads::Rows rest = SmartListReads::head(h, mine, shape, today, left + passedOver.size());
    for (TaskRecord& task : rest.tasks) {
        if (static_cast<std::int64_t>(out.tasks.size()) >= rows)
            break;
        if (!passedOver.contains(task.id))
            out.tasks.push_back(std::move(task));
    }
    return out;
}

// The to-dos of the first `rows` rows of the sections, each once, in their
// order among `tasks`: by tag a to-do has a row in each of its tags'.
std::vector<TaskRecord> ofFirstRows(
    std::vector<TaskRecord>& tasks, const std::vector<PlacedSection>& sections, std::int64_t rows)
{
    std::vector<bool> shown(tasks.size(), false);
    std::int64_t left = rows;
    for (const PlacedSection& section : sections) {
        for (auto at = section.places.begin(); at != section.places.end() && left > 0; ++at, --left)
            shown[*at] = true;
    }
    std::vector<TaskRecord> out;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (shown[i])
            out.push_back(std::move(tasks[i]));
    }
    return out;
}

// The Agents list's first `rows` where its agents hold too many to read
// whole: All's, in sections of its agents alone by person or by agent, or
// in one section of them all ungrouped or by list, whose sections come in
// All's order of lists; by due date or tag, All's of its agents alone.
std::optional<SmartListReads::Rows> agentsWalkedHead(sql::Handle& h, const SmartListReads::Mine& mine,
    const QStringList& agents, Grouping by, const QString& today, std::int64_t rows)
{
    if (by == Grouping::date)
        return SmartListReads::datesHead(h, mine, SmartListReads::Shape{SmartList::All}, today, rows, agents);
    if (by == Grouping::tag)
        return SmartListTagHeads::head(h, mine, SmartListReads::Shape{SmartList::All}, today, rows, agents);
    std::vector<AssigneeSectionHeads::Section> sections;
    if (by == Grouping::ungrouped || by == Grouping::list) {
        sections.push_back({agents, false});
    } else if (by == Grouping::person || by == Grouping::agent) {
        sections = assigneeSections(h, agents, by);
        for (AssigneeSectionHeads::Section& section : sections)
            section.unassigned = false;
        std::erase_if(sections, [](const AssigneeSectionHeads::Section& s) { return s.assignees.isEmpty(); });
    } else {
        return std::nullopt;
    }
    return SmartListReads::assigneesHead(h, mine, SmartListReads::Shape{SmartList::All}, today, sections, rows);
}

// The Agents list's first `rows`: by agent status as markedStatusHead reads
// All's of its agents; else its to-dos read whole, where they are no more
// than statusesUpTo (those of All its agents hold), and grouped as its
// whole is; by tag, the to-dos of those rows each once, in its order. More
// are walked in All's order, but by agent status.
std::optional<SmartListReads::Rows> agentsHead(sql::Handle& h, const SmartListReads::Mine& mine,
    const SmartListReads::Shape& shape, Grouping by, const QString& today, std::int64_t rows, const QDateTime& now)
{
    if (by == Grouping::status && !now.isValid())
        return std::nullopt;
    const QStringList agents = openAgents(
        h, [&](const UserRecord& agent) { return shape.everyonesAgents || agent.ownerID == mine.me; });
    if (by == Grouping::status) {
        if (std::optional<SmartListReads::Rows> marked = markedStatusHead(
                h, mine, SmartListReads::Shape{SmartList::All}, agents, false, today, rows, now))
            return marked;
    }
    std::optional<SmartListReads::Rows> held
        = SmartListReads::ofAssignees(h, mine, SmartListReads::Shape{SmartList::All}, today, agents, statusesUpTo);
    if (!held)
        return by == Grouping::status ? std::nullopt : agentsWalkedHead(h, mine, agents, by, today, rows);
    SmartListReads::Rows out{{}, held->order};
    const std::optional<TimedPlaces> placed = sectionPlacesAt(h, held->tasks, by, today, now);
    if (!placed) {
        out.tasks = std::move(held->tasks);
    } else if (by == Grouping::tag) {
        out.tasks = ofFirstRows(held->tasks, placed->sections, rows);
    } else {
        for (const PlacedSection& section : placed->sections) {
            for (const std::size_t at : section.places)
                out.tasks.push_back(std::move(held->tasks[at]));
        }
    }
    if (static_cast<std::int64_t>(out.tasks.size()) > rows)
        out.tasks.resize(static_cast<std::size_t>(rows));
    return out;
}

} // namespace

std::optional<SmartListReads::Rows> smartListSectionsHead(sql::Handle& h, const SmartListReads::Mine& mine,
    const SmartListReads::Shape& shape, Grouping by, const QString& today, std::int64_t rows, const QDateTime& now)
{
    if (shape.list == SmartList::Agents)
        return agentsHead(h, mine, shape, by, today, rows, now);
    if (by == Grouping::tag)
        return SmartListTagHeads::head(h, mine, shape, today, rows);
    if (by == Grouping::list)
        return SmartListReads::listsHead(h, mine, shape, today, rows);
    if (by == Grouping::date)
        return SmartListReads::datesHead(h, mine, shape, today, rows);
    if (by == Grouping::status)
        return smartListStatusHead(h, mine, shape, today, rows, now);
    if (by != Grouping::person && by != Grouping::agent)
        return std::nullopt;
    return SmartListReads::assigneesHead(
        h, mine, shape, today, assigneeSections(h, AssigneeSectionHeads::everyOpenAssignee(h), by), rows);
}

std::optional<TagSectionHeads::Head> tagSectionsHead(sql::Handle& h, const QString& listID,
    const std::optional<ListSort>& sort, std::int64_t rows, const HeadKeep& filter)
{
    return TagSectionHeads::head(listID, sort, rows, h, filter);
}

std::optional<std::vector<TaskRecord>> statusSectionsHead(sql::Handle& h, const QString& listID,
    const std::optional<ListSort>& sort, std::int64_t rows, const QDateTime& now, const HeadKeep& filter,
    const std::optional<RowScreen>& screen)
{
    return statusHead(h, listID, sort, rows, now, filter, screen);
}

} // namespace tf::present
