/*
 * Counts the sidebar's to-dos on a worker thread and brings the result back to the pane's thread
 * through a future watcher. One read runs at a time; when its result no longer fits what the
 * counts want, the next read starts from there.
 */
#include "app/sidebar/SidebarViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "core/store/Store.h"
#include "platform/async/WorkPool.h"

#include <QFutureWatcher>
#include <QtConcurrent>

#include <exception>
#include <memory>
#include <utility>

namespace tf::app {

namespace {

// Runs on the pool, so it touches only its arguments, never the pane. The locked pointer keeps the
// store alive until the count ends.
std::optional<SidebarCounts::Fresh> countAt(const std::weak_ptr<Store>& handle, const SidebarCounts::Request& request)
{
    const std::shared_ptr<Store> store = handle.lock();
    if (!store) {
        return std::nullopt;
    }
    try {
        return SidebarCounts::countApart(*store, request);
    } catch (const std::exception& error) {
        // The last counts stay; the next change asks again.
        qWarning("the sidebar could not count its to-dos apart: %s", error.what());
        return std::nullopt;
    }
}

} // namespace

void SidebarViewController::readWantedCount()
{
    if (countReading_ || !counts_.wanted()) {
        return;
    }
    countReading_ = true;
    DeferredWork::shared().begin();
    // Copied because the wanted request may change during the read; take() gets the one actually
    // counted.
    const SidebarCounts::Request request = *counts_.wanted();
    auto* watcher = new QFutureWatcher<std::optional<SidebarCounts::Fresh>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request] {
        watcher->deleteLater();
        // Cleared first, since countArrived may call readWantedCount, which returns at once while
        // this is set.
        countReading_ = false;
        countArrived(request, watcher->result());
        DeferredWork::shared().finish();
    });
    watcher->setFuture(QtConcurrent::run(&workPool(), countAt, model_->storeHandle(), request));
}

void SidebarViewController::countArrived(const SidebarCounts::Request& request, std::optional<SidebarCounts::Fresh> fresh)
{
    if (!fresh) {
        return;
    }
    if (counts_.take(request, std::move(*fresh))) {
        showCounted();
        return;
    }
    // A change told meanwhile: the newest is read.
    readWantedCount();
}

} // namespace tf::app
