/*
 * Runs the activity feed, or a fixed history in the same table. A feed is read on the work pool
 * and comes back to `apply`, while a history's entries go there directly; `apply` turns items into
 * rows, views and heights, fills the table and announces a new preferred size. Showing the view
 * starts a reload unless `showRead` has just supplied the items, and hiding a feed marks it read.
 * `readGeneration_` lets only the newest read reach the table.
 */
#include "app/settings/ActivityViewController.h"

#include "app/settings/ActivityFill.h"
#include "app/settings/ActivityFont.h"
#include "app/settings/ActivityMaterialView.h"
#include "app/settings/ActivityTable.h"
#include "app/settings/ActivityText.h"
#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "app/views/controls/FlippedView.h"
#include "core/activity/ActivityItems.h"
#include "core/store/Store.h"
#include "kit/actions/Popover.h"
#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/Symbols.h"
#include "platform/async/WorkPool.h"

#include <QFutureWatcher>
#include <QSettings>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tf::app {

namespace {

// A failed read is an empty feed: the feed says "Nothing new.".
std::vector<ActivityItem> readActivity(const std::weak_ptr<Store>& handle)
{
    // Runs on a pool thread. The lock keeps the store alive for the whole read, and a store
    // already gone gives an empty feed.
    const std::shared_ptr<Store> store = handle.lock();
    if (!store) {
        return {};
    }
    try {
        return activity::activity(*store, ActivityViewController::feedLimit);
    } catch (...) {
        return {};
    }
}

} // namespace

ActivityViewController::ActivityViewController(AppModel& model, std::optional<History> history, QWidget* parent)
    : QWidget(parent), model_(model), history_(std::move(history)), paintsGround_(!history_)
{
    setObjectName(QStringLiteral("ActivityViewController"));
    buildViews();
    connect(&model_, &AppModel::storeDidChange, this, &ActivityViewController::reloadIfOpen);
}

ActivityViewController::~ActivityViewController() = default;

void ActivityViewController::buildViews()
{
    auto* header = new FlippedView(this);
    header->setFixedHeight(headerHeight);
    titleLabel_ = new ActivityText(history_ ? tr("History") : tr("Activity"), activityFont(13, QFont::DemiBold),
        kit::DesktopColors::label(), header);
    titleLabel_->setGeometry(18, 12, 200, 17);
    menuButton_ = new QToolButton(header);
    menuButton_->setAutoRaise(true);
    menuButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    menuButton_->setIconSize(QSize(17, 17));
    menuButton_->setToolTip(tr("Activity options"));
    menuButton_->setAccessibleName(tr("Activity options"));
    menuButton_->setFocusPolicy(Qt::NoFocus);
    menuButton_->setGeometry(367, 8, 24, 24);
    menuButton_->setVisible(!history_);
    connect(menuButton_, &QToolButton::clicked, this, &ActivityViewController::showMenu);
    divider_ = new ActivityFill(header);
    divider_->setGeometry(0, 39, feedWidth, 1);

    table_ = new ActivityTable(this);
    // The table's row numbers are indexes into `rows_`, which `apply` rebuilds together with the
    // views.
    table_->setOnClick([this](int row) { open(row); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(table_, 1);
    resize(feedWidth, 560);
}

void ActivityViewController::setHistory(History history)
{
    // Nothing on screen changes yet; the new entries appear with the next `reload()`.
    history_ = std::move(history);
}

QWidget* ActivityViewController::rowView(int row) const
{
    return table_->rowView(row);
}

// Colours and the symbol's pixmap are fixed when set, so they are made again on each reload to
// follow the desktop's colours and the screen's pixel ratio.
void ActivityViewController::paintHeader()
{
    titleLabel_->setRuns({{titleLabel_->text(), activityFont(13, QFont::DemiBold), kit::DesktopColors::label(), {}}});
    menuButton_->setIcon(kit::Symbols::pixmap(QStringLiteral("ellipsis"), QSize(17, 17),
        kit::DesktopColors::secondaryLabel(), devicePixelRatioF()));
    divider_->setColor(kit::DesktopColors::separator());
}

void ActivityViewController::reload()
{
    const Palette& palette = model_.palette();
    // Set before `paintHeader`, which makes the title's font.
    setActivityFontDesign(palette.appearance.font);
    paintHeader();
    if (history_) {
        apply(ActivityFeed::items(history_->entries));
        return;
    }
    readFeed();
}

void ActivityViewController::reloadIfOpen()
{
    // A history's rows change only with its panel's fetches.
    if (history_) {
        return;
    }
    // A closed feed can wait, as showing it reloads. A view that is its own window is not reloaded
    // here.
    if (window() != this && window()->isVisible()) {
        reload();
    }
}

void ActivityViewController::showRead(const std::vector<ActivityItem>& items)
{
    // An answer still on its way is older.
    ++readGeneration_;
    setActivityFontDesign(model_.palette().appearance.font);
    paintHeader();
    apply(items);
    // Spares the next show a second read of the same items.
    answered_ = true;
}

void ActivityViewController::readFeed()
{
    // If reads 7 and 8 are both under way, only the answer of 8 is applied, whichever ends first.
    const std::uint64_t generation = ++readGeneration_;
    // Held by the view: once it is gone, so is the answer.
    auto* reading = new QFutureWatcher<std::vector<ActivityItem>>(this);
    // The read counts as the window's pending work until its watcher goes,
    // with its answer or with the view.
    DeferredWork::shared().begin();
    // Tied to the watcher's destruction and capturing nothing, this runs once for each `begin()`,
    // even when the view goes first.
    connect(reading, &QObject::destroyed, [] { DeferredWork::shared().finish(); });
    connect(reading, &QFutureWatcherBase::finished, this, [this, reading, generation] {
        // Deletion waits for the event loop, so `result()` can still be read below.
        reading->deleteLater();
        if (generation == readGeneration_) {
            apply(reading->result());
        }
    });
    // Set after the connections, so that a read that ends at once is not missed. The job gets only
    // the store's handle and touches no widget.
    reading->setFuture(QtConcurrent::run(&workPool(), readActivity, model_.storeHandle()));
}

void ActivityViewController::apply(const std::vector<ActivityItem>& items)
{
    const ActivityFeed::Feed feed = ActivityFeed::build(items, model_.clock().now(), model_.timeZone());
    // Must come before the loop, since `makeRowView` and `rowHeight` look rows up by index in
    // `rows_`.
    rows_ = makeRows(feed);
    const Palette& palette = model_.palette();
    setActivityFontDesign(palette.appearance.font);
    std::vector<QWidget*> views;
    std::vector<double> heights;
    double total = 0;
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
        views.push_back(makeRowView(row, palette));
        heights.push_back(rowHeight(row));
        total += heights.back();
    }
    table_->setRows(std::move(views), heights);
    const double tall = total + headerHeight + ActivityTable::bottomInset;
    // The height covers header, rows and the 7 under them, held between `shortest` and `tallest`;
    // beyond that the table scrolls.
    preferred_ = QSize(feedWidth, static_cast<int>(std::clamp(std::ceil(tall), double(shortest), double(tallest))));
    updateGeometry();
    // Sent last, so listeners already find the new rows and `sizeHint()`.
    emit reloaded();
}

std::vector<ActivityViewController::Row> ActivityViewController::makeRows(const ActivityFeed::Feed& feed) const
{
    std::vector<Row> rows;
    for (const ActivityItem& invitation : feed.invitations) {
        // `rows.empty()` is read before the row is added, so it is true for the first invitation
        // alone.
        rows.emplace_back(InvitationRow{invitation, rows.empty()});
    }
    for (std::size_t d = 0; d < feed.days.size(); ++d) {
        const ActivityFeed::Day& day = feed.days[d];
        // The first day is marked as such even when invitations stand above it.
        rows.emplace_back(DayRow{day, d == 0});
        for (std::size_t e = 0; e < day.events.size(); ++e) {
            // The flag tells whether another event of the same day follows: three events give
            // true, true, false. One invitation and a day of two events make four rows in all.
            rows.emplace_back(EventRow{day.events[e], e + 1 < day.events.size()});
        }
    }
    if (rows.empty()) {
        rows.emplace_back(EmptyRow{});
    }
    return rows;
}

ActivityLayout::Event ActivityViewController::layout(const ActivityFeed::Event& event) const
{
    // Expansion is kept by event id, not by row, so it survives rows being rebuilt or moved.
    const std::vector<ActivityFeed::Line>& lines = expanded_.contains(event.id()) ? event.allLines : event.lines;
    return ActivityLayout::event(event, lines, ActivityLayout::rowWidth, &ActivityText::measure);
}

double ActivityViewController::rowHeight(int row) const
{
    return std::visit(
        [this](const auto& value) -> double {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, InvitationRow>) {
                return ActivityLayout::invitationHeight(value.first);
            } else if constexpr (std::is_same_v<T, DayRow>) {
                return ActivityLayout::dayHeight(value.first);
            } else if constexpr (std::is_same_v<T, EventRow>) {
                return layout(value.event).height;
            } else {
                // Takes whatever the branches above do not, so a new kind of row needs its own
                // branch or it gets the empty row's height.
                return ActivityLayout::emptyHeight;
            }
        },
        rows_.at(static_cast<std::size_t>(row)));
}

QSize ActivityViewController::sizeHint() const
{
    return preferred_;
}

void ActivityViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, as when a minimised window returns, and do
    // not count as opening the feed.
    if (event->spontaneous()) {
        return;
    }
    // The flag is used up by one show; the next one reads again.
    if (!std::exchange(answered_, false)) {
        reload();
    }
    if (paintsGround_) {
        installBackground();
    }
}

void ActivityViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimising the window does not mark anything read, and neither does closing a history.
    if (!event->spontaneous() && !history_) {
        markAllRead();
    }
}

QString ActivityViewController::activityMaterial() const
{
    // A default that is unset or holds an unknown name gives "sheet".
    return ActivityMaterialView::material(model_.defaults().value(QStringLiteral("ActivityMaterial")).toString());
}

void ActivityViewController::installBackground()
{
    QWidget* holder = window();
    // A popover paints its own panel; only a window of the feed's own gets one.
    if (holder == this || qobject_cast<kit::Popover*>(holder)) {
        return;
    }
    // Finds the backdrop left by an earlier show, so repeated shows do not stack panels and darken
    // the ground.
    auto* backdrop = holder->findChild<ActivityMaterialView*>(QString(), Qt::FindDirectChildrenOnly);
    if (!backdrop) {
        backdrop = new ActivityMaterialView(holder);
        backdrop->setGeometry(holder->rect());
        // Puts it beneath the window's other children, which it would otherwise cover.
        backdrop->lower();
        backdrop->show();
    }
    // Done on every show, so a changed default takes effect the next time the feed opens.
    backdrop->setMaterial(activityMaterial());
}

} // namespace tf::app
