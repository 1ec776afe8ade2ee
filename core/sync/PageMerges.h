#pragma once

// The merges that make two versions of a page one without losing anybody's
// writing, and the two database steps of a page create the server did not
// accept. Each runs inside the caller's write and throws on failure, which
// rolls the caller's whole write back.

#include "core/model/values/JSONValue.h"
#include "core/model/records/PageRecord.h"
#include "core/store/Pending.h"
#include "platform/sql/Handle.h"

#include <cstdint>

namespace tf {
class SyncEngine;
} // namespace tf

namespace tf::PageMerges {

// For every to-do with more than one page row: the rows made on this device
// (their queued change is a create) are appended to the lowest-id row the
// server knows and deleted with their queue entries; a kept row that gained
// blocks is queued as an update. Rows of a to-do with no known or no fresh
// row stay side by side.
void mergeDuplicates(sql::Handle& h);
// The server's document merged into the local row, which takes the server's
// revision and keeps the server object as its base. The queued change is
// not touched: local edits still go out, now against that revision.
void mergeServer(const JSONValue& serverPage, const PageRecord& local, sql::Handle& h);
// A create conflict's "current" page written as a server object, then the
// duplicates merged, which folds the local page into it.
void takeCurrent(const SyncEngine& engine, const JSONValue& conflictBody, sql::Handle& h);
// A refused page create: the row and its queue entries go when the page has
// not changed since the send; otherwise only the sent body is forgotten (and
// a change that became a delete is dropped), so the next push sends the page
// as it is then.
void revertCreate(const Pending& pushed, std::int64_t sentGeneration, sql::Handle& h);

} // namespace tf::PageMerges
