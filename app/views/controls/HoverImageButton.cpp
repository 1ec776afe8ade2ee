/*
 * Swaps the button's icon between two stored images. The tracker's callback and both setters go
 * through showImage, which picks by the current hover state, and painting draws whichever icon was
 * picked.
 */
#include "app/views/controls/HoverImageButton.h"

#include "app/views/controls/ButtonFace.h"
#include "app/views/controls/HoverTracker.h"

#include <QPainter>

namespace tf::app {

// The callback ignores its flag because showImage asks the tracker, which stores the new state
// before it calls. As a child of this button, the tracker is deleted with it.
HoverImageButton::HoverImageButton(QWidget* parent)
    : QAbstractButton(parent), tracker_(new HoverTracker(this, HoverTracker::Scope::activeWindow, [this](bool) {
          showImage();
      }))
{
    setCursor(Qt::PointingHandCursor);
}

void HoverImageButton::setRest(const QIcon& image)
{
    rest_ = image;
    showImage();
}

void HoverImageButton::setHover(const QIcon& image)
{
    hover_ = image;
    showImage();
}

bool HoverImageButton::hovering() const
{
    return tracker_->hovering();
}

void HoverImageButton::showImage()
{
    setIcon(hovering() && !hover_.isNull() ? hover_ : rest_);
    update();
}

QSize HoverImageButton::sizeHint() const
{
    return iconSize();
}

void HoverImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ButtonFace::drawIcon(painter, *this, rect());
}

} // namespace tf::app
