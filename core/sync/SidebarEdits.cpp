/*
 * Reorders the sidebar by giving items new order keys. A single move first finds the item's home,
 * collects the siblings there and asks OrderEdits::position() for a key at the wanted place;
 * sorting instead hands out a fresh run of keys. What differs between homes is the record that
 * holds the key: the list itself inside a shared folder, the user's own membership or the private
 * folder elsewhere. Changes are queued as updates for the server.
 */
#include "core/sync/SidebarEdits.h"

#include "core/model/values/EngineError.h"
#include "core/model/values/FractionalIndex.h"
#include "core/model/values/Text.h"
#include "core/store/Store.h"
#include "core/sync/MembershipEdits.h"
#include "core/sync/OrderEdits.h"

#include <algorithm>

namespace tf {

namespace {

using Ref = SidebarEdits::SidebarItemRef;

// Joins several lambdas into one callable, so that std::visit picks the one matching the
// alternative held. An alternative without a lambda fails to compile, which points to topItem()
// when a new kind of item is added.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The record id, the key and the title of a top-level item.
struct TopItem {
    Ref ref;
    QString key;
    QString title;
};

// The id is always that of the list or folder, but the key comes from where it is stored: the
// membership for lists and shared folders, the folder record for private ones. writeSidebarKey()
// has to write to the same places.
TopItem topItem(const SidebarItem& item)
{
    return std::visit(Overloaded{
                          [](const SidebarItem::List& i) {
                              return TopItem{Ref::list(i.list.id), i.membership.sidebarPosition, i.list.title};
                          },
                          [](const SidebarItem::PrivateFolder& i) {
                              return TopItem{Ref::privateFolder(i.folder.id), i.folder.sidebarPosition,
                                             i.folder.title};
                          },
                          [](const SidebarItem::SharedFolder& i) {
                              return TopItem{Ref::sharedFolder(i.folder.id), i.membership.sidebarPosition,
                                             i.folder.title};
                          },
                      },
                      item.value);
}

// A stable sort by title in the file-name order of the locale.
template <class T, class Title>
void sortByTitle(std::vector<T>& items, Title title)
{
    // Being stable, the sort leaves equal titles in the order they came in.
    std::stable_sort(items.begin(), items.end(),
                     [&](const T& a, const T& b) { return Text::compareLocaleStandard(title(a), title(b)) < 0; });
}

// One home's items as siblings, by key and then by the record's id.
template <class T, class Key, class Sibling>
std::vector<OrderEdits::Sibling> siblingsInKeyOrder(std::vector<T> items, Key key, Sibling sibling)
{
    // Two items can hold the same key, and the id then settles their order, so the result does not
    // depend on the order they were read in.
    std::sort(items.begin(), items.end(),
              [&](const T& a, const T& b) { return std::tie(key(a), a.id) < std::tie(key(b), b.id); });
    std::vector<OrderEdits::Sibling> siblings;
    for (const T& item : items)
        siblings.emplace_back(sibling(item), key(item));
    return siblings;
}

} // namespace

SidebarEdits::SidebarHome SidebarEdits::home(const QString& listID) const
{
    return context_.store->read([&](sql::Handle& h) {
        const std::optional<ListRecord> list = Store::find<ListRecord>(listID, h);
        // The shared folder is looked at first: it is on the list record and wins over a private
        // folder named by the user's membership. A list with neither, or an unknown one, counts as
        // top level.
        if (list && list->sharedFolderID)
            return SidebarHome::sharedFolder(*list->sharedFolderID);
        const std::optional<MembershipRecord> own = Store::ownListMembership(listID, context_.userID, h);
        if (own && own->privateFolderID)
            return SidebarHome::privateFolder(*own->privateFolderID);
        return SidebarHome::top();
    });
}

bool SidebarEdits::dropChangesAccess(const QString& listID, const SidebarHome& target) const
{
    // Both sides are optional, so top level and private folder compare equal as "not shared":
    // moving between them returns false, while going from one shared folder to another returns
    // true.
    return home(listID).sharedFolderID() != target.sharedFolderID();
}

void SidebarEdits::moveInSidebar(const SidebarItemRef& item, const Placement& placement)
{
    // Folders do not nest here, so only a list can live anywhere but the top level.
    if (item.kind != SidebarItemRef::Kind::list) {
        moveAtTopLevel(item, placement);
        return;
    }
    const QString& listID = item.id;
    const std::optional<ListRecord> list = context_.store->fetch<ListRecord>(listID);
    // Inside a shared folder the order is the list's own position, not a key on the user's
    // membership. The siblings are therefore list records.
    if (list && list->sharedFolderID) {
        std::vector<ListRecord> inFolder = context_.store->lists();
        std::erase_if(inFolder, [&](const ListRecord& l) { return l.sharedFolderID != list->sharedFolderID; });
        const QString key = OrderEdits::position(
            placement, listID,
            siblingsInKeyOrder(
                std::move(inFolder), [](const ListRecord& l) -> const QString& { return l.position; },
                [](const ListRecord& l) { return l.id; }));
        context_.store->write([&](sql::Handle& h) {
            Store::queueUpdate<ListRecord>(listID, [&](ListRecord& l) { l.position = key; }, context_.limits, h);
        });
        return;
    }
    const std::optional<MembershipRecord> own =
        context_.store->read([&](sql::Handle& h) { return Store::ownListMembership(listID, context_.userID, h); });
    // Also where an unknown list ends up, as it has no record to take the first branch.
    if (!own)
        throw EngineError::notFound(listID);
    if (!own->privateFolderID) {
        moveAtTopLevel(item, placement);
        return;
    }
    std::vector<MembershipRecord> inFolder = context_.store->myMemberships();
    // Keeps the memberships of the same private folder, the moved list's own included.
    std::erase_if(inFolder, [&](const MembershipRecord& m) { return m.privateFolderID != own->privateFolderID; });
    const QString key = OrderEdits::position(
        placement, listID,
        siblingsInKeyOrder(
            std::move(inFolder), [](const MembershipRecord& m) -> const QString& { return m.sidebarPosition; },
            [](const MembershipRecord& m) { return m.listID; }));
    // The siblings were named by list id to match the id being placed, but the key is written to
    // the membership, so its id is passed here.
    MembershipEdits(context_).setSidebarPosition(own->id, key);
}

void SidebarEdits::moveAtTopLevel(const SidebarItemRef& item, const Placement& placement)
{
    // The entries are taken in the order sidebar() gives them and are not sorted again.
    std::vector<OrderEdits::Sibling> siblings;
    for (const SidebarItem& entry : context_.store->sidebar()) {
        const TopItem top = topItem(entry);
        siblings.emplace_back(top.ref.id, top.key);
    }
    writeSidebarKey(item, OrderEdits::position(placement, item.id, siblings));
}

void SidebarEdits::writeSidebarKey(const SidebarItemRef& item, const QString& key)
{
    context_.store->write([&](sql::Handle& h) {
        switch (item.kind) {
        case SidebarItemRef::Kind::list: {
            // The item carries the list's id, while the key is on the user's membership; it is
            // looked up inside the write that changes it.
            const std::optional<MembershipRecord> own = Store::ownListMembership(item.id, context_.userID, h);
            if (!own)
                throw EngineError::notFound(item.id);
            Store::queueUpdate<MembershipRecord>(own->id, [&](MembershipRecord& m) { m.sidebarPosition = key; },
                                                 context_.limits, h);
            break;
        }
        case SidebarItemRef::Kind::privateFolder:
            Store::queueUpdate<PrivateFolderRecord>(
                item.id, [&](PrivateFolderRecord& f) { f.sidebarPosition = key; }, context_.limits, h);
            break;
        // As with lists, the user's own folder membership is updated and not the shared folder
        // record.
        case SidebarItemRef::Kind::sharedFolder: {
            const std::optional<FolderMembershipRecord> own = Store::ownFolderMembership(item.id, context_.userID, h);
            if (!own)
                throw EngineError::notFound(item.id);
            Store::queueUpdate<FolderMembershipRecord>(
                own->id, [&](FolderMembershipRecord& m) { m.sidebarPosition = key; }, context_.limits, h);
            break;
        }
        }
    });
}

void SidebarEdits::sortSidebarAlphabetically()
{
    // Collected in full before the first key is written, so the writes below do not disturb the
    // walk through the sidebar.
    std::vector<TopItem> items;
    for (const SidebarItem& entry : context_.store->sidebar())
        items.push_back(topItem(entry));
    sortByTitle(items, [](const TopItem& i) { return i.title; });
    const QStringList keys = freshPositions(static_cast<qsizetype>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        // An item that already has the key for its place is skipped, so a lone item at "a0" causes
        // no write and nothing to push.
        if (items[i].key != keys[static_cast<qsizetype>(i)])
            writeSidebarKey(items[i].ref, keys[static_cast<qsizetype>(i)]);
    }

    std::map<QString, QString> titles;
    for (const ListRecord& list : context_.store->lists())
        titles[list.id] = list.title;
    const auto titleOf = [&](const MembershipRecord& m) {
        const auto found = titles.find(m.listID);
        // A membership whose list is not in the store sorts by an empty title.
        return found == titles.end() ? QString() : found->second;
    };
    std::map<QString, std::vector<MembershipRecord>> folders;
    for (const MembershipRecord& m : context_.store->myMemberships()) {
        // Only private folders are gathered here; lists inside shared folders keep their
        // positions, and invitations not yet accepted keep their keys.
        if (m.privateFolderID && m.isAccepted())
            folders[*m.privateFolderID].push_back(m);
    }
    MembershipEdits edits(context_);
    for (auto& [folderID, memberships] : folders) {
        sortByTitle(memberships, titleOf);
        // Each folder starts again at "a0", because keys are only compared within one home.
        const QStringList folderKeys = freshPositions(static_cast<qsizetype>(memberships.size()));
        for (std::size_t i = 0; i < memberships.size(); ++i) {
            if (memberships[i].sidebarPosition != folderKeys[static_cast<qsizetype>(i)])
                edits.setSidebarPosition(memberships[i].id, folderKeys[static_cast<qsizetype>(i)]);
        }
    }
}

QStringList SidebarEdits::freshPositions(qsizetype count)
{
    QStringList keys;
    std::optional<QString> last;
    for (qsizetype i = 0; i < count; ++i) {
        // With no previous key the first step gives "a0"; passing each result back in keeps the
        // run ascending. A count of zero returns an empty list.
        last = FractionalIndex::keyAfter(last);
        keys.push_back(*last);
    }
    return keys;
}

} // namespace tf
