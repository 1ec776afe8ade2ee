/*
 * Ties each entity type to its wire name. rawValue() holds the names, and fromRawValue() searches
 * allCases() through it, so the two directions cannot disagree; table() and path() in the header
 * build on the same names.
 */
#include "core/model/records/EntityType.h"

namespace tf {

const std::array<EntityType, EntityType::count>& EntityType::allCases()
{
    // Kept in the order of the Case enumerators. EntityType has no default constructor, so a list
    // shorter than count does not compile. A type left out here would never be found by
    // fromRawValue().
    static const std::array<EntityType, count> cases = {root, user, list, listMembership, task, privateFolder,
        sharedFolder, folderMembership, listPreference, setting, note, comment, file, reminder, readMarker, subtask,
        itemLink, link, page};
    return cases;
}

std::optional<EntityType> EntityType::fromRawValue(QStringView wire)
{
    for (EntityType type : allCases()) {
        if (type.rawValue() == wire)
            return type;
    }
    return std::nullopt;
}

QString EntityType::rawValue() const
{
    // There is no default branch, which lets compilers warn when a new enumerator has no name
    // here.
    switch (case_) {
    case root: return QStringLiteral("root");
    case user: return QStringLiteral("user");
    case list: return QStringLiteral("list");
    case listMembership: return QStringLiteral("list_membership");
    case task: return QStringLiteral("task");
    case privateFolder: return QStringLiteral("private_folder");
    case sharedFolder: return QStringLiteral("shared_folder");
    case folderMembership: return QStringLiteral("folder_membership");
    case listPreference: return QStringLiteral("list_preference");
    case setting: return QStringLiteral("setting");
    case note: return QStringLiteral("note");
    case comment: return QStringLiteral("comment");
    case file: return QStringLiteral("file");
    case reminder: return QStringLiteral("reminder");
    case readMarker: return QStringLiteral("read_marker");
    case subtask: return QStringLiteral("subtask");
    case itemLink: return QStringLiteral("item_link");
    case link: return QStringLiteral("link");
    case page: return QStringLiteral("page");
    }
    // Reached only by a value outside the enumerators, whose table() would then be just "s".
    return {};
}

} // namespace tf
