#pragma once

#include "server/store/StoredRow.h"

#include <QString>

namespace tf::server {

// The bytes of files, in <data>/blobs/ named by file id (never by the
// client's file name).
namespace FileBlobs {

QString path(const QString& dataDir, const QString& fileId);
// Removes what broken-off uploads left behind: every file in the blob
// folder that is not named by a file id.
void removeUnfinished(const QString& dataDir);
// All "byte_size" bytes are there.
bool isComplete(const QString& dataDir, const StoredRow& file);
void remove(const QString& dataDir, const QString& fileId);

} // namespace FileBlobs

} // namespace tf::server
