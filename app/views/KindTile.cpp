/*
 * The tile paints a small sign for a task: a picture, a drawn page or a short label on a rounded
 * ground. Configuring it resets the look, takes a picture if one is already at hand and otherwise
 * falls back to a label while a coroutine loads the picture. The coroutine never sets the picture
 * itself; it calls the callback it was given, and the picture is taken from the cache the next
 * time the tile is configured. A cancel flag shared by tile and coroutine, together with a guarded
 * pointer, keeps late results away from a tile that is gone or shows something else.
 */
#include "app/views/KindTile.h"

#include "app/shell/AppModel.h"
#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"
#include "core/media/FileCache.h"
#include "core/media/LinkMarks.h"
#include "core/present/Thumbnail.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

#include <QAccessible>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>

namespace tf::app {

namespace {

Q_LOGGING_CATEGORY(tileLog, "tf.tasks.tile")

} // namespace

// Empty sources make the tile use the shared caches.
KindTile::KindTile(QWidget* parent) : KindTile(Sources(), parent)
{
}

KindTile::KindTile(Sources sources, QWidget* parent) : QWidget(parent), sources_(std::move(sources))
{
    setObjectName(QStringLiteral("kindTile"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

KindTile::~KindTile()
{
    // A load can outlast the tile, so it has to be told to stop.
    cancelLoad();
}

void KindTile::setRadius(double radius)
{
    if (radius != radius_) {
        radius_ = radius;
        update();
    }
}

void KindTile::cancelLoad()
{
    // The coroutine holds its own reference to the flag. Setting it reaches the running load, and
    // dropping ours lets the next load have a fresh flag.
    if (loading_) {
        *loading_ = true;
        loading_.reset();
    }
    loadingAddress_.reset();
}

// Clears what is painted, not a load in progress; whether that goes on is for configure to decide.
void KindTile::reset(const Palette& palette)
{
    fill_ = themeColor(palette.colors.bgSelected);
    ink_ = themeColor(palette.colors.buttons);
    glyph_ = Glyph::none;
    image_ = QImage();
    pictureEdge_ = false;
    label_.clear();
}

void KindTile::configure(const TaskRecord& item, const std::optional<QString>& fileType, const Palette& palette,
    AppModel& model, std::function<void()> pictureArrived)
{
    reset(palette);
    // A tile shown again for the link it is loading keeps its load.
    const bool sameLink = item.kind() == TaskRecord::Kind::link && item.url == loadingAddress_;
    if (!sameLink) {
        cancelLoad();
    }
    QString spoken;
    switch (item.kind()) {
    case TaskRecord::Kind::page:
        glyph_ = Glyph::page;
        spoken = tr("Page");
        break;
    case TaskRecord::Kind::link:
        spoken = tr("Link");
        // Runs before the label is chosen, as the arrow is needed only when no picture was at
        // hand.
        configureLink(item, std::move(pictureArrived));
        if (image_.isNull()) {
            label_ = QStringLiteral("\u2197");
            labelFont_ = palette.font(12, QFont::Bold);
        }
        break;
    case TaskRecord::Kind::file:
        spoken = fileType ? tr("%1 file").arg(*fileType) : tr("File");
        configureFile(item, fileType, model, std::move(pictureArrived));
        if (image_.isNull()) {
            // At most four characters fit: "markdown" becomes "MARK", and a file of unknown type
            // shows "FILE".
            label_ = fileType.value_or(QStringLiteral("FILE")).left(4).toUpper();
            labelFont_ = palette.font(6.5, QFont::Black);
        }
        // Only pictures of files get the thin edge, not the marks of links.
        pictureEdge_ = !image_.isNull();
        break;
    case TaskRecord::Kind::todo:
        label_ = QStringLiteral("\u2610");
        labelFont_ = palette.font(12, QFont::Bold);
        spoken = tr("To-do");
        break;
    }
    setAccessibleName(spoken);
    update();
}

void KindTile::configureLink(const TaskRecord& item, std::function<void()> pictureArrived)
{
    if (!showsLinkPreview_ || !item.isWebLink() || !item.url) {
        return;
    }
    const std::shared_ptr<LinkMarks> marks = sources_.marks ? sources_.marks : LinkMarks::shared();
    const LinkMarks::State known = marks->known(*item.url);
    if (known.is == LinkMarks::State::Is::mark && known.mark) {
        // A tile narrower than 22 pixels, such as one not laid out yet, still gets an image scaled
        // for 22.
        const int side = std::max(width(), 22);
        image_ = known.mark->image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        return;
    }
    // Nothing to ask for when the link is known to have no mark, or when this address has already
    // been asked for. In the second case the callback from the first request stays in use.
    if (known.is == LinkMarks::State::Is::none || loadingAddress_ == item.url) {
        return;
    }
    loadingAddress_ = item.url;
    loading_ = std::make_shared<bool>(false);
    loadMark(this, marks, *item.url, loading_, std::move(pictureArrived));
}

// The parameters are taken by value because the coroutine goes on after the caller's arguments are
// gone.
QCoro::Task<void> KindTile::loadMark(QPointer<KindTile> tile, std::shared_ptr<LinkMarks> marks, QString address,
    std::shared_ptr<bool> cancelled, std::function<void()> arrived)
{
    try {
        QCoro::Task<LinkMarks::State> asking = marks->load(address, [cancelled] { return *cancelled; });
        const LinkMarks::State state = co_await std::move(asking);
        // The tile may have been deleted or given another link during the wait. The pointer is
        // tested first, as the last test reads the tile.
        if (!tile || *cancelled || tile->loadingAddress_ != address) {
            co_return;
        }
        tile->loading_.reset();
        // Without a mark the address stays set, so configuring the tile for the same link does not
        // ask again.
        if (state.is == LinkMarks::State::Is::mark) {
            tile->loadingAddress_.reset();
            if (arrived) {
                arrived();
            }
        }
    } catch (const std::exception& error) {
        qCWarning(tileLog) << "link mark:" << error.what();
    }
}

void KindTile::configureFile(const TaskRecord& item, const std::optional<QString>& fileType, AppModel& model,
    std::function<void()> pictureArrived)
{
    (void)fileType;
    std::vector<FileRecord> files;
    try {
        // If the store fails, the tile keeps its label, as it does for a file that is no image.
        files = model.store().files(item.id);
    } catch (const std::exception&) {
        return;
    }
    if (files.empty() || !files.front().contentType.startsWith(QStringLiteral("image/"))) {
        return;
    }
    const std::shared_ptr<FileCache> cache = sources_.files ? sources_.files : FileCache::shared();
    // A cached file that yields no thumbnail also ends here: the label stays and nothing is
    // fetched.
    if (const std::optional<QString> path = cache->cachedFile(files.front())) {
        if (const std::optional<QImage> thumbnail = Thumbnail::image(*path, thumbnailPixels)) {
            image_ = *thumbnail;
        }
        return;
    }
    loading_ = std::make_shared<bool>(false);
    fetchFile(this, cache, files.front(), model.engine().weak_from_this(), loading_, std::move(pictureArrived));
}

QCoro::Task<void> KindTile::fetchFile(QPointer<KindTile> tile, std::shared_ptr<FileCache> files, FileRecord file,
    std::weak_ptr<SyncEngine> engine, std::shared_ptr<bool> cancelled, std::function<void()> arrived)
{
    try {
        // Held until the coroutine ends, so the engine outlives the fetch that uses it. The weak
        // pointer keeps a tile from prolonging the engine's life before that.
        const std::shared_ptr<SyncEngine> alive = engine.lock();
        if (!alive) {
            co_return;
        }
        QCoro::Task<QString> fetching = files->file(file, *alive);
        co_await std::move(fetching);
        // Configuring the tile for a file again cancels this load first, so its callback is then
        // not called.
        if (tile && !*cancelled) {
            tile->loading_.reset();
            if (arrived) {
                arrived();
            }
        }
    } catch (const std::exception& error) {
        qCWarning(tileLog) << "picture file:" << error.what();
    }
}

void KindTile::paintPage(QPainter& painter) const
{
    // A sheet with its top right corner folded over: the fold filled, the
    // outline fainter and open where the fold is.
    const QRectF sheet = QRectF(rect()).adjusted(6, 5, -6, -5);
    // In a tile of 24 by 24 the sheet runs from (6, 5) to (18, 19), and the fold is the triangle
    // (12, 5), (18, 11), (12, 11).
    const double fold = 6;
    QPainterPath corner;
    corner.moveTo(sheet.right() - fold, sheet.top());
    corner.lineTo(sheet.right(), sheet.top() + fold);
    corner.lineTo(sheet.right() - fold, sheet.top() + fold);
    corner.closeSubpath();
    painter.fillPath(corner, ink_);
    QPainterPath outline;
    // Goes round from one end of the fold to the other and is not closed, which leaves the corner
    // open.
    outline.moveTo(sheet.right() - fold, sheet.top());
    outline.lineTo(sheet.topLeft());
    outline.lineTo(sheet.bottomLeft());
    outline.lineTo(sheet.bottomRight());
    outline.lineTo(sheet.right(), sheet.top() + fold);
    QColor faint = ink_;
    faint.setAlphaF(float(ink_.alphaF() * 0.55));
    painter.strokePath(outline, QPen(faint, 1.2));
}

void KindTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The inset is half the width of the edge's pen, so the stroke stays inside the widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    shape.addRoundedRect(bounds, radius_, radius_);
    painter.fillPath(shape, fill_);
    if (!image_.isNull()) {
        // The clip rounds the picture's corners. It is restored afterwards so that it does not cut
        // the edge drawn last.
        painter.save();
        painter.setClipPath(shape);
        painter.drawImage(rect(), image_);
        painter.restore();
    } else if (glyph_ == Glyph::page) {
        paintPage(painter);
    } else if (!label_.isEmpty()) {
        painter.setFont(labelFont_);
        painter.setPen(ink_);
        painter.drawText(rect(), Qt::AlignCenter, label_);
    }
    if (pictureEdge_) {
        painter.strokePath(shape, QPen(QColor(0, 0, 0, qRound(255 * 0.14)), 0.5));
    }
}

} // namespace tf::app
