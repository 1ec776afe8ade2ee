#pragma once

// The store's reads of a to-do's page: its row, its children, its drawn
// rows, the children no block shows and the writing of typed text at its
// end. Each is one read (one consistent state), throws the database's
// errors and writes nothing. No document is cached: every read that needs
// the blocks opens the body afresh. A body that does not open reads as an
// empty page.

#include "core/model/records/PageRecord.h"
#include "core/pages/PageBlock.h"
#include "core/pages/PageChild.h"
#include "core/pages/PageChildren.h"
#include "core/pages/PageDrawn.h"
#include "core/pages/PageWriting.h"
#include "platform/sql/Handle.h"

#include <QString>

#include <optional>
#include <vector>

namespace tf {
class Clock;
class Store;
} // namespace tf

namespace tf::PageReads {

// Inside the caller's read or write (the page row itself is the store's
// Store::pageOfTask). The to-do's subtasks, files and links in the
// database's own order.
PageChildren pageChildren(const QString& taskID, sql::Handle& h);
// The blocks of the to-do's page; empty without a page.
std::vector<PageBlock> blocks(const QString& taskID, sql::Handle& h);

std::optional<PageRecord> page(Store& store, const QString& taskID);
PageChildren pageChildren(Store& store, const QString& taskID);
std::vector<PageDrawn> drawPage(Store& store, const QString& taskID);
// The children the drawn page shows at no block, in drawn order.
std::vector<PageChild> unplacedChildren(Store& store, const QString& taskID);
// The edits and new subtask and link rows that put the text at the end of
// the page; new ids are time-ordered at the clock's time of each.
PageWriting endOfPageWriting(Store& store, const QString& taskID, const QString& text, Clock& clock);

} // namespace tf::PageReads
