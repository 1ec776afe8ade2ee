#pragma once

#include "core/model/values/Placement.h"
#include "core/sync/EditContext.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tf {

// The sidebar's order: the order keys of the three homes a list can live
// in, and the A-Z sort. Moves between shared folders need the server and
// are the engine's (SyncEngine::dropList). Like every local edit, each works
// offline and never takes the network turn.
class SidebarEdits {
public:
    explicit SidebarEdits(EditContext context) : context_(std::move(context)) {}

    // A sidebar item named by its record's id.
    struct SidebarItemRef {
        enum class Kind { list, privateFolder, sharedFolder };
        Kind kind = Kind::list;
        QString id;
        static SidebarItemRef list(QString id) { return {Kind::list, std::move(id)}; }
        static SidebarItemRef privateFolder(QString id) { return {Kind::privateFolder, std::move(id)}; }
        static SidebarItemRef sharedFolder(QString id) { return {Kind::sharedFolder, std::move(id)}; }
        friend bool operator==(const SidebarItemRef&, const SidebarItemRef&) = default;
    };
    // Where a list lives: the top level, a private folder or a shared folder.
    struct SidebarHome {
        enum class Kind { top, privateFolder, sharedFolder };
        Kind kind = Kind::top;
        // The folder's id; empty at the top level.
        QString folderID;
        static SidebarHome top() { return {}; }
        static SidebarHome privateFolder(QString id) { return {Kind::privateFolder, std::move(id)}; }
        static SidebarHome sharedFolder(QString id) { return {Kind::sharedFolder, std::move(id)}; }
        std::optional<QString> sharedFolderID() const
        {
            return kind == Kind::sharedFolder ? std::optional<QString>(folderID) : std::nullopt;
        }
        std::optional<QString> privateFolderID() const
        {
            return kind == Kind::privateFolder ? std::optional<QString>(folderID) : std::nullopt;
        }
        friend bool operator==(const SidebarHome&, const SidebarHome&) = default;
    };

    SidebarHome home(const QString& listID) const;
    // Whether the drop takes the list into, out of or between shared
    // folders, so that other people gain or lose it.
    bool dropChangesAccess(const QString& listID, const SidebarHome& target) const;
    // Reorders within the item's present home; one queued update.
    void moveInSidebar(const SidebarItemRef& item, const Placement& placement);
    // Every top-level item, then the accepted lists of each private folder,
    // by title; only keys that change are written, each in its own write.
    void sortSidebarAlphabetically();
    // "a0" and the keys after it, ascending.
    static QStringList freshPositions(qsizetype count);

private:
    // The key for the item among the top-level items, written on the
    // record that holds it.
    void moveAtTopLevel(const SidebarItemRef& item, const Placement& placement);
    void writeSidebarKey(const SidebarItemRef& item, const QString& key);

    EditContext context_;
};

} // namespace tf
