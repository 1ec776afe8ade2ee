#pragma once

#include <QString>

#include <optional>

namespace tf::sql {
class Handle;
}

namespace tf::server {

// Sign-in identities linked to accounts, by their subject: one per account
// and each to one account.
namespace LinkedIdentities {

void createTables(sql::Handle& h);

std::optional<QString> userOf(sql::Handle& h, const QString& subject);
bool isLinked(sql::Handle& h, const QString& userId);
// Links `subject` to the account in place of the identity it had.
void link(sql::Handle& h, const QString& subject, const QString& userId);
void unlinkAll(sql::Handle& h, const QString& userId);

} // namespace LinkedIdentities

} // namespace tf::server
