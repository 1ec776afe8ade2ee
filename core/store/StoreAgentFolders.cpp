/*
 * Answers which shared folders a user belongs to as an accepted owner, admin or editor, and which
 * membership row ties a user to a folder.
 */
#include "core/store/Store.h"

namespace tf {

std::vector<std::pair<QString, QString>> Store::foldersForAgents(const QString& me) const
{
    return read([&](sql::Handle& h) {
        std::vector<std::pair<QString, QString>> folders;
        // NOCASE puts "beta" before "Gamma"; plain byte order would reverse them.
        const QString statement = QStringLiteral(
            "SELECT f.id, f.title FROM shared_folders f JOIN folder_memberships m ON m.shared_folder_id = f.id\n"
            "WHERE m.user_id = ? AND m.status = 'accepted' AND m.role IN ('owner', 'admin', 'editor')\n"
            "ORDER BY f.title COLLATE NOCASE");
        for (const sql::Row& row : h.query(statement, {me}))
            folders.emplace_back(row.text(0), row.text(1));
        return folders;
    });
}

std::optional<QString> Store::folderMembershipID(const QString& userID, const QString& folderID) const
{
    return read([&](sql::Handle& h) -> std::optional<QString> {
        // INDEXED BY makes SQLite reject the statement if that index is missing, so renaming the
        // index breaks this lookup. Status is not tested, so a pending membership is found too.
        const std::vector<sql::Row> rows = h.query(
            QStringLiteral("SELECT id FROM folder_memberships INDEXED BY folder_memberships_on_shared_folder_id "
                           "WHERE user_id = ? AND shared_folder_id = ?"),
            {userID, folderID});
        if (rows.empty())
            return std::nullopt;
        return rows.front().text(0);
    });
}

} // namespace tf
