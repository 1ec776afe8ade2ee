#pragma once

#include <QAbstractButton>
#include <QIcon>

namespace tf::app {

class HoverTracker;

// An image-only button that shows a second image while the pointer is over
// it (its first one when it has no second), with a pointing hand. It never
// keeps the hover look after it leaves its window. Owners set the images and
// the action.
class HoverImageButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit HoverImageButton(QWidget* parent = nullptr);

    const QIcon& rest() const { return rest_; }
    void setRest(const QIcon& image);
    const QIcon& hover() const { return hover_; }
    void setHover(const QIcon& image);
    bool hovering() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showImage();

    QIcon rest_;
    QIcon hover_;
    HoverTracker* tracker_;
};

} // namespace tf::app
