/*
 * Finds the left edge of what a view draws by rendering it to a transparent picture and scanning
 * the pixels. The view's layout is applied first, so that the picture shows its children in their
 * current places.
 */
#include "app/automation/facts/window/AddInk.h"

#include "app/detail/card/LayoutProbes.h"

#include <QImage>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace tf::app {

namespace {

// An alpha above 0.4 is one above 102 of 255.
constexpr int opaqueAlpha = 102;

QImage pictureOf(QWidget& view)
{
    const qreal ratio = view.devicePixelRatioF();
    QImage picture(view.size() * ratio, QImage::Format_ARGB32);
    // A view of no size gives a null picture, which inkLeft answers with -1.
    if (picture.isNull()) {
        return picture;
    }
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    // Without the window's background: only what the field itself draws.
    view.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

} // namespace

double inkLeft(const QImage& picture, double width)
{
    if (picture.isNull()) {
        return -1;
    }
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    // Pixels per point: a picture 400 pixels wide of a view 200 points wide gives 2, so ink in
    // column 25 begins at 12.5. The floor of 1 keeps a zero width from dividing.
    const double scale = pixels.width() / std::max(1.0, width);
    for (int x = 0; x < pixels.width(); ++x) {
        for (int y = 0; y < pixels.height(); ++y) {
            // An alpha of exactly 102 does not count yet; 103 does.
            if (qAlpha(pixels.pixel(x, y)) > opaqueAlpha) {
                return detail::probes::tenth(x / scale);
            }
        }
    }
    return -1;
}

double addInkLeft(QWidget* view)
{
    if (!view) {
        return -1;
    }
    if (QLayout* layout = view->layout()) {
        layout->activate();
    }
    return inkLeft(pictureOf(*view), view->width());
}

} // namespace tf::app
