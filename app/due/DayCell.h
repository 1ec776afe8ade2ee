#pragma once

#include "app/shell/Palette.h"

#include <QAbstractButton>
#include <QPointer>

#include <optional>

namespace tf::app {

class MonthGrid;

// One day of a MonthGrid: a button that draws its own number and marks. The
// grid fills it for each month and is told of its clicks; a cell whose grid
// is gone keys like a plain button.
class DayCell : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr double circle = 23;
    static constexpr double ringGrowth = 1.5;
    static constexpr double ringWidth = 2;
    static constexpr double numberSize = 13;
    static constexpr double markedWeight = 0.36;
    static constexpr double kern = -0.21;

    // What a filling gives the cell.
    struct Marks {
        QString day;
        QString number;
        bool isToday = false;
        bool isDue = false;
        bool outside = false;
        bool isPast = false;
        bool isFocusTarget = false;
        bool operator==(const Marks&) const = default;
    };

    explicit DayCell(MonthGrid* grid);

    const QString& day() const { return marks_.day; }
    const QString& number() const { return marks_.number; }
    bool isToday() const { return marks_.isToday; }
    bool isDue() const { return marks_.isDue; }
    bool outside() const { return marks_.outside; }
    bool isPast() const { return marks_.isPast; }
    bool isFocusTarget() const { return marks_.isFocusTarget; }
    const std::optional<Palette>& palette() const { return palette_; }
    MonthGrid* grid() const { return grid_; }

    // Takes the marks and the palette, enables the cell unless past, lets
    // only the focus target take the Tab focus, and repaints.
    void fill(const Marks& marks, const Palette& palette);

    // What assistive technology reads as the cell's value ("selected").
    const QString& accessibleValue() const { return accessibleValue_; }
    void setAccessibleValue(const QString& value) { accessibleValue_ = value; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab leaves the grid from any cell instead of walking its days.
    bool focusNextPrevChild(bool next) override;

private:
    QColor numberColor() const;

    Marks marks_;
    std::optional<Palette> palette_;
    QPointer<MonthGrid> grid_;
    QString accessibleValue_;
};

} // namespace tf::app
