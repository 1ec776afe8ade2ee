#pragma once

#include <QString>

namespace tf {

// What is shared: a list or a shared folder, named by its id. The subject of
// invite links, of stopping sharing and of the sharing sheet's people.
struct InviteTarget {
    enum class Kind { list, folder };

    Kind kind = Kind::list;
    QString id;

    static InviteTarget list(const QString& listID) { return { Kind::list, listID }; }
    static InviteTarget folder(const QString& folderID) { return { Kind::folder, folderID }; }

    bool isFolder() const { return kind == Kind::folder; }

    // The request member that names the target: "list_id" or "shared_folder_id".
    QString parameterName() const;

    bool operator==(const InviteTarget&) const = default;
};

} // namespace tf
