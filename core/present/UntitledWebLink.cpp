/*
 * Tests a title exactly against its address's host, dereferencing url only after isWebLink passes.
 */
#include "core/present/UntitledWebLink.h"

#include "core/present/MixedAdd.h"

namespace tf::present {

bool isUntitledWebLink(const TaskRecord& task)
{
    return task.isWebLink() && !task.completed && task.title == MixedAdd::host(*task.url);
}

} // namespace tf::present
