#pragma once

#include "app/shell/Palette.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace tf::app {

class DayCell;

// The calendar of one month: seven weekday initials over up to six rows of
// seven days, made once and refilled for each month shown. It reports a
// picked day, walks the keyboard focus across days with the arrow and page
// keys, and asks its owner to show another month when the focus leaves the
// shown one.
class MonthGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 27;
    static constexpr int headerHeight = 22;
    static constexpr int labelTop = 3;
    static constexpr int labelHeight = 16;
    static constexpr int cellCount = 42;
    static constexpr double initialSize = 11;
    static constexpr double initialWeight = 0.27;

    static constexpr int heightFor(int weeks) { return weeks * rowHeight + headerHeight; }

    explicit MonthGrid(QWidget* parent = nullptr);

    // 1 Sunday … 7 Saturday; anything else counts as Monday.
    int firstWeekday() const { return firstWeekday_; }
    void setFirstWeekday(int weekday);
    // Days before it are past: drawn dimmed and refused.
    const std::optional<QString>& earliest() const { return earliest_; }
    void setEarliest(std::optional<QString> day) { earliest_ = std::move(day); }

    std::function<void(const QString& day)> onPick;
    std::function<void(const QString& month)> onBrowse;

    const QList<DayCell*>& days() const { return days_; }
    const QList<QLabel*>& initials() const { return initials_; }
    const QString& shownMonth() const { return shownMonth_; }
    int weekCount() const { return weekCount_; }

    using QWidget::show;
    // Puts a month (the key of its first day) on the grid, `due` marked as the
    // selected day. A month key that does not read shows today's month.
    void show(const QString& month, const std::optional<QString>& due, const QString& today, const Palette& palette);

    // Moves the focus from `day` for a Qt key; false for a key that is not a
    // move.
    bool moveFocus(const QString& day, int key, bool shift);
    // The same day `months` months away, cut to the target month's last day.
    static QString sameDay(const QString& day, int months);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    void picked(DayCell* cell);
    void fillInitials(const Palette& palette);

    int firstWeekday_ = 2;
    std::optional<QString> earliest_;
    QList<DayCell*> days_;
    QList<QLabel*> initials_;
    QString shownMonth_;
    int weekCount_ = 6;
};

} // namespace tf::app
