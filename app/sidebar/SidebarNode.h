#pragma once

#include "app/shell/Selection.h"
#include "core/model/records/ListRecord.h"
#include "core/model/records/PrivateFolderRecord.h"
#include "core/model/records/SharedFolderRecord.h"
#include "core/model/values/SmartList.h"

#include <QHash>
#include <QMetaType>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace tf::app {

// One row of the sidebar tree: what it stands for (with the record it was
// built from), the title and count it shows, a folder's lists and the shared
// mark. The tree is rebuilt whole on every reload; a node's key is what
// survives a rebuild (open folders, the rename, drags), and comparing whole
// trees by value tells a reload whether anything shown changed.
class SidebarNode {
public:
    // One pending invitation to a list or to a shared folder.
    struct Invite {
        QString membershipID;
        QString title;
        std::optional<QString> from;
        QString role;
        bool isFolder = false;
        std::optional<QString> listID;
        bool operator==(const Invite&) const = default;
    };

    struct Inbox {
        ListRecord list;
        bool operator==(const Inbox&) const = default;
    };
    struct Smart {
        SmartList list = SmartList::Today;
        bool operator==(const Smart&) const = default;
    };
    struct List {
        ListRecord list;
        bool operator==(const List&) const = default;
    };
    struct PrivateFolder {
        PrivateFolderRecord folder;
        bool operator==(const PrivateFolder&) const = default;
    };
    struct SharedFolder {
        SharedFolderRecord folder;
        bool operator==(const SharedFolder&) const = default;
    };
    struct Invitation {
        Invite invite;
        bool operator==(const Invitation&) const = default;
    };
    struct Search {
        QString text;
        bool operator==(const Search&) const = default;
    };
    struct Header {
        bool operator==(const Header&) const = default;
    };
    using Kind = std::variant<Inbox, Smart, List, PrivateFolder, SharedFolder, Invitation, Search, Header>;

    Kind kind = Header{};
    QString title;
    // 0 shows no number.
    std::int64_t count = 0;
    // A folder's lists; empty for every other kind.
    std::vector<SidebarNode> children;
    bool shared = false;

    // "list:", "smart:", "folder:" or "invite:" with the id or name;
    // "search"; "header:lists".
    QString key() const;
    // The place the row stands for; none for folders and the header, which
    // cannot be selected.
    std::optional<Selection> selection() const;
    // The symbol's name; empty for the header.
    QString symbolName() const;

    bool isFolder() const;
    bool isHeader() const { return std::holds_alternative<Header>(kind); }
    // The list record of an inbox or list node.
    const ListRecord* listRecord() const;

    bool operator==(const SidebarNode&) const = default;
};

// The first node, depth first with each node before its children, whose key
// (or selection) is the one given; null when none is.
const SidebarNode* findNode(const std::vector<SidebarNode>& nodes, const QString& key);
const SidebarNode* findNode(const std::vector<SidebarNode>& nodes, const Selection& selection);
// Every node of the tree by its key, the first in tree order where keys
// repeat (as findNode finds it): the table asks for each row by key.
QHash<QString, const SidebarNode*> nodesByKey(const std::vector<SidebarNode>& nodes);

} // namespace tf::app

// Menu items carry the node they were made for.
Q_DECLARE_METATYPE(tf::app::SidebarNode)
