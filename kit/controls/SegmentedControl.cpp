/*
 * Draws and operates a row of text segments sized from their labels. segmentWidth() is the basis
 * of everything: the size hint, the segment rectangles, hit testing and painting all derive from
 * it, so they agree with each other. Mouse and keyboard both end in pick(), which selects and then
 * emits, while setSelectedSegment() only selects.
 */
#include "kit/controls/SegmentedControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>

namespace tf::kit {

// `reserved_` gets one empty list per label, so an index valid for `labels_` is valid there too.
SegmentedControl::SegmentedControl(const QStringList& labels, QWidget* parent)
    : QWidget(parent), labels_(labels), reserved_(std::size_t(labels.size()))
{
    // Tab reaches the control, but a click does not take the focus from another widget.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

QString SegmentedControl::label(int index) const
{
    return index >= 0 && index < count() ? labels_[index] : QString();
}

void SegmentedControl::setLabel(int index, const QString& label)
{
    if (index < 0 || index >= count() || labels_[index] == label) {
        return;
    }
    labels_[index] = label;
    updateGeometry();
    update();
}

void SegmentedControl::setSelectedSegment(int index)
{
    const int next = index >= 0 && index < count() ? index : -1;
    if (next != selected_) {
        selected_ = next;
        update();
    }
}

void SegmentedControl::reserveLabels(int index, const QStringList& labels)
{
    if (index >= 0 && index < count()) {
        reserved_[std::size_t(index)] = labels;
        updateGeometry();
        update();
    }
}

// Expects a valid index. If the current label is 40 wide and the widest reserved one 58, the
// segment is 58 + 2 * 11 = 80 wide.
int SegmentedControl::segmentWidth(int index) const
{
    const QFontMetrics metrics = fontMetrics();
    int widest = metrics.horizontalAdvance(labels_[index]);
    for (const QString& label : reserved_[std::size_t(index)]) {
        widest = std::max(widest, metrics.horizontalAdvance(label));
    }
    return widest + 2 * padding;
}

QRect SegmentedControl::segmentRect(int index) const
{
    if (index < 0 || index >= count()) {
        return {};
    }
    int x = 0;
    for (int i = 0; i < index; ++i) {
        x += segmentWidth(i);
    }
    return {x, 0, segmentWidth(index), height};
}

int SegmentedControl::firstBaseline() const
{
    const QFontMetrics metrics = fontMetrics();
    // Matches the vertical centring used when the labels are painted.
    return (height - metrics.height()) / 2 + metrics.ascent();
}

QSize SegmentedControl::sizeHint() const
{
    int width = 0;
    for (int i = 0; i < count(); ++i) {
        width += segmentWidth(i);
    }
    // Never narrower than it is high, so the rounded ends fit even with no segments.
    return {std::max(width, height), height};
}

int SegmentedControl::segmentAt(const QPoint& point) const
{
    for (int i = 0; i < count(); ++i) {
        // Neighbouring rectangles do not overlap: after a first segment 80 wide, x 79 belongs to
        // it and x 80 to the next.
        if (segmentRect(i).contains(point)) {
            return i;
        }
    }
    return -1;
}

void SegmentedControl::pick(int index)
{
    if (index < 0 || index >= count()) {
        return;
    }
    // The selection is set before the signal, so a slot reads the new value. Picking the segment
    // already selected still emits.
    setSelectedSegment(index);
    emit segmentPicked(index);
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    // The half-pixel inset puts the one-pixel outline fully inside the widget and on whole pixels.
    const QRectF capsule = QRectF(0, 0, sizeHint().width(), height).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = capsule.height() / 2;
    painter.setPen(QPen(colors.color(QPalette::Mid), 1));
    painter.setBrush(colors.color(QPalette::Button));
    painter.drawRoundedRect(capsule, radius, radius);
    if (selected_ >= 0) {
        QPainterPath outline;
        outline.addRoundedRect(capsule, radius, radius);
        painter.save();
        // Clips the fill to the capsule, so a selected first or last segment follows the rounded
        // end; restore() lifts the clip before the labels are drawn.
        painter.setClipPath(outline);
        painter.fillRect(segmentRect(selected_), colors.color(QPalette::Highlight));
        painter.restore();
    }
    for (int i = 0; i < count(); ++i) {
        const QRect segment = segmentRect(i);
        // No divider touches the selected segment: with segment 1 of three selected, neither of
        // the two dividers is drawn.
        if (i > 0 && i != selected_ && i - 1 != selected_) {
            painter.setPen(QPen(colors.color(QPalette::Mid), 1));
            painter.drawLine(QPointF(segment.left() + 0.5, 5), QPointF(segment.left() + 0.5, height - 5));
        }
        const QColor ink = i == selected_ ? colors.color(QPalette::HighlightedText)
                                          : colors.color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                              QPalette::ButtonText);
        painter.setPen(ink);
        painter.drawText(segment, Qt::AlignCenter | Qt::TextSingleLine, labels_[i]);
    }
    // Drawn last so that the selection fill does not cover the focus ring.
    if (hasFocus()) {
        painter.setPen(QPen(colors.color(QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(capsule, radius, radius);
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton ? segmentAt(event->position().toPoint()) : -1;
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* event)
{
    const int released = event->button() == Qt::LeftButton ? segmentAt(event->position().toPoint()) : -1;
    // Press and release must fall on the same segment: pressing 0 and letting go over 1 picks
    // nothing, and neither does a press that began outside, as it left -1.
    if (released >= 0 && released == std::exchange(pressed_, -1)) {
        pick(released);
    }
}

void SegmentedControl::keyPressEvent(QKeyEvent* event)
{
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        const int step = (event->key() == Qt::Key_Right) != rightToLeft ? 1 : -1;
        // With nothing selected (-1), a step of 1 gives 0, and a step of -1 gives -2, which is
        // clamped to 0. At either end the selection stays, but the pick is still announced.
        pick(std::clamp(selected_ + step, 0, count() - 1));
        return;
    }
    QWidget::keyPressEvent(event);
}

void SegmentedControl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // Segment widths come from the font's metrics, so the layout has to ask for the size
        // again.
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace tf::kit
