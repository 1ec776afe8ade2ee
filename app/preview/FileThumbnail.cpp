/*
 * Turns a file into a small picture: the first page of a PDF, a scaled image, or an icon for its
 * type. A request runs the reading on the work pool and comes back through a future watcher, which
 * falls back to the icon when the reading gave a null image. The watcher is a child of the
 * caller's context object, and that ties the answer to the context's lifetime.
 */
#include "app/preview/FileThumbnail.h"

#include "core/present/Thumbnail.h"
#include "kit/desktop/Symbols.h"
#include "platform/async/WorkPool.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QFutureWatcher>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

#include <poppler-qt6.h>

#include <memory>

namespace tf::app::detail {
namespace {

// In logical units; a request multiplies it by the screen's ratio, so at ratio 2 it reads 380 ×
// 480 pixels.
constexpr QSize thumbnailPoints(190, 240);

qreal screenRatio()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 2;
}

QImage pdfFirstPage(const QString& path, const QSize& pixels)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked() || document->numPages() < 1) {
        return {};
    }
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page) {
        return {};
    }
    const QSizeF size = page->pageSizeF(); // points, 72 per inch
    // Written as negated comparisons so that a NaN size is refused along with zero and negative
    // ones before the division.
    if (!(size.width() > 0) || !(size.height() > 0)) {
        return {};
    }
    // The smaller ratio keeps the whole page inside the box. An A4 page of 595 × 842 points in 380
    // × 480 pixels gives min(0.639, 0.570), so it renders at about 41 dots per inch and comes out
    // near 339 × 480.
    const double scale = std::min(pixels.width() / size.width(), pixels.height() / size.height());
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    return page->renderToImage(72 * scale, 72 * scale);
}

} // namespace

QImage fileThumbnail(const QString& path, const QSize& pixels)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (type.inherits(QStringLiteral("application/pdf"))) {
        return pdfFirstPage(path, pixels);
    }
    if (type.name().startsWith(QStringLiteral("image/"))) {
        // Only the longer side is passed as the limit, so the result can still exceed the other
        // one: 480 × 480 is too wide for a 380 × 480 box and is scaled to 380 × 380.
        if (std::optional<QImage> image = Thumbnail::image(path, std::max(pixels.width(), pixels.height()))) {
            if (image->width() > pixels.width() || image->height() > pixels.height()) {
                return image->scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            }
            return *image;
        }
    }
    return {};
}

QImage fileTypeIcon(const QString& path, const QSize& pixels)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    // The choices go from specific to general: the type's own icon, its generic one, a plain text
    // icon, then the built-in symbol and last an outline drawn by hand.
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull()) {
        icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
    }
    const int side = std::min(pixels.width(), pixels.height()) / 2;
    QImage image = icon.pixmap(QSize(side, side)).toImage();
    if (image.isNull()) {
        image = kit::Symbols::pixmap(QStringLiteral("doc"), QSize(side, side), Qt::gray).toImage();
    }
    if (image.isNull()) {
        image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::gray, 2));
        painter.drawRoundedRect(QRectF(image.rect()).adjusted(side * 0.2, 2, -side * 0.2, -2), 3, 3);
    }
    return image;
}

void requestFileThumbnail(const QString& path, QObject* context, std::function<void(QImage)> done)
{
    if (!context) {
        return;
    }
    const qreal ratio = screenRatio();
    const QSize pixels = thumbnailPoints * ratio;
    // The watcher lives with the context: a context gone first takes the
    // answer with it.
    auto* watcher = new QFutureWatcher<QImage>(context);
    // Runs on the thread of the watcher, not on the pool, so the icon fallback may use pixmaps
    // here. The values are captured by copy because the caller's references may be gone by then.
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, watcher, [watcher, path, pixels, ratio, done] {
        QImage image = watcher->result();
        // Deleted later, since the watcher is still emitting the signal that runs this.
        watcher->deleteLater();
        if (image.isNull()) {
            image = fileTypeIcon(path, pixels);
        }
        image.setDevicePixelRatio(ratio);
        if (done) {
            done(image);
        }
    });
    // The future is set after the connection, so a reading that finishes at once is still
    // reported.
    watcher->setFuture(QtConcurrent::run(&workPool(), [path, pixels] { return fileThumbnail(path, pixels); }));
}

} // namespace tf::app::detail
