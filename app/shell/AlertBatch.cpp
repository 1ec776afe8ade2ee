#include "app/shell/AlertBatch.h"

#include <QtGlobal>

namespace tf::app {

AlertBatch::~AlertBatch()
{
    if (!first_ || !show_) {
        return;
    }
    // The last action may end inside a coroutine's unwinding: nothing may
    // leave a destructor.
    try {
        show_(first_);
    } catch (const std::exception& error) {
        qWarning("The failure alert could not be shown: %s", error.what());
    }
}

void AlertBatch::fail(const std::exception_ptr& error)
{
    if (!first_) {
        first_ = error;
    }
    ++failures_;
}

} // namespace tf::app
