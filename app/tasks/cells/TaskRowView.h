#pragma once

#include "kit/tables/SelectableRow.h"

#include <QColor>
#include <QWidget>

namespace tf::app {

class AppModel;
class HoverTracker;
class TaskCell;

// The card of a to-do row, holding its cell: raised, or tinted once the
// to-do is completed, filled in the selection colour while selected, and
// ringed while its context menu is open.
class TaskRowView : public QWidget, public kit::SelectableRow {
    Q_OBJECT

public:
    struct Look {
        QColor raised;
        QColor done;
        QColor selected;
        QColor ring;
        bool operator==(const Look&) const = default;
    };

    explicit TaskRowView(AppModel& model, QWidget* parent = nullptr);

    TaskCell* cell() const { return cell_; }
    bool completed() const { return completed_; }
    void setCompleted(bool completed);
    bool menuTarget() const { return menuTarget_; }
    void setMenuTarget(bool target);
    bool rowSelected() const { return selected_; }
    void setRowSelected(bool selected) override;
    bool hovering() const;
    void setLook(const Look& look);
    // The card's rectangle: the row less a pixel at top and bottom.
    QRectF card() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TaskCell* cell_;
    HoverTracker* hover_;
    Look look_;
    bool completed_ = false;
    bool menuTarget_ = false;
    bool selected_ = false;
};

} // namespace tf::app
