#pragma once

#include <QString>

namespace tf::server {

// What the server keeps on disk is for its own user alone: folders 0700,
// files 0600.
namespace OwnerOnly {

void file(const QString& path);
void folder(const QString& path);
// The folder and everything below it.
void tree(const QString& path);

} // namespace OwnerOnly

} // namespace tf::server
