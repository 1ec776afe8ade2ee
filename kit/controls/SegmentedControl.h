#pragma once

#include <QRect>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace tf::kit {

// A row of segments of which one at a time is selected, drawn as one
// capsule with the selected segment filled. A click or an arrow key picks a
// segment and says so through `segmentPicked`; setting the selection from
// code says nothing. Each segment's rectangle and label can be read, so a
// script can click a segment by its label.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedControl(const QStringList& labels, QWidget* parent = nullptr);

    int count() const { return int(labels_.size()); }
    QString label(int index) const;
    void setLabel(int index, const QString& label);
    // Keeps the segment wide enough for each of these labels, so that a
    // label the owner switches between never changes the control's width.
    void reserveLabels(int index, const QStringList& labels);
    // -1 while none is selected.
    int selectedSegment() const { return selected_; }
    // An index outside the segments selects none.
    void setSelectedSegment(int index);
    // In the control's coordinates.
    QRect segmentRect(int index) const;
    // Offset of the labels' baseline from the control's top.
    int firstBaseline() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void segmentPicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static constexpr int padding = 11;
    static constexpr int height = 24;

    int segmentWidth(int index) const;
    int segmentAt(const QPoint& point) const;
    void pick(int index);

    QStringList labels_;
    std::vector<QStringList> reserved_;
    int selected_ = -1;
    int pressed_ = -1;
};

} // namespace tf::kit
