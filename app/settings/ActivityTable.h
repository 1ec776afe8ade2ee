#pragma once

#include <QScrollArea>

#include <functional>
#include <vector>

namespace tf::app {

// The feed's table: one view per row, stacked at the rows' heights in one
// column, scrolling when they are taller than the room. A click on a row's
// own ground (not on a card, bubble or link, which take theirs) tells
// `onClick` the row; a click below the rows tells nothing.
class ActivityTable : public QScrollArea {
    Q_OBJECT

public:
    // Room left under the last row.
    static constexpr int bottomInset = 7;

    explicit ActivityTable(QWidget* parent = nullptr);

    // Takes the views; the old ones are deleted later, as one of them may
    // be the one whose click rebuilt the table.
    void setRows(std::vector<QWidget*> views, const std::vector<double>& heights);
    int rowCount() const { return static_cast<int>(views_.size()); }
    QWidget* rowView(int row) const;
    // The row under a point of the rows' column; -1 for none.
    int rowAt(int y) const;

    void setOnClick(std::function<void(int row)> onClick) { onClick_ = std::move(onClick); }
    void clicked(int y);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* column_;
    std::vector<QWidget*> views_;
    std::vector<double> tops_;
    std::function<void(int row)> onClick_;
};

} // namespace tf::app
