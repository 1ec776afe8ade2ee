/*
 * Runs the bell button of the main window: a feed of recent activity in a popover, the same feed
 * in a window torn off it, and a badge for unread items. A click goes to showActivity, which picks
 * between closing, raising and opening. Store changes and closings go to updateActivityBadge,
 * which counts on a worker pool and comes back to the controller's thread to draw the bell. One
 * read yields both the count and the newest items, and the items are kept so that the next click
 * can open on them. While a feed is open the bell is left as it is.
 */
#include "app/window/MainWindowController.h"

#include "app/settings/ActivityViewController.h"
#include "app/sharing/ClosureMenuItem.h"
#include "app/sharing/ReportMenuItem.h"
#include "app/sharing/ReportPromptForInvitation.h"
#include "app/shell/AppModel.h"
#include "app/window/WarmActivityFeed.h"
#include "core/activity/ActivityItems.h"
#include "core/store/Store.h"
#include "kit/actions/Popover.h"
#include "kit/desktop/Symbols.h"
#include "kit/desktop/WidgetTexts.h"
#include "platform/async/WorkPool.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <utility>

namespace tf::app {

namespace {

const QString plainBell = QStringLiteral("bell");
const QString badgedBell = QStringLiteral("bell.badge.fill");
constexpr int bellSymbolSize = 15;

// The count and the feed the next click opens on, in one read; none when
// it failed.
std::optional<ActivityGlance> glanceAt(const std::weak_ptr<Store>& handle)
{
    // Runs on a pool thread, where the store may end before the work starts. The lock keeps it
    // alive for the length of this read and no longer.
    const std::shared_ptr<Store> store = handle.lock();
    if (!store) {
        return std::nullopt;
    }
    // An exception let out here would be stored in the future and thrown again by result() in the
    // handler that draws the bell.
    try {
        return activity::glance(*store, ActivityViewController::feedLimit);
    } catch (...) {
        return std::nullopt;
    }
}

// Tells the window's controller when the detached feed window closes.
class CloseWatcher : public QObject {
public:
    // Parented to the window it watches, so it goes when the window goes and needs no owner of its
    // own.
    CloseWatcher(QWidget& window, std::function<void(QWidget*)> closing)
        : QObject(&window), closing_(std::move(closing))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            // Taken off before the callback, so a second close event on a window still waiting for
            // its deletion is not reported again.
            watched->removeEventFilter(this);
            closing_(static_cast<QWidget*>(watched));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QWidget*)> closing_;
};

QAction* invitationReportItem(const QString& membershipID, AppModel& model, QObject* parent)
{
    QPointer<AppModel> held(&model);
    // The action may outlast the model, hence the guarded pointer; the membership's ID is captured
    // by value for the same reason.
    return reportMenuItem(reportPrompt(membershipID, model), model,
        [held, membershipID] {
            if (held) {
                held->leaveSelection(membershipID);
            }
        },
        parent);
}

} // namespace

void MainWindowController::buildActivity()
{
    // The maker is shared through a static call, so one set earlier stays in place.
    if (!ActivityViewController::reportItemMaker()) {
        ActivityViewController::reportItemMaker() = invitationReportItem;
    }
    activityWarm_ = std::make_unique<WarmActivityFeed>(model_.store());
    activityPopover_ = new kit::Popover;
    activityPopover_->setObjectName(QStringLiteral("ActivityPopover"));
    // The popover is made without a parent and has to be deleted here. The lambda holds its own
    // guarded pointer, because the controller's members are already gone when destroyed is sent;
    // if the popover went first, the pointer is null and the delete does nothing.
    connect(this, &QObject::destroyed, [popover = QPointer<kit::Popover>(activityPopover_)] { delete popover.data(); });
    activityPopover_->setWindowFactory([this](kit::Popover& popover) { return detachableActivityWindow(popover); });
    // The popover is still visible while it tells it closes.
    connect(activityPopover_, &kit::Popover::closed, this,
        [this] { QTimer::singleShot(0, this, &MainWindowController::updateActivityBadge); });
    connect(activityButton_, &QToolButton::clicked, this, &MainWindowController::showActivity);
    connect(&model_, &AppModel::storeDidChange, this, &MainWindowController::updateActivityBadge);
    // The store can hold unread items before any change is announced, so the first count is asked
    // for here.
    updateActivityBadge();
}

void MainWindowController::showActivity()
{
    // The torn-off window goes before the popover: in front it is closed, behind other windows it
    // is brought forward, and in both cases no popover opens.
    if (activityWindow_ && activityWindow_->isVisible()) {
        if (activityWindow_->isActiveWindow()) {
            activityWindow_->close();
        } else {
            activityWindow_->raise();
            activityWindow_->activateWindow();
        }
        return;
    }
    if (activityPopover_->isShown()) {
        activityPopover_->close();
        return;
    }
    // Fetched before setContent, after which content() would give the new feed and the old one
    // could not be let go.
    QWidget* previous = activityPopover_->content();
    auto* feed = new ActivityViewController(model_);
    // Sized and filled before it shows: no empty first paint.
    if (const std::vector<ActivityItem>* ready = activityWarm_->fresh()) {
        // Without a kept read the feed opens with no rows and fills once its own read answers.
        feed->showRead(*ready);
    }
    activityPopover_->setContent(feed);
    if (previous) {
        previous->deleteLater();
    }
    connect(feed, &ActivityViewController::reloaded, activityPopover_, [popover = activityPopover_] {
        if (popover->isShown()) {
            popover->adjustSize();
        }
    });
    activityPopover_->showRelativeTo(activityButton_);
}

QWidget* MainWindowController::detachableActivityWindow(kit::Popover& popover)
{
    // The popover's content gives the size, held to the minimum in each direction: with a minimum
    // of 408 by 220, content of 300 by 600 opens at 408 by 600.
    const QSize size = popover.content() ? popover.content()->size() : activityWindowSize;
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("ActivityWindow"));
    window->setWindowTitle(tr("Activity"));
    window->setMinimumSize(activityWindowMinimum);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ActivityViewController(model_));
    window->resize(size.expandedTo(activityWindowMinimum));
    new CloseWatcher(*window, [self = QPointer<MainWindowController>(this)](QWidget* closing) {
        if (self) {
            self->activityWindowWillClose(closing);
        }
    });
    // The window has no parent either, so it is tied to the controller's end in the same way as
    // the popover.
    connect(this, &QObject::destroyed, [held = QPointer<QWidget>(window)] { delete held.data(); });
    activityWindow_ = window;
    return window;
}

void MainWindowController::activityWindowWillClose(QWidget* window)
{
    // Another window may have taken the place by now; its pointer must survive the closing of an
    // older one.
    if (window == activityWindow_) {
        activityWindow_ = nullptr;
    }
    // Hidden by the close; gone once it has.
    window->deleteLater();
    QTimer::singleShot(0, this, &MainWindowController::updateActivityBadge);
}

bool MainWindowController::activityFeedOpen() const
{
    return activityPopover_->isShown() || (activityWindow_ && activityWindow_->isVisible());
}

void MainWindowController::updateActivityBadge()
{
    if (activityFeedOpen()) {
        return;
    }
    // A count on a large account reads for longer than changes take to come
    // during a sync: the counts of the states between would only queue up
    // behind one another, each to be thrown away.
    if (activityCounting_) {
        activityRecount_ = true;
        return;
    }
    activityCounting_ = true;
    const std::uint64_t generation = ++activityCountGeneration_;
    // Taken before the read starts. A stamp taken when it ends could pass off items read before a
    // change as newer than that change.
    const WarmActivityFeed::Stamp stamp = activityWarm_->stamp();
    auto* counting = new QFutureWatcher<std::optional<ActivityGlance>>(this);
    connect(counting, &QFutureWatcherBase::finished, this, [this, counting, generation, stamp] {
        counting->deleteLater();
        activityCounting_ = false;
        // Shown even when changes came meanwhile: changes that keep coming
        // must not keep the bell from ever counting.
        if (generation == activityCountGeneration_ && !activityFeedOpen()) {
            std::optional<ActivityGlance> glance = counting->result();
            if (glance) {
                // Moves the items out of the glance but leaves its unread number, which is still
                // read below.
                activityWarm_->keep(stamp, std::move(glance->newest));
            } else {
                // After a failed read the next click must not open on items from an earlier one.
                activityWarm_->drop();
            }
            // A failed read counts none: the plain bell.
            applyActivityCount(glance ? glance->unread : 0);
        }
        // The flag is cleared before the call, since the new count may have it set again. If a
        // feed has opened meanwhile the call returns at once, and closing that feed asks for a
        // count anyway.
        if (std::exchange(activityRecount_, false)) {
            updateActivityBadge();
        }
    });
    // Set after the connection, so that a read that ends at once is still heard.
    counting->setFuture(QtConcurrent::run(&workPool(), glanceAt, model_.storeHandle()));
}

void MainWindowController::applyActivityCount(std::int64_t count)
{
    const QString symbol = count > 0 ? badgedBell : plainBell;
    // Going from 2 to 3 unread changes the tip alone; the icon is drawn again when the count
    // crosses between zero and more.
    if (activityButton_->property("symbol").toString() != symbol) {
        const QColor tint = count > 0 ? QColor(0xff, 0x3b, 0x30) : QColor();
        activityButton_->setProperty("symbol", symbol);
        // The plain bell stores an invalid colour here, while its picture is drawn in
        // symbolTint().
        activityButton_->setProperty("symbolTint", tint);
        activityButton_->setIcon(kit::Symbols::pixmap(
            symbol, QSize(bellSymbolSize, bellSymbolSize), tint.isValid() ? tint : symbolTint(), 2));
        activityButton_->setAccessibleDescription(tr("Activity"));
    }
    const QString tip = count > 0 ? tr("%1 new").arg(count) : tr("Activity");
    kit::WidgetTexts::setToolTip(activityButton_, tip);
}

} // namespace tf::app
