#include "app/shell/AlertBatch.h"

namespace tf::app {

AlertBatch::~AlertBatch()
{
    if (first_ && show_) {
        show_(first_);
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
