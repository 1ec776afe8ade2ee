/*
 * Reads what the sidebar shows for the signed-in user, along with the memberships, preferences and
 * assignable people that belong to a list. The sidebar is put together from one set of rows:
 * top-level lists, private folders with their lists, and shared folders with theirs, all sorted at
 * the end by sidebar position. Most of the other methods are single queries tied to the user id in
 * the store's meta data, and they answer with nothing when no user is signed in. The people of a
 * list come from its shared folder if it has one, otherwise from its own memberships.
 */
#include "core/model/rules/RecordOrder.h"
#include "core/store/DecodedPreference.h"
#include "core/store/PlainKey.h"
#include "core/store/Store.h"
#include "core/store/StoreRows.h"
#include "core/store/StoreStatements.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tf {

namespace {

// One bound value serves all three uses of :me. No status is checked, so pending memberships count
// towards the greatest position too.
const QString lastSidebarPositionQuery = QStringLiteral(
    "SELECT MAX(p) FROM (\n"
    "  SELECT sidebar_position AS p FROM list_memberships WHERE user_id = :me\n"
    "  UNION ALL SELECT sidebar_position FROM folder_memberships WHERE user_id = :me\n"
    "  UNION ALL SELECT sidebar_position FROM private_folders WHERE user_id = :me)");

// A membership can name a private folder that isn't among the user's folders. Its list then counts
// as top level, or it would show up nowhere.
bool isTopLevel(const MembershipRecord& m, const QSet<QString>& myFolders)
{
    return !m.privateFolderID || !myFolders.contains(*m.privateFolderID);
}

// The sidebar's reads after the user id, all in one read.
class SidebarAssembly {
public:
    // Handle and user id are kept as references, so the object must not outlive the read it was
    // made in. Store::sidebar uses it as a temporary for that reason.
    SidebarAssembly(sql::Handle& h, const QString& me) : h_(h), me_(me) {}

    // Fills the members first and builds the items afterwards, since the add methods read only
    // what is loaded here. Meant to be called once per object, as the index is added to and not
    // cleared.
    std::vector<SidebarItem> items()
    {
        // Takes every list, whether the user may see it or not; the memberships decide below which
        // ones are used.
        lists_ = Store::fetchAll<ListRecord>(h_);
        listIndex_.reserve(static_cast<qsizetype>(lists_.size()));
        for (std::size_t i = 0; i < lists_.size(); ++i)
            listIndex_.insert(lists_[i].id, i);
        memberships_ = RowCoding::queryAll<MembershipRecord>(h_, StoreStatements::acceptedListMemberships(), {me_});
        folders_ = RowCoding::queryAll<PrivateFolderRecord>(h_, StoreStatements::privateFolders(), {me_});

        const auto folderMemberships =
            RowCoding::queryAll<FolderMembershipRecord>(h_, StoreStatements::acceptedFolderMemberships(), {me_});

        std::vector<SidebarItem> out;
        out.reserve(memberships_.size() + folders_.size() + folderMemberships.size());
        // The order of these three calls shows in the result: a private folder and a shared folder
        // both at a3 come out with the private one first, because equal keys keep the order in
        // which they were added.
        addTopLevelLists(out);
        addPrivateFolders(out);
        addSharedFolders(folderMemberships, out);
        sortByKeys(
            out, [](const SidebarItem& item) { return PlainKey(item.sidebarPosition()); },
            [](const PlainKey& a, const PlainKey& b) { return a.compare(b) < 0; });
        return out;
    }

private:
    // Returns a pointer into lists_, valid as long as that vector isn't changed, or null for a
    // list that isn't stored.
    const ListRecord* list(const QString& id) const
    {
        const auto at = listIndex_.constFind(id);
        return at == listIndex_.cend() ? nullptr : &lists_[*at];
    }

    void addTopLevelLists(std::vector<SidebarItem>& out) const
    {
        QSet<QString> myFolders;
        for (const PrivateFolderRecord& f : folders_)
            myFolders.insert(f.id);
        for (const MembershipRecord& m : memberships_) {
            if (!isTopLevel(m, myFolders))
                continue;
            const ListRecord* l = list(m.listID);
            // A list in a shared folder is left to addSharedFolders; without this check it would
            // appear twice, once on its own and once in the folder.
            if (l && !l->sharedFolderID)
                out.push_back(SidebarItem{SidebarItem::List{*l, m}});
        }
    }

    void addPrivateFolders(std::vector<SidebarItem>& out) const
    {
        for (const PrivateFolderRecord& folder : folders_) {
            // Points into memberships_, which stays unchanged while the items are built.
            std::vector<const MembershipRecord*> inside;
            for (const MembershipRecord& m : memberships_) {
                // A membership without a private folder holds no value and so never equals the
                // folder's id.
                if (m.privateFolderID == folder.id)
                    inside.push_back(&m);
            }
            // The order inside the folder depends on the memberships, so they are sorted before
            // they are exchanged for their lists.
            std::stable_sort(inside.begin(), inside.end(), [](const MembershipRecord* a, const MembershipRecord* b) {
                return RecordOrder::privateFolder(*a, *b);
            });
            std::vector<ListRecord> folderLists;
            for (const MembershipRecord* m : inside) {
                if (const ListRecord* l = list(m->listID))
                    folderLists.push_back(*l);
            }
            // Added even when no lists were found, so an empty folder still has its place in the
            // sidebar.
            out.push_back(SidebarItem{SidebarItem::PrivateFolder{folder, std::move(folderLists)}});
        }
    }

    void addSharedFolders(const std::vector<FolderMembershipRecord>& folderMemberships, std::vector<SidebarItem>& out) const
    {
        for (const FolderMembershipRecord& fm : folderMemberships) {
            const std::optional<SharedFolderRecord> folder = Store::fetch<SharedFolderRecord>(fm.sharedFolderID, h_);
            // A membership can exist without a stored folder record, and then there is nothing to
            // show for it.
            if (!folder)
                continue;
            std::vector<ListRecord> folderLists;
            // Lists belong here through their own folder id; no membership in the single list is
            // needed.
            for (const ListRecord& l : lists_) {
                if (l.sharedFolderID == folder->id)
                    folderLists.push_back(l);
            }
            RecordOrder::sort(folderLists, RecordOrder::sharedFolder);
            out.push_back(SidebarItem{SidebarItem::SharedFolder{*folder, fm, std::move(folderLists)}});
        }
    }

    // The user id and the handle are borrowed, the vectors below are owned.
    sql::Handle& h_;
    const QString& me_;
    std::vector<ListRecord> lists_;
    // Where each list stands in lists_, by id.
    QHash<QString, std::size_t> listIndex_;
    std::vector<MembershipRecord> memberships_;
    std::vector<PrivateFolderRecord> folders_;
};

} // namespace

std::vector<ListRecord> Store::lists() const
{
    return read([](sql::Handle& h) { return lists(h); });
}

// Takes a handle so that code already inside a read can use it; the member function above opens
// the read itself.
std::vector<ListRecord> Store::lists(sql::Handle& h)
{
    const std::optional<QString> me = meta(QStringLiteral("user_id"), h);
    if (!me)
        return {};
    return RowCoding::queryAll<ListRecord>(h, StoreStatements::visibleLists(), {sql::named(QStringLiteral("me"), *me)});
}

std::vector<SidebarItem> Store::sidebar() const
{
    // The return type is spelled out because one path returns an empty brace list, from which no
    // type can be deduced.
    return read([&](sql::Handle& h) -> std::vector<SidebarItem> {
        const std::optional<QString> me = meta(QStringLiteral("user_id"), h);
        if (!me)
            return {};
        return SidebarAssembly(h, *me).items();
    });
}

// Looks at the positions alone, so neither title nor id breaks a tie.
bool Store::sidebarOrder(const SidebarItem& a, const SidebarItem& b)
{
    return RecordOrder::sidebar(a.sidebarPosition(), b.sidebarPosition());
}

bool Store::titleOrder(const TaskRecord& a, const TaskRecord& b)
{
    return RecordOrder::title(a, b);
}

std::optional<QString> Store::lastSidebarPosition() const
{
    const std::optional<QString> me = currentUserID();
    if (!me)
        return std::nullopt;
    return read([&](sql::Handle& h) -> std::optional<QString> {
        const std::optional<sql::Value> max =
            h.scalar(lastSidebarPositionQuery, {sql::named(QStringLiteral("me"), *me)});
        // MAX gives a row holding NULL when there is no position to compare, so both a missing row
        // and a missing text mean that there is no last position.
        if (!max || !max->text())
            return std::nullopt;
        return *max->text();
    });
}

// Includes memberships that aren't accepted yet, unlike the ones the sidebar is built from.
std::vector<MembershipRecord> Store::myMemberships() const
{
    const std::optional<QString> me = currentUserID();
    if (!me)
        return {};
    return read([&](sql::Handle& h) {
        return RowCoding::queryAll<MembershipRecord>(h,
            QStringLiteral("SELECT * FROM list_memberships WHERE user_id = ? ORDER BY sidebar_position, id"), {*me});
    });
}

std::optional<MembershipRecord> Store::myPendingMembership(const QString& listID) const
{
    const std::optional<QString> me = currentUserID();
    if (!me)
        return std::nullopt;
    return read([&](sql::Handle& h) -> std::optional<MembershipRecord> {
        // INDEXED BY makes SQLite refuse the statement if it can't use that index, so renaming or
        // dropping the index breaks this query. The ordering matches myMemberships, which makes
        // the answer the first entry there for this list that isn't accepted.
        const auto row = h.queryOne(QStringLiteral("SELECT * FROM list_memberships INDEXED BY list_memberships_on_list_id "
                                                   "WHERE list_id = ? AND user_id = ? "
                                                   "AND status <> 'accepted' ORDER BY sidebar_position, id LIMIT 1"),
            {listID, *me});
        if (!row)
            return std::nullopt;
        return RowCoding::decode<MembershipRecord>(*row);
    });
}

std::vector<FolderMembershipRecord> Store::myFolderMemberships() const
{
    const std::optional<QString> me = currentUserID();
    if (!me)
        return {};
    return read([&](sql::Handle& h) {
        return RowCoding::queryAll<FolderMembershipRecord>(h,
            QStringLiteral("SELECT * FROM folder_memberships WHERE user_id = ? ORDER BY sidebar_position, id"),
            {*me});
    });
}

// Ordered by id, and both sharingMembers and people pass this order on.
std::vector<MembershipRecord> Store::membershipsOfList(const QString& listID) const
{
    return read([&](sql::Handle& h) {
        return RowCoding::queryAll<MembershipRecord>(h, QStringLiteral("SELECT * FROM list_memberships WHERE list_id = ? ORDER BY id"), {listID});
    });
}

std::vector<FolderMembershipRecord> Store::membershipsOfFolder(const QString& sharedFolderID) const
{
    return read([&](sql::Handle& h) {
        return RowCoding::queryAll<FolderMembershipRecord>(h,
            QStringLiteral("SELECT * FROM folder_memberships WHERE shared_folder_id = ? ORDER BY id"),
            {sharedFolderID});
    });
}

std::optional<ListPreferenceRecord> Store::preference(const QString& listID) const
{
    return read([&](sql::Handle& h) { return preference(listID, h); });
}

// Looks up the row by list and signed-in user together, so a preference another user has for the
// same list is not returned.
std::optional<ListPreferenceRecord> Store::preference(const QString& listID, sql::Handle& h)
{
    const std::optional<QString> me = meta(QStringLiteral("user_id"), h);
    if (!me)
        return std::nullopt;
    const auto row = h.queryOne(StoreStatements::listPreference(), {listID, *me});
    if (!row)
        return std::nullopt;
    return DecodedPreference::of(*row);
}

// Picks three columns from the row instead of decoding a whole preference record as preference
// does.
std::optional<ListSort> Store::listSort(const QString& listID) const
{
    return read([&](sql::Handle& h) -> std::optional<ListSort> {
        const std::optional<QString> me = meta(QStringLiteral("user_id"), h);
        if (!me)
            return std::nullopt;
        const auto row = h.queryOne(StoreStatements::listSort(), {listID, *me});
        if (!row)
            return std::nullopt;
        return ListSort{row->text(QStringLiteral("id")), row->integer(QStringLiteral("revision")),
            row->text(QStringLiteral("sort"))};
    });
}

// Without a preference the tasks stay in the order in which tasks returns them.
std::vector<TaskRecord> Store::sortedTasks(const QString& listID) const
{
    std::vector<TaskRecord> storeOrder = tasks(listID);
    return RecordOrder::sortedTasks(std::move(storeOrder), preference(listID));
}

QStringList Store::people(const QString& listID) const
{
    const std::optional<ListRecord> list = fetch<ListRecord>(listID);
    if (!list)
        return {};
    QStringList out;
    // A generic lambda, because the two branches below pass different membership types.
    const auto addAccepted = [&](const auto& memberships) {
        for (const auto& m : memberships) {
            if (m.isAccepted())
                out.push_back(m.userID);
        }
    };
    // Inside a shared folder the folder's memberships count, and any the list has itself are not
    // looked at.
    if (list->sharedFolderID)
        addAccepted(membershipsOfFolder(*list->sharedFolderID));
    else
        addAccepted(membershipsOfList(listID));
    return out;
}

// Starts from the people on the list and adds the user's own agents only if the list is outside a
// shared folder and shared with no other person.
QStringList Store::assignChoices(const QString& listID, const QStringList& ownAgents) const
{
    QStringList choices = people(listID);
    const std::optional<ListRecord> list = fetch<ListRecord>(listID);
    if (!list || list->sharedFolderID)
        return choices;
    // With only u-me on the list the count is 1 and the agents are offered. With u-me, ag-mine,
    // u-bob and ag-bob, where ag-mine is an own agent, the count is 3 and the members alone are
    // returned.
    const auto notAgents = std::count_if(
        choices.begin(), choices.end(), [&](const QString& id) { return !ownAgents.contains(id); });
    if (notAgents > 1)
        return choices;
    for (const QString& agent : ownAgents) {
        // Checks the growing list, so an agent who is a member already, or is given twice, is
        // offered once.
        if (!choices.contains(agent))
            choices.push_back(agent);
    }
    return choices;
}

} // namespace tf
