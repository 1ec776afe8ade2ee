// A long list's first open to-dos, every one kept: KeptHeads.cpp walks them.

#include "core/store/KeptHeads.h"
#include "core/store/Store.h"

namespace tf {

std::optional<std::vector<TaskRecord>> Store::openHead(
    const QString& listID, const std::optional<ListSort>& sort, std::int64_t rows, sql::Handle& h)
{
    return KeptHeads::head(listID, sort, rows, {}, h);
}

} // namespace tf
