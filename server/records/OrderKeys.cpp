/*
 * Finds a place at the end of a user's sidebar by reading the keys of three tables and taking the
 * one after the greatest. The result is only computed, so two calls with no write between them
 * give the same key.
 */
#include "server/records/OrderKeys.h"

#include "core/model/values/FractionalIndex.h"
#include "platform/sql/Handle.h"

#include <optional>

namespace tf::server::OrderKeys {

QString nextSidebarKey(sql::Handle& h, const QString& userId)
{
    std::optional<QString> greatest;
    for (const char* table : {"list_memberships", "folder_memberships", "private_folders"}) {
        const auto rows = h.query(
            QStringLiteral("SELECT sidebar_position FROM %1 WHERE user_id = ?").arg(QString::fromLatin1(table)), {userId});
        for (const sql::Row& row : rows) {
            const QString key = row.text(QStringLiteral("sidebar_position"));
            // One malformed stored key must not stop the user from getting new lists, so it is
            // passed over.
            try {
                FractionalIndex::validate(key);
            } catch (const FractionalIndex::InvalidKey&) {
                continue;
            }
            // QString compares by code unit, capitals before small letters: of "Zz", "a0" and
            // "a2", "a2" wins.
            if (!greatest || key > *greatest)
                greatest = key;
        }
    }
    return greatest ? FractionalIndex::keyAfter(greatest) : QStringLiteral("a0");
}

} // namespace tf::server::OrderKeys
