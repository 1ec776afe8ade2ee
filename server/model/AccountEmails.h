#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tf::sql {
class Handle;
}

namespace tf::server {

// The addresses of each account, unique across accounts. The main one is
// also the user's "email"; a guest's only address is its placeholder.
namespace AccountEmails {

// The addresses' table, with the address every account already had as its
// main one.
void createTables(sql::Handle& h);

inline constexpr int max = 10;

struct Address {
    QString email;
    bool main = false;
};

// Main address first, then in the order they were added.
std::vector<Address> of(sql::Handle& h, const QString& userId);
// The account that uses the (normalised) address.
std::optional<QString> ownerOf(sql::Handle& h, const QString& email);
void insert(sql::Handle& h, const QString& userId, const QString& email, bool main);
void erase(sql::Handle& h, const QString& email);
void makeMain(sql::Handle& h, const QString& userId, const QString& email);
void eraseAll(sql::Handle& h, const QString& userId);

} // namespace AccountEmails

} // namespace tf::server
