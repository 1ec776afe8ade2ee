#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

namespace tf::app {

// The subject of a "Move to Folder" or "Move to Shared Folder" entry: the
// list and where it goes; no folder means out of its folder.
struct SidebarMove {
    QString listID;
    std::optional<QString> folderID;
    bool operator==(const SidebarMove&) const = default;
};

} // namespace tf::app

Q_DECLARE_METATYPE(tf::app::SidebarMove)
