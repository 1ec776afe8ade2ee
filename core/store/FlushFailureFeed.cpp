/*
 * Copies the error into an exception_ptr, which the queued call holds until the feed's thread runs
 * it.
 */
#include "core/store/FlushFailureFeed.h"

#include <QMetaObject>

namespace tf {

void FlushFailureFeed::failed(const sql::SqlError& error)
{
    QMetaObject::invokeMethod(
        this, [this, failure = std::make_exception_ptr(error)] { subscribers_(failure); }, Qt::QueuedConnection);
}

} // namespace tf
