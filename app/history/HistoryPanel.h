#pragma once

#include "core/activity/HistoryEntry.h"
#include "core/activity/HistorySubject.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tf {
class SyncEngine;
struct ListRecord;
} // namespace tf

namespace tf::app {

class ActivityText;
class ActivityViewController;
class AppModel;

// The change history of one to-do or list: the activity feed in its history
// mode over a one-line status. It fetches from the server when its holder
// asks, after each restore and when a store change brings a new revision of
// its subject; entries already shown stay when a fetch fails. A fetch or
// restore that ends after the panel is gone touches nothing. Main thread
// only.
class HistoryPanel : public QWidget {
    Q_OBJECT

public:
    struct State {
        QString title;
        std::int64_t revision = 0;
    };

    static constexpr int width = 408;
    // Room below the feed for the status line.
    static constexpr int statusRoom = 32;

    // `paintsGround` is the feed's: true in the popover, false in a window.
    HistoryPanel(AppModel& model, HistorySubject subject, bool paintsGround, QWidget* parent = nullptr);
    ~HistoryPanel() override;

    const HistorySubject& subject() const { return subject_; }
    ActivityViewController* feed() const { return feed_; }
    ActivityText* status() const { return status_; }
    QString statusText() const;
    // The subject's revision when the panel last fetched; none at first and
    // while the subject is gone.
    std::optional<std::int64_t> loadedRevision() const { return loadedRevision_; }

    // Set by the holder: the subject's title after each store change, and
    // the subject is gone.
    std::function<void(const QString& title)> onTitle;
    std::function<void()> onGone;

    // The title a list shows here.
    static QString listTitle(const ListRecord& list);
    // The subject's title and revision in the store; none when it is gone or
    // cannot be read.
    std::optional<State> subjectState() const;
    // Fetches the history again.
    void reload();
    void storeChanged();
    // The feed's restore: one change, or for a list with `wholeList` the
    // whole list back to the entry's time after a confirmation.
    void restore(const HistoryEntry& entry, bool wholeList);

    // 408 wide, the feed's preferred height and the status line.
    QSize sizeHint() const override;

signals:
    // A fetch has ended, answered or not.
    void fetched();

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildViews(bool paintsGround);
    void setStatus(const QString& text);
    void showEntries(std::vector<HistoryEntry> entries);
    void showFetchFailure();
    static QCoro::Task<void> fetch(
        QPointer<HistoryPanel> self, std::shared_ptr<SyncEngine> engine, HistorySubject subject);
    // Awaits a restore call; on failure the status says `failure`.
    static QCoro::Task<void> restoring(QPointer<HistoryPanel> self, std::shared_ptr<SyncEngine> engine,
        QCoro::Task<void> call, QString failure);
    void restoreEnded(bool restored, const QString& failure);

    QPointer<AppModel> model_;
    HistorySubject subject_;
    ActivityText* status_ = nullptr;
    ActivityViewController* feed_ = nullptr;
    std::optional<std::int64_t> loadedRevision_;
};

} // namespace tf::app
