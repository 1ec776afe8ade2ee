/*
 * Turns live widgets into pictures in three steps: pending layouts are settled, the widget tree is
 * rendered into an image sized in device pixels, and the image goes to a PNG through a save file.
 * Layout comes first because activating it can change sizes, and the canvas takes its size from
 * the widget. The window path fills a background and adds a caret, while the view path starts
 * transparent and adds neither. A step that fails ends the call early, so the path is not touched.
 */
#include "kit/drawing/Pictures.h"

#include "platform/files/SaveFiles.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QImageWriter>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSaveFile>
#include <QTextEdit>
#include <QWidget>

#include <cmath>
#include <optional>
#include <vector>

namespace tf::kit::Pictures {
namespace {

// Pending layout requests first, then every layout of the subtree, so that
// a widget that was never shown is laid out too.
// QWidget::render draws a child that carries a graphics effect at twice its
// offset in the picture. An opaque opacity effect changes nothing, so it is
// switched off while the picture is made; a transparent one is left on, as
// what it draws is invisible wherever it lands.
class OpaqueEffectsOff {
public:
    explicit OpaqueEffectsOff(QWidget* root)
    {
        for (QWidget* widget : root->findChildren<QWidget*>()) {
            auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
            if (effect && effect->isEnabled() && effect->opacity() >= 0.999) {
                // Only effects switched off here are remembered, so one that was already disabled
                // stays disabled afterwards. An opacity of 0.9995 counts as opaque, while 0.5 is
                // left on.
                effect->setEnabled(false);
                off_.push_back(effect);
            }
        }
    }
    ~OpaqueEffectsOff()
    {
        for (const QPointer<QGraphicsOpacityEffect>& effect : off_) {
            if (effect) {
                effect->setEnabled(true);
            }
        }
    }
    OpaqueEffectsOff(const OpaqueEffectsOff&) = delete;
    OpaqueEffectsOff& operator=(const OpaqueEffectsOff&) = delete;

private:
    // Guarded pointers: an effect deleted while the picture is made reads as null and is skipped
    // on the way out.
    std::vector<QPointer<QGraphicsOpacityEffect>> off_;
};

void layOut(QWidget* root)
{
    // A null receiver delivers the waiting layout requests of all widgets, not just those under
    // `root`.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    root->ensurePolished();
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren lists descendants only, so the root's own layout has to be added; it goes first
    // so that parents settle before their children.
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (QLayout* layout = widget->layout()) {
            layout->activate();
        }
    }
}

std::optional<QImage> canvas(QSize size, qreal ratio)
{
    // Halves round away from zero: 31 by 7 at a ratio of 1.5 is 46.5 by 10.5, which gives 47 by 11
    // pixels.
    const QSize pixels(int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio)));
    if (pixels.isEmpty()) {
        return std::nullopt;
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return std::nullopt;
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

void write(const QImage& image, const QString& path)
{
    // The data goes to a temporary file that takes the path's place only on commit, so a failed
    // write leaves an earlier picture as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(image.convertToFormat(QImage::Format_RGBA8888))) {
        file.cancelWriting();
        return;
    }
    SaveFiles::commit(file);
}

struct Caret {
    QRect rect; // in the text widget's coordinates
    QColor color;
};

// The insertion point of an editable text widget with nothing selected.
std::optional<Caret> caretOf(QWidget* focused)
{
    if (auto* line = qobject_cast<QLineEdit*>(focused)) {
        if (line->isReadOnly() || line->hasSelectedText()) {
            return std::nullopt;
        }
        // QLineEdit keeps its cursorRect() protected; the input method query gives the caret's
        // rectangle publicly, already in the widget's coordinates.
        return Caret{line->inputMethodQuery(Qt::ImCursorRectangle).toRect(), line->palette().color(QPalette::Text)};
    }
    if (auto* text = qobject_cast<QTextEdit*>(focused)) {
        if (text->isReadOnly() || text->textCursor().hasSelection()) {
            return std::nullopt;
        }
        const QRect inViewport = text->cursorRect();
        // cursorRect() counts from the viewport, which sits inside the frame, so the viewport's
        // offset is added.
        return Caret{inViewport.translated(text->viewport()->mapTo(text, QPoint(0, 0))),
                     text->palette().color(QPalette::Text)};
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focused)) {
        if (plain->isReadOnly() || plain->textCursor().hasSelection()) {
            return std::nullopt;
        }
        const QRect inViewport = plain->cursorRect();
        return Caret{inViewport.translated(plain->viewport()->mapTo(plain, QPoint(0, 0))),
                     plain->palette().color(QPalette::Text)};
    }
    return std::nullopt;
}

void drawCaret(QPainter& painter, QWidget* window)
{
    QWidget* focused = window->focusWidget();
    if (!focused || !focused->isVisibleTo(window)) {
        return;
    }
    const std::optional<Caret> caret = caretOf(focused);
    if (!caret || caret->rect.height() <= 0) {
        return;
    }
    const QPoint at = focused->mapTo(window, caret->rect.topLeft());
    // The width is in window coordinates: at a ratio of 2 the bar covers 4 device pixels.
    painter.fillRect(QRectF(at.x(), at.y(), 2, caret->rect.height()), caret->color);
}

} // namespace

void renderPNG(QWidget* widget, const QString& path)
{
    if (!widget) {
        return;
    }
    QWidget* window = widget->window();
    if (!window->isVisible()) {
        return;
    }
    layOut(window);
    std::optional<QImage> image = canvas(window->size(), window->devicePixelRatioF());
    if (!image) {
        return;
    }
    image->fill(window->palette().color(QPalette::Window));
    {
        QPainter painter(&*image);
        // Declared after the painter, so the effects come back on before the painter ends; both
        // are done before the image is written.
        const OpaqueEffectsOff effects(window);
        window->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        drawCaret(painter, window);
    }
    write(*image, path);
}

void renderViewPNG(QWidget* view, const QString& path)
{
    if (const std::optional<QImage> image = renderView(view)) {
        write(*image, path);
    }
}

std::optional<QImage> renderView(QWidget* view)
{
    if (!view) {
        return std::nullopt;
    }
    layOut(view);
    std::optional<QImage> image = canvas(view->size(), 2);
    if (!image) {
        return std::nullopt;
    }
    image->fill(Qt::transparent);
    const OpaqueEffectsOff effects(view);
    // Leaving out DrawWindowBackground is what keeps undrawn pixels transparent.
    view->render(&*image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace tf::kit::Pictures
