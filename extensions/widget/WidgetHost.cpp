/*
 * Runs the widget windows from one shared snapshot. File, clock, wake, zone, colour and tick
 * signals all end in reload(), some through a zero-delay timer, and reload() draws only if the
 * snapshot, day or colour scheme differs from the last draw. Each window's own signals are wired
 * to save its settings, redraw it, add or close a window, or act on a click. The saved widgets are
 * written from the windows, so a window must be added or erased before save() is called. A
 * coroutine sleeps until midnight, and reload() renews that wait.
 */
#include "extensions/widget/WidgetHost.h"

#include "core/handoff/HandoffFiles.h"
#include "extensions/widget/ListProvider.h"
#include "extensions/widget/ListWidgetView.h"
#include "extensions/widget/QuickAddProvider.h"
#include "extensions/widget/QuickAddWidgetView.h"
#include "extensions/widget/TodayProvider.h"
#include "extensions/widget/TodayWidgetView.h"
#include "extensions/widget/WidgetDay.h"
#include "extensions/widget/WidgetOpener.h"
#include "kit/desktop/AppearanceService.h"
#include "platform/clock/Clock.h"
#include "platform/error/TfError.h"
#include "platform/session/SessionState.h"
#include "platform/session/TimeChanges.h"

#include <QMenu>

#include <algorithm>

namespace tf::widget {

// ticks_ takes its settings from setup_, not from the parameter, which has been moved from by
// then; setup_ must therefore stay declared before ticks_.
WidgetHost::WidgetHost(Setup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), ticks_(setup_.ticks)
{
    // Each start() restarts the zero-length wait, so many folder signals handled before it fires
    // end in one timeout.
    coalesce_.setSingleShot(true);
    coalesce_.setInterval(0);
    connect(&coalesce_, &QTimer::timeout, this, &WidgetHost::reload);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &WidgetHost::scheduleReload);
    connect(&ticks_, &CompleteTaskIntent::performed, this, &WidgetHost::reload);
    if (setup_.time) {
        connect(setup_.time, &TimeChanges::dayChanged, this, &WidgetHost::timeMoved);
        connect(setup_.time, &TimeChanges::clockChanged, this, &WidgetHost::timeMoved);
        connect(setup_.time, &TimeChanges::zoneChanged, this, &WidgetHost::timeMoved);
    }
    if (setup_.session) {
        connect(setup_.session, &SessionState::asleepChanged, this, [this](bool asleep) {
            if (!asleep)
                timeMoved();
        });
    }
    if (setup_.appearance)
        connect(setup_.appearance, &kit::AppearanceService::changed, this, &WidgetHost::reload);
}

WidgetHost::~WidgetHost() = default;

void WidgetHost::start()
{
    if (const auto folder = WidgetInstances::folder(setup_.base)) {
        try {
            HandoffFiles::makeFolder(*folder);
        } catch (const TfError&) {
            // Without the folder the widgets show their empty states.
        }
        // The watcher takes only a path that exists, hence the folder is made first. Watching
        // begins before the first read, so a replacement between the two is still noticed.
        watcher_.addPath(*folder);
    }
    std::vector<WidgetInstance> saved = WidgetInstances::load(setup_.base);
    if (saved.empty())
        saved.push_back(WidgetInstance::make(WidgetKind::today));
    for (const WidgetInstance& instance : saved)
        addWindow(instance);
    save();
    reload();
    for (const auto& window : windows_)
        window->show();
}

WidgetWindow& WidgetHost::addWindow(const WidgetInstance& instance)
{
    windows_.push_back(std::make_unique<WidgetWindow>(instance));
    WidgetWindow& window = *windows_.back();
    wire(window);
    return window;
}

void WidgetHost::wire(WidgetWindow& window)
{
    WidgetWindow* w = &window;
    connect(w, &WidgetWindow::clicked, this, [this](const WidgetScene::Click& click) {
        // A click that completes a to-do never goes on to the opener, even if it also carries a
        // link.
        if (click.completes)
            ticks_.perform(*click.completes);
        else if (setup_.opener)
            setup_.opener->open(click.opens);
    });
    connect(w, &WidgetWindow::changed, this, [this, w] {
        save();
        redraw(*w);
    });
    connect(w, &WidgetWindow::newWidgetRequested, this, &WidgetHost::addWidget);
    connect(w, &WidgetWindow::closeRequested, this, [this, w] { closeWindow(w); });
    connect(w, &WidgetWindow::menuRequested, this, [this, w](const QPoint& at) { showMenu(w, at); });
}

void WidgetHost::addWidget(WidgetKind kind)
{
    WidgetInstance instance = WidgetInstance::make(kind);
    if (kind == WidgetKind::list) {
        if (const auto first = WidgetListQuery::of(snapshot_); !first.empty())
            instance.listID = first.front().id;
    }
    WidgetWindow& window = addWindow(instance);
    save();
    redraw(window);
    window.show();
}

void WidgetHost::showAll()
{
    for (const auto& window : windows_) {
        window->show();
        window->raise();
    }
}

void WidgetHost::closeWindow(WidgetWindow* window)
{
    // The window is inside its own menu's signal: it goes once that returns.
    const auto found = std::find_if(windows_.begin(), windows_.end(), [window](const auto& w) { return w.get() == window; });
    if (found == windows_.end())
        return;
    found->release()->deleteLater();
    windows_.erase(found);
    // Saved after the erase, or the closed widget would return at the next start. Closing the last
    // one saves none, and start() then brings a Today widget.
    save();
    if (windows_.empty())
        emit allClosed();
}

void WidgetHost::showMenu(WidgetWindow* window, const QPoint& at)
{
    window->makeMenu(WidgetListQuery::of(snapshot_))->popup(at);
}

void WidgetHost::save()
{
    std::vector<WidgetInstance> instances;
    for (const auto& window : windows_)
        instances.push_back(window->instance());
    WidgetInstances::save(instances, setup_.base);
}

void WidgetHost::scheduleReload()
{
    coalesce_.start();
}

void WidgetHost::timeMoved()
{
    // A timer that slept through a suspend, or counts towards a midnight
    // of the old clock or zone, is late: the next read waits anew.
    midnightWait_.reset();
    scheduleReload();
}

void WidgetHost::reload()
{
    coalesce_.stop();
    snapshot_ = WidgetSnapshot::load(setup_.base);
    const auto now = setup_.clock->now();
    auto shown = std::make_tuple(snapshot_, WidgetDay::todayKey(now, zone()), dark());
    // Before the comparison: a read that draws nothing must still leave a wait running. At
    // midnight the file may be the same, but the day key differs, so the widgets are drawn.
    waitForMidnight();
    if (drawn_ == shown)
        return;
    drawn_ = std::move(shown);
    redrawAll();
}

void WidgetHost::redrawAll()
{
    ++redraws_;
    for (const auto& window : windows_)
        redraw(*window);
}

void WidgetHost::redraw(WidgetWindow& window)
{
    const QDateTime now = setup_.clock->now();
    const WidgetInstance& instance = window.instance();
    // at() returns a reference into a timeline that lives only to the end of the full expression,
    // so the entry must be used there and not kept.
    switch (instance.kind) {
    case WidgetKind::today:
        window.setScene(TodayWidgetView::scene(TodayProvider::timeline(snapshot_, now, zone()).at(now), instance.family,
            dark()));
        break;
    case WidgetKind::list:
        window.setScene(ListWidgetView::scene(ListProvider::timeline(snapshot_, instance.listID, now, zone()).at(now),
            instance.family, dark()));
        break;
    case WidgetKind::add:
        window.setScene(QuickAddWidgetView::scene(QuickAddProvider::timeline(snapshot_, now).at(now), dark()));
        break;
    }
}

void WidgetHost::waitForMidnight()
{
    const QDateTime midnight = WidgetDay::nextMidnight(setup_.clock->now(), zone());
    // An unchanged midnight keeps the running wait; otherwise every read of the file would start
    // another coroutine.
    if (midnightWait_ && midnight == waitingFor_)
        return;
    // A new wait replaces the old one, which finds its generation gone.
    auto generation = std::make_shared<const int>(0);
    midnightWait_ = generation;
    waitingFor_ = midnight;
    static_cast<void>(sleepUntil(QPointer<WidgetHost>(this), generation, setup_.clock, midnight));
}

QCoro::Task<void> WidgetHost::sleepUntil(QPointer<WidgetHost> host, std::shared_ptr<const int> generation,
    Clock* clock, QDateTime deadline)
{
    std::weak_ptr<const int> mine = generation;
    // The coroutine drops its own strong reference so that the host holds the last one. If it kept
    // it, a replaced wait would never count as expired and would reload too.
    generation.reset();
    const Clock::Handle handle(*clock);
    try {
        co_await handle.sleep(Clock::Duration(std::max<qint64>(0, handle.now().msecsTo(deadline))));
    } catch (const ClockStopped&) {
        co_return;
    }
    if (host && !mine.expired()) {
        // Cleared first, so that reload() starts a new wait even if the clock woke slightly early
        // and the next midnight is still the same.
        host->midnightWait_.reset();
        host->reload();
    }
}

QTimeZone WidgetHost::zone() const
{
    return setup_.zone.value_or(QTimeZone::systemTimeZone());
}

bool WidgetHost::dark() const
{
    return setup_.appearance && setup_.appearance->isDark();
}

} // namespace tf::widget
