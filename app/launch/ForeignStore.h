#pragma once

#include <QString>

#include <optional>

// A store file left by an account other than the one signing in is never
// opened for it: it is set aside next to where it was, with its journal.
namespace tf::app::ForeignStore {

// The user the store at `path` was made for; none when there is no file,
// it records nobody yet, or it cannot be read.
std::optional<QString> recordedUser(const QString& path);

// Renames the store and its journal files to "<name>.aside-<time>" beside
// them; throws FileAccessError when the main file stays.
QString moveAside(const QString& path);

// When the store at `path` belongs to someone other than `userID`, moves
// it aside; true when it did.
bool setAsideUnlessOwnedBy(const QString& path, const QString& userID);

} // namespace tf::app::ForeignStore
