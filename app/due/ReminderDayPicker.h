#pragma once

#include "app/shell/Palette.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace tf::app {

class HoverImageButton;
class MonthGrid;

// The small popover's content in which the reminder's day is picked: the
// month's name with arrows to step months, over a month grid on which days
// before today are refused. It reports a pick and never closes itself.
class ReminderDayPicker : public QWidget {
    Q_OBJECT

public:
    static constexpr int headerHeight = 34;
    static constexpr int gridWidth = 236;
    static constexpr double titleSize = 14;

    ReminderDayPicker(Palette palette, int firstWeekday, QString today, QWidget* parent = nullptr);

    // The day shown as chosen; a pick is reported, never stored here.
    const QString& day() const { return day_; }
    void setDay(const QString& day) { day_ = day; }
    // The month on screen (the key of its first day).
    const QString& shown() const { return shown_; }
    void setShown(const QString& month) { shown_ = month; }
    std::function<void(const QString& day)> onPick;

    const QString& today() const { return today_; }
    QLabel* monthTitle() const { return monthTitle_; }
    MonthGrid* grid() const { return grid_; }
    HoverImageButton* previous() const { return previous_; }
    HoverImageButton* next() const { return next_; }

    // Fills the grid and the title for `shown` and resizes to fit.
    void refresh();
    void stepMonth(int months);

    // A month's name and year in the user's language.
    static QString title(const QString& month);

    QSize sizeHint() const override;

private:
    HoverImageButton* arrow(const QString& symbol, const QString& name, int step);

    Palette palette_;
    int firstWeekday_;
    QString today_;
    QString day_;
    QString shown_;
    QLabel* monthTitle_;
    MonthGrid* grid_;
    HoverImageButton* previous_;
    HoverImageButton* next_;
};

} // namespace tf::app
