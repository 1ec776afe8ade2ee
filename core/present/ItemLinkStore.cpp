/*
 * Works out which items are linked with an item and which others could be, as far as the user's
 * lists let them be seen. relatedItems() reads the item, its links and the lists, then turns each
 * link into what it shows from the asked item's end. linkedItems() and linkCandidates() build on
 * that result; the latter gathers open items, drops the item and those already linked, and orders
 * the rest. Nothing is kept between calls, and an unknown item gives an empty result.
 */
#include "core/present/ItemLinkStore.h"

#include "core/model/records/RecordTypes.h"
#include "core/model/values/Text.h"
#include "core/model/values/TextFold.h"
#include "core/store/Store.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tf::present {

namespace {

using Lists = QHash<QString, ListRecord>;

Lists listsByID(const std::vector<ListRecord>& lists)
{
    Lists out;
    for (const ListRecord& list : lists)
        out.insert(list.id, list);
    return out;
}

// What one link shows of the item asked about, if anything.
class LinkView {
public:
    LinkView(const Store& store, const TaskRecord& asked, const Lists& mine) : store_(store), asked_(asked), mine_(mine)
    {
    }

    std::optional<RelatedItem> of(const ItemLinkRecord& link) const
    {
        // The id decides which end the asked item is; a link from an item to itself would count as
        // made from here.
        return link.taskID == asked_.id ? madeFromHere(link) : madeToHere(link);
    }

private:
    // The asked item's own list counts as visible even when it is not among the user's lists.
    bool isVisible(const QString& listID) const { return listID == asked_.listID || mine_.contains(listID); }

    std::optional<ListRecord> otherList(const QString& listID) const
    {
        if (listID == asked_.listID)
            return std::nullopt;
        // For a list not in the map this would give a blank record, so callers check isVisible()
        // first.
        return mine_.value(listID);
    }

    std::optional<RelatedItem> madeFromHere(const ItemLinkRecord& link) const
    {
        const std::optional<TaskRecord> other = store_.fetch<TaskRecord>(link.otherTaskID);
        if (other) {
            if (!isVisible(other->listID))
                return RelatedItem{link, std::nullopt, std::nullopt, RelatedItem::State::unavailable, false};
            return RelatedItem{link, other, otherList(other->listID), RelatedItem::State::linked, false};
        }
        // A deleted item of this list is simply gone from sight; elsewhere
        // the user learns only what they may know of that list.
        const QString listID = link.otherListID.value_or(link.listID);
        // A link that names no other list is taken to stay within its own, and is left out.
        if (listID == link.listID || listID == asked_.listID)
            return std::nullopt;
        // For an item of list A linked to a deleted item of list B: gone if B is one of the user's
        // lists, otherwise unavailable.
        const RelatedItem::State state = mine_.contains(listID) ? RelatedItem::State::gone : RelatedItem::State::unavailable;
        return RelatedItem{link, std::nullopt, std::nullopt, state, false};
    }

    std::optional<RelatedItem> madeToHere(const ItemLinkRecord& link) const
    {
        const std::optional<TaskRecord> from = store_.fetch<TaskRecord>(link.taskID);
        if (!from || !isVisible(from->listID))
            return std::nullopt;
        // Within one list a link made to the item looks just like one made from it.
        const bool elsewhere = from->listID != asked_.listID;
        return RelatedItem{link, from, otherList(from->listID), RelatedItem::State::linked, elsewhere};
    }

    // References only: the item and the map must outlive the view, as the locals of relatedItems()
    // do.
    const Store& store_;
    const TaskRecord& asked_;
    const Lists& mine_;
};

// Takes the higher id for the newer item: t09 comes before t08.
bool newestFirst(const TaskRecord& a, const TaskRecord& b)
{
    return Text::compareCodePoints(a.id, b.id) > 0;
}

// 0 for a title that begins with the query, 1 for one that holds it, 2 for
// a full-text hit; none for the rest.
std::optional<int> rankOf(const TaskRecord& item, const QString& foldedQuery, const QSet<QString>& hits)
{
    // The query must be folded the same way and not be empty, since an empty one would begin each
    // title.
    const QString title = Text::folded(item.title);
    if (title.startsWith(foldedQuery))
        return 0;
    if (title.contains(foldedQuery))
        return 1;
    if (hits.contains(item.id))
        return 2;
    return std::nullopt;
}

std::vector<TaskRecord> ranked(const Store& store, std::vector<TaskRecord> items, const QString& query,
    const QString& ownList)
{
    // Hits are only looked up for items already gathered, so the search cannot bring in one from
    // another list.
    QSet<QString> hits;
    for (const Store::SearchHit& hit : store.search(query, 200))
        hits.insert(hit.task.id);
    const QString folded = Text::folded(query);
    std::vector<std::pair<int, TaskRecord>> kept;
    for (TaskRecord& item : items) {
        if (const std::optional<int> rank = rankOf(item, folded, hits))
            kept.emplace_back(*rank, std::move(item));
    }
    // Must be stable: items equal in rank and side keep the newest-first order they arrive in.
    std::stable_sort(kept.begin(), kept.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second.listID == ownList && b.second.listID != ownList;
    });
    std::vector<TaskRecord> out;
    out.reserve(kept.size());
    for (auto& [rank, item] : kept)
        out.push_back(std::move(item));
    return out;
}

} // namespace

std::vector<RelatedItem> relatedItems(const Store& store, const QString& taskID)
{
    const std::optional<TaskRecord> asked = store.fetch<TaskRecord>(taskID);
    if (!asked)
        return {};
    const std::vector<ItemLinkRecord> links = store.itemLinks(taskID);
    // Most to-dos have no links: the user's lists are read only for those that do.
    if (links.empty())
        return {};
    const Lists mine = listsByID(store.lists());
    const LinkView view(store, *asked, mine);
    std::vector<RelatedItem> out;
    for (const ItemLinkRecord& link : links) {
        if (std::optional<RelatedItem> related = view.of(link))
            out.push_back(std::move(*related));
    }
    return out;
}

std::vector<LinkedItem> linkedItems(const Store& store, const QString& taskID)
{
    std::vector<LinkedItem> out;
    // The vector is a temporary that lives as long as the loop, so its items can be moved out.
    for (RelatedItem& related : relatedItems(store, taskID)) {
        if (related.item)
            out.push_back(LinkedItem{std::move(related.link), std::move(*related.item)});
    }
    return out;
}

bool isPrivateToMe(const Store& store, const QString& listID)
{
    const std::optional<ListRecord> list = store.fetch<ListRecord>(listID);
    if (!list)
        return false;
    if (list->isInbox)
        return true;
    if (list->sharedFolderID)
        return false;
    const std::map<QString, std::int64_t> counts = store.memberCounts();
    const auto at = counts.find(listID);
    // A list without an entry counts as private, like one with 1 member; 2 make it shared.
    return at == counts.end() || at->second < 2;
}

LinkCandidates linkCandidates(const Store& store, const QString& taskID, const QString& query, bool otherLists)
{
    const std::optional<TaskRecord> item = store.fetch<TaskRecord>(taskID);
    if (!item)
        return {};
    LinkCandidates out;
    out.isPrivate = isPrivateToMe(store, item->listID);
    QSet<QString> linked;
    for (const RelatedItem& related : relatedItems(store, taskID)) {
        if (related.item)
            linked.insert(related.item->id);
    }
    out.everywhere = otherLists || out.isPrivate;
    Lists others;
    if (out.everywhere) {
        others = listsByID(store.lists());
        // The own list is named separately below, and what remains is exactly the lists a
        // candidate can show.
        others.remove(item->listID);
    }
    std::vector<TaskRecord> items = store.openTasks(QStringList{item->listID} + others.keys());
    std::erase_if(items, [&](const TaskRecord& t) { return t.id == item->id || linked.contains(t.id); });
    // The hash gives its keys in no fixed order, so sorting comes first; both branches below then
    // preserve it. Sorted t40, t11, t09, t04 with the last two in the own list becomes t09, t04,
    // t40, t11.
    std::sort(items.begin(), items.end(), newestFirst);
    const QString trimmed = Text::trimmed(query);
    if (trimmed.isEmpty())
        std::stable_partition(items.begin(), items.end(), [&](const TaskRecord& t) { return t.listID == item->listID; });
    else
        items = ranked(store, std::move(items), trimmed, item->listID);
    for (TaskRecord& candidate : items) {
        std::optional<ListRecord> list;
        // The list is looked up before the candidate is moved away; none means the item's own
        // list.
        if (candidate.listID != item->listID)
            list = others.value(candidate.listID);
        out.items.push_back({std::move(candidate), std::move(list)});
    }
    return out;
}

} // namespace tf::present
