/*
 * Wraps an action that turns into nothing once it is cancelled or its owner is destroyed.
 */
#include "app/shell/DeferredItem.h"

namespace tf::app {

DeferredItem::DeferredItem(std::function<void()> work, QObject* owner)
    : work_(std::move(work)), owner_(owner), owned_(owner != nullptr)
{
}

void DeferredItem::perform()
{
    // A null owner_ alone does not tell an item made without an owner from one whose owner died;
    // owned_ does.
    if (cancelled_ || (owned_ && !owner_)) {
        return;
    }
    work_();
}

} // namespace tf::app
