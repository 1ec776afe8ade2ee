/*
 * Derives a row's key, selection and symbol from the kind it holds, and searches trees of rows by
 * the first two. Nothing derived is stored: each is worked out from the record in the node when
 * asked for, so it cannot fall behind the record. The searches and the index hand out pointers
 * into the tree they were given, which hold only while that tree stays in place and unchanged.
 * Code that has to outlast a rebuild keeps the key and looks the node up again.
 */
#include "app/sidebar/SidebarNode.h"

#include "core/model/rules/ListTitle.h"
#include "core/store/Store.h"

namespace tf::app {

namespace {

// Joins several lambdas into one object for std::visit. The using line brings their call operators
// into one overload set; without it, a call would be ambiguous between the bases.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

} // namespace

// There is no catch-all here, so a new kind does not compile until it is given a key. An inbox and
// a list share one prefix, as do both sorts of folder, and the search's key leaves out its text,
// so it stays the same while the text changes.
QString SidebarNode::key() const
{
    return std::visit(Overload{
                          [](const Inbox& k) { return QStringLiteral("list:") + k.list.id; },
                          [](const List& k) { return QStringLiteral("list:") + k.list.id; },
                          [](const Smart& k) { return QStringLiteral("smart:") + Store::rawValue(k.list); },
                          [](const PrivateFolder& k) { return QStringLiteral("folder:") + k.folder.id; },
                          [](const SharedFolder& k) { return QStringLiteral("folder:") + k.folder.id; },
                          [](const Invitation& k) { return QStringLiteral("invite:") + k.invite.membershipID; },
                          [](const Search&) { return QStringLiteral("search"); },
                          [](const Header&) { return QStringLiteral("header:lists"); },
                      },
        kind);
}

// The last lambda takes the folders, the header and any kind added later. Each lambda spells out
// its return type because std::visit needs the same one from all of them.
std::optional<Selection> SidebarNode::selection() const
{
    return std::visit(Overload{
                          [](const Inbox& k) -> std::optional<Selection> { return Selection::list(k.list.id); },
                          [](const List& k) -> std::optional<Selection> { return Selection::list(k.list.id); },
                          [](const Smart& k) -> std::optional<Selection> { return Selection::smart(k.list); },
                          [](const Invitation& k) -> std::optional<Selection> {
                              if (k.invite.isFolder) {
                                  return Selection::folderInvitation(k.invite.membershipID);
                              }
                              // An invitation to a list that carries no list id has nothing to
                              // open, so its row cannot be selected.
                              if (k.invite.listID) {
                                  return Selection::list(*k.invite.listID);
                              }
                              return std::nullopt;
                          },
                          [](const Search& k) -> std::optional<Selection> { return Selection::search(k.text); },
                          [](const auto&) -> std::optional<Selection> { return std::nullopt; },
                      },
        kind);
}

QString SidebarNode::symbolName() const
{
    // Indexed by the value of SmartList without a check: the names must stand in the enum's order,
    // one for each value.
    static const QString smartSymbols[] = {QStringLiteral("person"), QStringLiteral("star"),
        QStringLiteral("calendar"), QStringLiteral("calendar.day.timeline.right"), QStringLiteral("hexagon"),
        QStringLiteral("tray.full"), QStringLiteral("checkmark.circle")};
    return std::visit(Overload{
                          [](const Inbox&) { return QStringLiteral("tray"); },
                          [](const Smart& k) { return smartSymbols[static_cast<int>(k.list)]; },
                          [](const List&) { return ListTitle::symbol(); },
                          [](const Invitation& k) {
                              return k.invite.isFolder ? QStringLiteral("folder.badge.person.crop")
                                                       : ListTitle::symbol();
                          },
                          [](const Search&) { return QStringLiteral("magnifyingglass"); },
                          [](const PrivateFolder&) { return QStringLiteral("chevron.right"); },
                          [](const SharedFolder&) { return QStringLiteral("chevron.right"); },
                          [](const Header&) { return QString(); },
                      },
        kind);
}

bool SidebarNode::isFolder() const
{
    return std::holds_alternative<PrivateFolder>(kind) || std::holds_alternative<SharedFolder>(kind);
}

// The pointer leads into this node, so it is good only while the node lives and keeps its kind.
const ListRecord* SidebarNode::listRecord() const
{
    if (const auto* inbox = std::get_if<Inbox>(&kind)) {
        return &inbox->list;
    }
    if (const auto* list = std::get_if<List>(&kind)) {
        return &list->list;
    }
    return nullptr;
}

namespace {

// Returns the first match in the order the rows are drawn, a folder before its lists, and null
// once a whole subtree has none.
template <class Match>
const SidebarNode* findFirst(const std::vector<SidebarNode>& nodes, const Match& match)
{
    for (const SidebarNode& node : nodes) {
        if (match(node)) {
            return &node;
        }
        if (const SidebarNode* inner = findFirst(node.children, match)) {
            return inner;
        }
    }
    return nullptr;
}

} // namespace

const SidebarNode* findNode(const std::vector<SidebarNode>& nodes, const QString& key)
{
    return findFirst(nodes, [&](const SidebarNode& n) { return n.key() == key; });
}

namespace {

void addByKey(const std::vector<SidebarNode>& nodes, QHash<QString, const SidebarNode*>& index)
{
    for (const SidebarNode& node : nodes) {
        const QString key = node.key();
        // QHash::insert would replace an earlier entry, leaving the last node with a repeated key
        // instead of the first.
        if (!index.contains(key)) {
            index.insert(key, &node);
        }
        addByKey(node.children, index);
    }
}

} // namespace

QHash<QString, const SidebarNode*> nodesByKey(const std::vector<SidebarNode>& nodes)
{
    QHash<QString, const SidebarNode*> index;
    addByKey(nodes, index);
    return index;
}

const SidebarNode* findNode(const std::vector<SidebarNode>& nodes, const Selection& selection)
{
    // A row without a selection never matches, as an empty optional is unequal to every value. A
    // list and an invitation to it have equal selections; the earlier one in the tree is returned.
    return findFirst(nodes, [&](const SidebarNode& n) { return n.selection() == selection; });
}

} // namespace tf::app
