#pragma once

#include <QColor>
#include <QSplitter>

namespace tf::app {

// The main window's split: thin dividers drawn in the ground colour, so they
// vanish into the panes, except the sidebar's divider, which shows in
// `color` while the pointer is within a few pixels of the sidebar's edge.
class ThemedSplitView : public QSplitter {
    Q_OBJECT

public:
    static constexpr int dividerThickness = 2;
    // The hover zone: from this far left of the sidebar's edge, this wide.
    static constexpr double hoverLeft = 4;
    static constexpr double hoverWidth = 9.5;

    explicit ThemedSplitView(QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    QColor ground() const { return ground_; }
    void setGround(const QColor& ground);
    bool hoveringDivider() const { return hovering_; }

    // Where the sidebar's divider shows its colour; empty with one pane or a
    // collapsed sidebar.
    QRectF hoverZone() const;
    // The colour the divider before pane `index` is drawn in.
    QColor dividerColor(int index) const;

    // The pointer is at `point` (this view's coordinates), or gone.
    void pointerMoved(QPointF point);
    void pointerLeft();

protected:
    QSplitterHandle* createHandle() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHovering(bool hovering);
    void redrawDividers();

    QColor color_;
    QColor ground_;
    bool hovering_ = false;
};

} // namespace tf::app
