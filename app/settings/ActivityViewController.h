#pragma once

#include "app/settings/ActivityLayout.h"
#include "core/activity/ActivityFeed.h"
#include "core/activity/HistoryEntry.h"
#include "core/activity/HistorySubject.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QAction;
class QMenu;
class QToolButton;

namespace tf::app {

class ActivityFill;
class ActivityTable;
class ActivityText;
class AppModel;
struct Palette;

// The activity feed: what others (and the user's agents) did in the user's
// lists, grouped by day, under the pending invitations. The main window
// shows it under the bell or in its "Activity" window; given a history it is
// the body of a to-do's or list's history panel instead, which offers to
// restore a change. The feed is read beside the event loop, the newest
// answer wins and one that comes after the view is gone is dropped.
// Main thread only.
class ActivityViewController : public QWidget {
    Q_OBJECT

public:
    struct History {
        HistorySubject subject;
        std::vector<HistoryEntry> entries;
        // Whether the entries have been fetched at least once.
        bool loaded = false;
        // Restores one change, or with true the whole list to the state
        // after it.
        std::function<void(const HistoryEntry& entry, bool wholeList)> restore;
    };

    struct InvitationRow {
        ActivityItem item;
        bool first = false;
    };
    struct DayRow {
        ActivityFeed::Day day;
        bool first = false;
    };
    struct EventRow {
        ActivityFeed::Event event;
        // Another event of the same day follows.
        bool joined = false;
    };
    struct EmptyRow {};
    using Row = std::variant<InvitationRow, DayRow, EventRow, EmptyRow>;

    static constexpr int feedWidth = 408;
    static constexpr int headerHeight = 40;
    static constexpr int shortest = 220;
    static constexpr int tallest = 746;
    static constexpr std::int64_t feedLimit = 50;

    explicit ActivityViewController(AppModel& model, std::optional<History> history = std::nullopt,
        QWidget* parent = nullptr);
    ~ActivityViewController() override;

    AppModel& model() const { return model_; }
    const std::vector<Row>& rows() const { return rows_; }
    const QSet<QString>& expanded() const { return expanded_; }
    const std::optional<History>& history() const { return history_; }
    // The history panel hands in each fetch's entries, then reloads.
    void setHistory(History history);
    // Whether the feed paints its window's backdrop and closes that window
    // after showing a to-do.
    bool paintsGround() const { return paintsGround_; }
    void setPaintsGround(bool paints) { paintsGround_ = paints; }

    ActivityText* titleLabel() const { return titleLabel_; }
    QToolButton* menuButton() const { return menuButton_; }
    ActivityFill* divider() const { return divider_; }
    ActivityTable* table() const { return table_; }
    // The view of a row as shown now.
    QWidget* rowView(int row) const;

    // Reads the feed again (beside the event loop in the activity mode) and
    // rebuilds the rows.
    void reload();
    // On store changes: only while the view is in a shown window, never in
    // the history mode.
    void reloadIfOpen();
    // Shows a feed read of the store as it is now, made elsewhere; the
    // view's next showing then reads no more. Activity mode only.
    void showRead(const std::vector<ActivityItem>& items);
    double rowHeight(int row) const;
    // The width-408 layout of an event as it shows now, expanded or not.
    ActivityLayout::Event layout(const ActivityFeed::Event& event) const;

    // A click on a row's ground: an event shows its to-do.
    void open(int row);
    // Shows a stored list (and a to-do of it); closes the feed's window when
    // it paints its ground.
    void reveal(const std::optional<QString>& listID, const std::optional<QString>& taskID);
    void toggleExpanded(const ActivityFeed::Event& event);
    // Writes "activity_read_at" as now; failures are dropped.
    void markAllRead();
    // The Join button of the invitation at that row.
    void join(int row);
    // Restores the history's entry of that id; nothing for another id.
    void restore(const QString& entryID, bool wholeList);

    // "Mark All as Read" and "Notification Settings…"; the caller owns it.
    QMenu* makeOptionsMenu();
    void showMenu();
    void openSettings();
    // The restore menu of a line in the history mode; none when it offers
    // nothing. The caller owns it.
    QMenu* restoreMenu(const ActivityFeed::Line& line, QWidget* parent);

    // Opens the settings window of a model; until one is set, "Notification
    // Settings…" is disabled.
    static std::function<void(AppModel&)>& settingsOpener();
    // The "Report or Block…" item of a pending invitation by its membership
    // id, none when there is nothing to report; set by the window hosting
    // the feed (reporting sits above the feed). Without it invitations have
    // no menu.
    using ReportItemMaker = std::function<QAction*(const QString& membershipID, AppModel& model, QObject* parent)>;
    static ReportItemMaker& reportItemMaker();
    // The name under which the "ActivityMaterial" default picks the
    // window's backdrop.
    QString activityMaterial() const;

    // The feed's preferred size: 408 wide, as tall as its rows within 220…746.
    QSize sizeHint() const override;

signals:
    // Once the rows have been rebuilt (and the preferred size set).
    void reloaded();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildViews();
    void paintHeader();
    void readFeed();
    void apply(const std::vector<ActivityItem>& items);
    std::vector<Row> makeRows(const ActivityFeed::Feed& feed) const;
    QWidget* makeRowView(int row, const Palette& palette);
    QWidget* invitationRow(const ActivityItem& item, double top, const Palette& palette);
    QWidget* eventRow(const ActivityFeed::Event& event, bool joined, const Palette& palette);
    QWidget* dayRow(const DayRow& day);
    QWidget* emptyRow();
    void addEventContent(QWidget& row, const ActivityFeed::Event& event, const ActivityLayout::Event& laid,
        const Palette& palette);
    void addLink(QWidget& row, const ActivityFeed::Event& event, const ActivityLayout::Link& link);
    void giveMenu(QWidget& view, QMenu* menu);
    void installBackground();
    static QCoro::Task<void> acceptFolder(QPointer<ActivityViewController> self, QString membershipID);

    AppModel& model_;
    ActivityTable* table_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    ActivityText* titleLabel_ = nullptr;
    ActivityFill* divider_ = nullptr;
    std::vector<Row> rows_;
    QSet<QString> expanded_;
    std::optional<History> history_;
    bool paintsGround_;
    QSize preferred_{feedWidth, shortest};
    std::uint64_t readGeneration_ = 0;
    // Rows of a read handed in by showRead, not yet shown.
    bool answered_ = false;
};

} // namespace tf::app
