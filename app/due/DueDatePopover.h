#pragma once

#include "app/due/DueEdit.h"
#include "app/shell/Palette.h"
#include "core/model/records/ReminderRecord.h"
#include "core/model/records/TaskRecord.h"
#include "core/net/PushSetting.h"
#include "core/present/When.h"
#include "kit/actions/Popover.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QWidget>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

class QBoxLayout;
class QFrame;
class QLabel;
class QMenu;
class QScrollArea;
class QTimeEdit;
class QPushButton;

namespace tf::kit {
class ElidedLabel;
} // namespace tf::kit

namespace tf::app {

class AppModel;
class HoverImageButton;
class MonthGrid;
class PullDown;
class WhenCard;
class WhenRow;

// Where one to-do's schedule is set: its due day on a month grid, its
// repeat, and the signed-in user's reminder (on or off, day and time), or
// all of it cleared at once. It redraws from the store on every change while
// open; every write goes through the engine, whose commit brings the redraw.
class DueDatePopover : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 268;
    static constexpr int cardWidth = 248;
    static constexpr int minimumRoom = 320;
    static constexpr int screenMargin = 24;
    static constexpr int customTag = std::numeric_limits<int>::max();
    // The leading inset of the reminder editor's lines and rules.
    static constexpr int lineInset = 31;

    // The notification permission: read, and asked for once when never
    // asked (a failed request is ignored).
    struct Permissions {
        std::function<QCoro::Task<PushSetting::Permission>()> read;
        std::function<void(AppModel& model)> ask;
        // Whether the desktop's notification settings can be opened, and
        // opening them.
        std::function<bool()> canOpenSettings;
        std::function<void(AppModel& model)> openSettings;
    };

    DueDatePopover(AppModel& model, QString taskID, QWidget* parent = nullptr);
    ~DueDatePopover() override;

    using QWidget::show;
    // Opens a new popover under `from` (over it without room below); it
    // becomes shown(), replacing the one before without closing it. Null
    // without a chip.
    static kit::Popover* show(QWidget* from, AppModel& model, const QString& taskID);
    // The popover that shows a When popover now, while it exists.
    static QPointer<kit::Popover>& shown();
    // What the program's permission checks go through; tests set their own.
    static Permissions& permissions();
    // Told of every edit the popover starts, before it reaches the engine.
    static std::function<void(const DueEdit&)>& editProbe();

    const QString& taskID() const { return taskID_; }
    QWidget* chip() const { return chip_; }
    const std::optional<QString>& shownMonth() const { return shownMonth_; }
    bool notificationsDenied() const { return notificationsDenied_; }
    const std::optional<QString>& problem() const { return problem_; }
    const QString& repeatValue() const { return repeatValue_; }
    // No shortcut pills are ever made; kept for the view dump.
    const std::vector<QWidget*>& shortcuts() const { return shortcuts_; }

    QLabel* heading() const;
    QPushButton* clearAll() const { return clearAll_; }
    QLabel* monthTitle() const { return monthTitle_; }
    HoverImageButton* previous() const { return previous_; }
    HoverImageButton* next() const { return next_; }
    MonthGrid* month() const { return month_; }
    WhenRow* remindRow() const { return remindRow_; }
    PullDown* dayMenu() const { return dayMenu_; }
    QLabel* dateLabel() const { return dateLabel_; }
    QLabel* dayValue() const { return dayValue_; }
    QPushButton* dayButton() const { return dayButton_; }
    QTimeEdit* timePicker() const { return timePicker_; }
    QWidget* zoneLine() const { return zoneLine_; }
    QLabel* zoneNote() const { return zoneNote_; }
    QWidget* noteLine() const { return noteLine_; }
    QLabel* note() const { return note_; }
    QPushButton* openSettings() const { return openSettings_; }
    QWidget* remindEditor() const { return remindEditor_; }
    PullDown* repeatMenu() const { return repeatMenu_; }
    QScrollArea* scroller() const { return scroller_; }
    kit::Popover* dayPopover() const { return dayPopover_; }

    // The whole update from fresh reads; the only place views get content.
    void redraw();

    // The actions of the controls, also run by the automation mode. While
    // the to-do is gone or cannot be read each of them does nothing, so the
    // popover keeps what it shows.
    void pickDay(const QString& day);
    void showMonth(const QString& month);
    void browse(int months);
    void toggleRemind();
    void pickDayFromMenu(int tag);
    void pickTime(const QString& time);
    void showDayPicker();
    void dayPicked(const QString& day);
    void setRepeat(const QString& key);
    void clearEverything();
    void openNotificationSettings();
    void setRelative(std::int64_t dayOffset, const QString& time, const std::optional<QString>& due);
    void setFixed(const QString& day, const QString& time);
    void checkNotifications();

    // The height the popover may take below the chip on its screen, in Qt's
    // y-down screen coordinates; none without a chip on a screen.
    std::optional<int> availableHeight() const;
    // "<city> time · HH:mm in <city>" for a reminder made in another zone.
    static std::optional<QString> zoneNote(const ReminderRecord& reminder, const QTimeZone& here);
    static QString city(const QString& zoneID);
    // "HH:mm" of a time, missing parts counting as 0.
    static QString timeText(const QTime& time);
    // A time text read leniently: hour 9 and minute 0 when missing.
    static QTime timeOf(const QString& text);
    static QString longDate(const QString& day);
    static QString dueLabel(const QString& day);
    static bool repeatChoice(const When::RepeatChoice& choice, const QString& type,
        const std::optional<std::int64_t>& interval);
    static QString repeatKey(const QString& type, const std::optional<std::int64_t>& interval);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitDayButton(const QString& whole, const QString& compact, bool withMenu);
    struct Reads;
    void build();
    QWidget* headerRow();
    QWidget* monthHeader();
    QWidget* editorLine(const std::vector<QWidget*>& views, QFrame*& rule);
    QWidget* repeatLine();
    HoverImageButton* arrow(const QString& symbol, const QString& name, int step);

    std::optional<Reads> read() const;
    QDateTime now() const;
    QString today() const;
    QTimeZone zone() const;
    std::optional<TaskRecord> task() const;
    std::optional<ReminderRecord> reminder() const;
    void drawColours(const Reads& reads);
    void drawHeader(const Reads& reads);
    void drawMonth(const Reads& reads);
    void drawRemind(const Reads& reads);
    void drawDayMenu(const Reads& reads);
    // Starts the day menu's title where the time label's text starts.
    void placeDayLine(const Reads& reads);
    void drawNotes(const Reads& reads);
    void drawRepeat(const Reads& reads);
    void resizeToFit();

    void perform(const DueEdit& edit);
    // The past-time refusal: the message, the beep, nothing written.
    void refusePast();
    static QCoro::Task<void> permissionCheck(QPointer<DueDatePopover> self);

    AppModel& model_;
    QString taskID_;
    QPointer<QWidget> chip_;
    std::optional<QString> shownMonth_;
    bool notificationsDenied_ = false;
    std::optional<QString> problem_;
    std::vector<QWidget*> shortcuts_;
    QString repeatValue_;
    Palette palette_;

    QLabel* headerIcon_;
    kit::ElidedLabel* heading_;
    QPushButton* clearAll_;
    WhenCard* monthCard_;
    QLabel* monthTitle_;
    HoverImageButton* previous_ = nullptr;
    HoverImageButton* next_ = nullptr;
    MonthGrid* month_;
    WhenCard* remindCard_;
    WhenRow* remindRow_;
    PullDown* dayMenu_;
    QLabel* dateLabel_;
    QLabel* dayValue_;
    QPushButton* dayButton_;
    QLabel* timeLabel_;
    QTimeEdit* timePicker_;
    QWidget* dayLine_ = nullptr;
    QFrame* dayRule_ = nullptr;
    QFrame* timeRule_ = nullptr;
    QLabel* zoneIcon_;
    QLabel* zoneNote_;
    QWidget* zoneLine_;
    QLabel* note_;
    QPushButton* openSettings_;
    QWidget* noteLine_;
    QWidget* notes_ = nullptr;
    QWidget* remindEditor_;
    WhenCard* repeatCard_;
    QLabel* repeatIcon_;
    QLabel* repeatLabel_;
    PullDown* repeatMenu_;
    QPointer<kit::Popover> dayPopover_;
    QWidget* stack_ = nullptr;
    QScrollArea* scroller_ = nullptr;
};

} // namespace tf::app
