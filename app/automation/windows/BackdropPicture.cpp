/*
 * Draws a widget's children on a transparent image, lays that image over an opaque grey picked
 * from the widget's palette, and saves the result as PNG through a temporary file.
 */
#include "app/automation/windows/BackdropPicture.h"

#include "platform/files/SaveFiles.h"

#include <QImageWriter>
#include <QLayout>
#include <QPainter>
#include <QSaveFile>
#include <QWidget>

namespace tf::app {

namespace {

constexpr double darkGrey = 0.17;
constexpr double lightGrey = 0.96;
// Lightness runs from 0 to 255, so 127 counts as dark and 128 as light.
constexpr int darkBelow = 128;

} // namespace

QColor backdropFor(const QWidget* view)
{
    const bool dark = view->palette().color(QPalette::Window).lightness() < darkBelow;
    const double level = dark ? darkGrey : lightGrey;
    return QColor::fromRgbF(float(level), float(level), float(level), 1.0F);
}

void renderOnBackdrop(QWidget* view, const QString& path)
{
    if (!view || view->isHidden() || view->size().isEmpty()) {
        return;
    }
    // Pending layout changes are applied first, or children could be drawn at outdated places.
    if (view->layout()) {
        view->layout()->activate();
    }
    const qreal ratio = view->devicePixelRatioF();
    // At a ratio of 2, a view of 300 by 200 gets 600 by 400 pixels.
    QImage drawn(view->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    // Without the window's own background, what the view leaves clear stays clear.
    view->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);

    QImage out(drawn.size(), QImage::Format_RGBA8888);
    out.setDevicePixelRatio(ratio);
    out.fill(backdropFor(view));
    {
        QPainter painter(&out);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QPoint(), drawn);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    QImageWriter writer(&file, "png");
    // Without a commit, QSaveFile drops what was written and leaves an existing file untouched.
    if (writer.write(out)) {
        SaveFiles::commit(file);
    }
}

} // namespace tf::app
