#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/store/HeadKeep.h"
#include "core/store/ListSort.h"
#include "core/store/RowScreen.h"
#include "platform/sql/Value.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

namespace sql {
class Handle;
}

// A long list's first screenful in sections by due date, read without
// reading the list.
namespace DateSectionHeads {

// One section by due date, as a condition on the open to-dos.
struct Section {
    QString condition;
    std::vector<sql::Value> values;
    // The condition, of a to-do read.
    HeadKeep holds;
    // The index a short section is read off.
    QString index;
    // Of one day, or of none: the due dates' index holds the section's
    // to-dos of a list in the list's order.
    bool ofOneDay = false;
};

// The sections for the day `today` in their order: overdue, today,
// tomorrow, later, none.
std::vector<Section> sections(const QString& today);

// The list's first `rows` open to-dos that `filter` keeps (every one when
// empty) in its sections by due date for the day `today` (overdue, today,
// tomorrow, later, none; each in the list's order, its own, by title, newest
// first or by hand), the very rows its whole shows first in them; fewer when
// it holds fewer. None where a long section's first rows are not among the
// first 5,000 open to-dos of the list's order (by title, where TitleHead
// gives none; by hand, among the first 5,000 names of its order, or
// through a tag's or a kind's screen, KeptHeads's bounds), or as
// SectionHeads::head has none through a filter. `screen`, met by every
// to-do `filter` keeps, lets a long section's walk through it pass over
// more rows (KeptHeads::head; by title, its titles in ASCII), and a short
// section read whole decode only the rows meeting it.
std::optional<std::vector<TaskRecord>> head(const QString& listID, const std::optional<ListSort>& sort,
    const QString& today, std::int64_t rows, sql::Handle& h, const HeadKeep& filter = {},
    const std::optional<RowScreen>& screen = std::nullopt);

} // namespace DateSectionHeads
} // namespace tf
