/*
 * Turns store reads into a vector of SidebarNode and compares two finished vectors. Both build
 * overloads obtain open counts and smart lists in their own way and hand them to assemble, which
 * adds member counts, invitations and sidebar items and lays out the rows. withSearch replaces the
 * search row of a finished tree through the same searchNode, without a store. changedRows and
 * changedKeptRows match rows by key, so they depend on keys staying the same from build to build.
 * Store reads go through orEmpty, so a std::exception costs the part being read and the rest is
 * still assembled.
 */
#include "app/sidebar/SidebarTree.h"

#include "core/model/rules/ListTitle.h"
#include "core/store/ShownSmartLists.h"
#include "core/store/Store.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>

namespace tf::app::SidebarTree {

namespace {

QString text(const char* source)
{
    return QCoreApplication::translate("SidebarTree", source);
}

// A failed read is an empty answer: the sidebar shows what it can.
template <class Read>
auto orEmpty(Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const std::exception&) {
        // The braces value-initialise whatever type read returns, such as an empty map for counts.
        // An exception that does not derive from std::exception still passes through.
        return {};
    }
}

// A list without an entry counts as 0, so a count read that failed leaves the list's row in place.
std::int64_t countOf(const std::map<QString, std::int64_t>& counts, const QString& id)
{
    const auto it = counts.find(id);
    return it == counts.end() ? 0 : it->second;
}

// Both maps are keyed by list id: open gives a row its number, members decides its shared mark.
struct Counts {
    std::map<QString, std::int64_t> open;
    std::map<QString, std::int64_t> members;
};

SidebarNode listNode(const ListRecord& list, const Counts& counts, bool inFolder)
{
    SidebarNode node;
    node.kind = SidebarNode::List{list};
    // The Inbox gets its fixed name only inside a folder; at the top level assemble gives it a row
    // of another kind and never sends it here.
    node.title = inFolder && list.isInbox ? ListTitle::sidebarName(list) : ListTitle::split(list.title).name;
    node.count = countOf(counts.open, list.id);
    // One member, or no entry at all, leaves the mark off; from 2 members on the list is shared.
    node.shared = countOf(counts.members, list.id) > 1;
    return node;
}

template <class Folder>
SidebarNode folderNode(Folder folder, const QString& title, const std::vector<ListRecord>& lists,
                       const Counts& counts, bool shared)
{
    SidebarNode node;
    node.kind = std::move(folder);
    node.title = title;
    for (const ListRecord& list : lists) {
        node.children.push_back(listNode(list, counts, true));
    }
    // A folder's number is how many lists it holds, not their to-dos: two lists with 3 and 4 open
    // to-dos give 2.
    node.count = static_cast<std::int64_t>(node.children.size());
    node.shared = shared;
    return node;
}

SidebarNode invitationNode(SidebarNode::Invite invite)
{
    SidebarNode node;
    // The title is copied before the next line moves invite away; the other way round it would
    // read a moved-from string.
    node.title = invite.title;
    node.kind = SidebarNode::Invitation{std::move(invite)};
    return node;
}

std::vector<SidebarNode> invitations(const Store& store)
{
    std::vector<SidebarNode> out;
    for (const MembershipRecord& m : orEmpty([&] { return store.myMemberships(); })) {
        // Any status other than "accepted" makes a row, so the test is for the one word that ends
        // an invitation.
        if (m.status == QLatin1String("accepted")) {
            continue;
        }
        // The list itself may not be in the store; the invitation is still shown, under a general
        // title.
        const auto list = orEmpty([&] { return store.fetch<ListRecord>(m.listID); });
        out.push_back(invitationNode(
            {m.id, list ? list->title : text("A shared list"), m.invitedByID, m.role, false, m.listID}));
    }
    for (const FolderMembershipRecord& m : orEmpty([&] { return store.myFolderMemberships(); })) {
        if (m.status == QLatin1String("accepted")) {
            continue;
        }
        const auto folder = orEmpty([&] { return store.fetch<SharedFolderRecord>(m.sharedFolderID); });
        // The true marks a folder invitation, which carries no list id.
        out.push_back(invitationNode(
            {m.id, folder ? folder->title : text("A shared folder"), m.invitedByID, m.role, true, std::nullopt}));
    }
    return out;
}

// The pointer points into item, so it is good only while the item lives. An Inbox inside a folder
// is not found, because that item holds a folder.
const ListRecord* inboxOf(const SidebarItem& item)
{
    const auto* list = std::get_if<SidebarItem::List>(&item.value);
    return list && list->list.isInbox ? &list->list : nullptr;
}

std::optional<SidebarNode> searchNode(const Inputs& inputs)
{
    if (!inputs.selection || inputs.selection->kind() != Selection::Case::search) {
        return std::nullopt;
    }
    SidebarNode node;
    node.kind = SidebarNode::Search{inputs.selection->text()};
    node.title = QChar(0x201C) + inputs.selection->text() + QChar(0x201D);
    // Without a searchCount function the row shows 0; calling an empty std::function would throw.
    node.count = inputs.searchCount ? inputs.searchCount() : 0;
    return node;
}

// These are the kinds assemble places before the search row. withSearch finds its insertion point
// with this, so the two must agree on the order.
bool leadsTheTree(const SidebarNode& node)
{
    return std::holds_alternative<SidebarNode::Inbox>(node.kind) || std::holds_alternative<SidebarNode::Smart>(node.kind);
}

using ShownSmartLists = std::vector<std::pair<SmartList, std::int64_t>>;

std::vector<SidebarNode> assemble(
    const Store& store, const Inputs& inputs, std::map<QString, std::int64_t> open, const ShownSmartLists& smartLists)
{
    const Counts counts{std::move(open), orEmpty([&] { return store.memberCounts(); })};
    std::vector<SidebarNode> invites = invitations(store);
    const std::vector<SidebarItem> items = orEmpty([&] { return store.sidebar(); });

    std::vector<SidebarNode> nodes;
    for (const SidebarItem& item : items) {
        if (const ListRecord* inbox = inboxOf(item)) {
            SidebarNode node;
            node.kind = SidebarNode::Inbox{*inbox};
            node.title = QStringLiteral("Inbox");
            node.count = countOf(counts.open, inbox->id);
            nodes.push_back(std::move(node));
        }
    }
    for (const auto& [list, count] : smartLists) {
        SidebarNode node;
        node.kind = SidebarNode::Smart{list};
        node.title = Store::title(list);
        // Completed shows no number, however many to-dos are done.
        node.count = list == SmartList::Completed ? 0 : count;
        nodes.push_back(std::move(node));
    }
    if (std::optional<SidebarNode> search = searchNode(inputs)) {
        nodes.push_back(std::move(*search));
    }
    // With no items all_of is true, so an empty store gets no header unless there are invitations.
    // An Inbox in a folder does bring the header, since its item is the folder.
    const bool onlyInboxes = std::all_of(items.begin(), items.end(), [](const SidebarItem& i) { return inboxOf(i); });
    if (!invites.empty() || !onlyInboxes) {
        SidebarNode header;
        header.kind = SidebarNode::Header{};
        header.title = text("Lists");
        nodes.push_back(std::move(header));
    }
    for (SidebarNode& invite : invites) {
        nodes.push_back(std::move(invite));
    }
    for (const SidebarItem& item : items) {
        if (const auto* list = std::get_if<SidebarItem::List>(&item.value)) {
            // The Inbox already has its row at the top; without this test it would appear twice.
            if (!list->list.isInbox) {
                nodes.push_back(listNode(list->list, counts, false));
            }
        } else if (const auto* folder = std::get_if<SidebarItem::PrivateFolder>(&item.value)) {
            nodes.push_back(folderNode(
                SidebarNode::PrivateFolder{folder->folder}, folder->folder.title, folder->lists, counts, false));
        } else if (const auto* shared = std::get_if<SidebarItem::SharedFolder>(&item.value)) {
            nodes.push_back(folderNode(
                SidebarNode::SharedFolder{shared->folder}, shared->folder.title, shared->lists, counts, true));
        }
    }
    return nodes;
}

} // namespace

std::vector<SidebarNode> build(const Store& store, const Inputs& inputs)
{
    return assemble(store, inputs, orEmpty([&] { return store.openCounts(); }),
        orEmpty([&] { return store.visibleSmartLists(inputs.today); }));
}

std::vector<SidebarNode> build(const Store& store, const Inputs& inputs, const TaskCounts& counts)
{
    // No smart list counted: the count failed, and none is shown.
    const ShownSmartLists shown
        = counts.smart.empty() ? ShownSmartLists() : orEmpty([&] { return shownSmartLists(store, counts.smart); });
    return assemble(store, inputs, counts.open, shown);
}

std::vector<SidebarNode> withSearch(std::vector<SidebarNode> nodes, const Inputs& inputs)
{
    // Removing the old row first keeps the tree at one search row however often the selection
    // moves.
    std::erase_if(nodes, [](const SidebarNode& n) { return std::holds_alternative<SidebarNode::Search>(n.kind); });
    if (std::optional<SidebarNode> search = searchNode(inputs)) {
        // When the tree holds nothing but the Inbox and smart lists this is end(), and the row is
        // appended.
        const auto after = std::find_if_not(nodes.begin(), nodes.end(), leadsTheTree);
        nodes.insert(after, std::move(*search));
    }
    return nodes;
}

namespace {

// On false, keys may already hold some rows from before the mismatch, so the caller must throw
// them away.
bool addChangedRows(const std::vector<SidebarNode>& before, const std::vector<SidebarNode>& after, QStringList& keys)
{
    if (before.size() != after.size()) {
        return false;
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
        const SidebarNode& was = before[i];
        const SidebarNode& is = after[i];
        // The recursion runs before the row itself is compared, so a folder's changed lists come
        // ahead of the folder in keys.
        if (was.key() != is.key() || !addChangedRows(was.children, is.children, keys)) {
            return false;
        }
        // A folder's row differs by its own fields; its lists answer for themselves.
        SidebarNode wasRow = was;
        SidebarNode isRow = is;
        wasRow.children.clear();
        isRow.children.clear();
        if (!(wasRow == isRow)) {
            keys.append(is.key());
        }
    }
    return true;
}

// Every row of a tree by its key, without its children.
void addRows(const std::vector<SidebarNode>& nodes, std::map<QString, SidebarNode>& rows)
{
    for (const SidebarNode& n : nodes) {
        SidebarNode row = n;
        row.children.clear();
        // emplace keeps the first row when a key occurs twice.
        rows.emplace(n.key(), std::move(row));
        addRows(n.children, rows);
    }
}

} // namespace

QStringList changedKeptRows(const std::vector<SidebarNode>& before, const std::vector<SidebarNode>& after)
{
    std::map<QString, SidebarNode> was;
    addRows(before, was);
    std::map<QString, SidebarNode> is;
    addRows(after, is);
    QStringList keys;
    // The map is sorted, so the keys come out in key order, not in the order of the rows.
    for (const auto& [key, row] : is) {
        const auto old = was.find(key);
        if (old != was.end() && !(old->second == row)) {
            keys.append(key);
        }
    }
    return keys;
}

// An empty list means nothing differs, while nullopt means the shape differs; callers must keep
// the two apart.
std::optional<QStringList> changedRows(const std::vector<SidebarNode>& before, const std::vector<SidebarNode>& after)
{
    QStringList keys;
    if (!addChangedRows(before, after, keys)) {
        return std::nullopt;
    }
    return keys;
}

} // namespace tf::app::SidebarTree
