#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tf::app {

class HoverTracker;

// The rounded well drawn behind a text field, with an optional focus ring.
// A click on the well outside its field starts editing the field with the
// insertion point after the last character, unless the field is being
// edited already. With an `onHover` handler it reports the pointer entering
// and leaving while the program is active, whichever window is; without
// one it reports nothing.
class FieldWell : public QWidget {
    Q_OBJECT

public:
    explicit FieldWell(QWidget* parent = nullptr);

    QColor fill() const { return fill_; }
    void setFill(const QColor& color);
    const std::optional<QColor>& ring() const { return ring_; }
    void setRing(std::optional<QColor> color);
    double radius() const { return radius_; }
    void setRadius(double radius);
    double inset() const { return inset_; }
    void setInset(double inset);
    void setOnHover(std::function<void(bool hovering)> onHover);
    // The field the well frames; the well does not own it.
    QWidget* field() const { return field_; }
    void setField(QWidget* field) { field_ = field; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool fieldIsBeingEdited() const;

    QColor fill_;
    std::optional<QColor> ring_;
    double radius_ = 10;
    double inset_ = 1;
    std::function<void(bool)> onHover_;
    HoverTracker* hover_;
    QPointer<QWidget> field_;
};

} // namespace tf::app
