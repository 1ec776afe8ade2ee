/*
 * Collects row removals and insertions between nested begin and end calls and applies them as one
 * change when the outermost end comes. The source must already hold the new rows by then, since
 * its row count is checked against the batch. Live widgets are carried over to their new row
 * numbers and either laid out at once or moved along paths by a clock-driven animation, in which
 * removed rows linger as ghosts. A key change becomes such a batch through a diff, or a crossfade,
 * where a picture of the old rows fades out over the new ones.
 */
#include "kit/tables/RowTable.h"

#include "core/model/rules/RowMotion.h"
#include "kit/desktop/MotionPreference.h"
#include "kit/desktop/Motion.h"
#include "kit/tables/RowDiff.h"

#include <QBackingStore>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QHash>
#include <QScrollBar>
#include <QSet>
#include <QWindow>

#include <algorithm>

namespace tf::kit {

namespace {

void setOpacity(QWidget* widget, double opacity)
{
    // An opacity effect already on the widget is reused, so later frames change one number instead
    // of building an effect; the widget owns the effect it is given.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

// The rows as they were, fading out over the new ones. It paints its own
// opacity: an opacity effect would draw the whole picture once more
// offscreen on every frame. While it is fully opaque and covers the
// viewport with a picture of the window itself, nothing under it shows, so
// the rows beneath are not painted until it starts to fade.
class FadingPicture : public QLabel {
public:
    using QLabel::QLabel;
    // Both setters work the attribute out from both fields, so it is set just for an opaque
    // picture at full opacity, whichever setter is called last.
    void setOpaque(bool opaque)
    {
        opaque_ = opaque;
        setAttribute(Qt::WA_OpaquePaintEvent, opaque_ && opacity_ >= 1.0);
    }
    void setOpacity(double opacity)
    {
        opacity_ = opacity;
        setAttribute(Qt::WA_OpaquePaintEvent, opaque_ && opacity_ >= 1.0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(opacity_);
        painter.drawPixmap(rect(), pixmap());
    }

private:
    double opacity_ = 1.0;
    bool opaque_ = false;
};

// What the viewport shows: where the window's last frame is kept in memory
// (the raster platforms), a copy of its part of it, which costs far less
// than painting every row in view once more; else a fresh painting. A copy
// of the frame of a window that is not see-through covers every pixel.
QPixmap shownPicture(QWidget& viewport, bool* opaque)
{
    *opaque = false;
    QWidget* window = viewport.window();
    QBackingStore* store = viewport.isVisible() && window->windowHandle() && window->windowHandle()->isExposed()
        ? viewport.backingStore()
        : nullptr;
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (device && device->devType() == QInternal::Image) {
        const QImage& frame = *static_cast<QImage*>(device);
        const qreal ratio = frame.devicePixelRatio();
        // The frame is measured in device pixels: at ratio 2, a 400 by 300 viewport at (10, 20) is
        // copied from (20, 40) as 800 by 600 pixels.
        const QRect area(viewport.mapTo(window, QPoint(0, 0)) * ratio, viewport.size() * ratio);
        if (frame.rect().contains(area)) {
            QImage shown = frame.copy(area);
            shown.setDevicePixelRatio(ratio);
            *opaque = !window->testAttribute(Qt::WA_TranslucentBackground);
            return QPixmap::fromImage(std::move(shown));
        }
    }
    // The flag stays false on this path, so the rows under the picture go on being painted.
    return viewport.grab();
}

} // namespace

void RowTable::beginUpdates()
{
    // The outermost call settles a running animation, which parks its ghosts and puts the rows in
    // place, so the new batch starts from final positions.
    if (updateLevel_++ == 0) {
        finishAnimation();
        batch_ = {};
    }
}

void RowTable::removeRows(const std::vector<int>& rows, Animation animation)
{
    beginUpdates();
    for (int row : rows) {
        // Removals are numbered in the old rows, so count_ bounds them. The set drops duplicates,
        // which would otherwise spoil the expected row count.
        if (row >= 0 && row < count_) {
            batch_.removals.insert(row);
        }
    }
    batch_.animated = batch_.animated || animation != Animation::none;
    batch_.slides = batch_.slides || animation == Animation::slide;
    endUpdates();
}

void RowTable::insertRows(const std::vector<int>& rows, Animation animation)
{
    beginUpdates();
    for (int row : rows) {
        // Insertions are numbered in the new rows, whose count is not known yet; applyBatch checks
        // the upper end against the source.
        if (row >= 0) {
            batch_.insertions.insert(row);
        }
    }
    batch_.animated = batch_.animated || animation != Animation::none;
    batch_.slides = batch_.slides || animation == Animation::slide;
    endUpdates();
}

void RowTable::endUpdates()
{
    if (updateLevel_ == 0) {
        return;
    }
    if (--updateLevel_ > 0) {
        return;
    }
    // Moved to a local first: a source that opens new updates from a call made during applyBatch
    // then cannot empty the batch being applied.
    const Batch batch = std::move(batch_);
    batch_ = {};
    applyBatch(batch);
}

void RowTable::applyBatch(const Batch& batch)
{
    const int oldCount = count_;
    const int expected = oldCount - static_cast<int>(batch.removals.size()) + static_cast<int>(batch.insertions.size());
    const int now = source_ ? source_->numberOfRows(*this) : 0;
    if (now != expected || (!batch.insertions.empty() && *batch.insertions.rbegin() >= now)) {
        // The source does not match the batch: show what it has now.
        reloadData();
        return;
    }
    // Maps an old row to its new number, -1 for a removed one. With five rows, 2 removed and 3
    // inserted, the map is 0, 1, -1, 2, 4: old row 4 steps over number 3, which the new row takes.
    std::vector<int> oldToNew(static_cast<std::size_t>(oldCount), -1);
    {
        int next = 0;
        auto inserted = batch.insertions.begin();
        for (int old = 0; old < oldCount; ++old) {
            if (batch.removals.count(old)) {
                continue;
            }
            while (inserted != batch.insertions.end() && *inserted == next) {
                ++next;
                ++inserted;
            }
            oldToNew[static_cast<std::size_t>(old)] = next++;
        }
    }
    const int firstInView = firstVisibleRow();
    const std::vector<int64_t> removals(batch.removals.begin(), batch.removals.end());
    const std::vector<int64_t> insertions(batch.insertions.begin(), batch.insertions.end());
    const bool animate = batch.animated && isVisible() && RowMotion::slides(removals, insertions, firstInView);
    const bool slides = batch.slides && !reducedMotion();

    // Starting tops, keyed by new row. They are read from the old heights, so this must come
    // before readHeights, and they are content coordinates: the scroll offset is subtracted after
    // the scroll range is updated.
    std::map<int, int> fromY;
    std::map<int, Live> moved;
    for (auto& [old, live] : live_) {
        const int target = oldToNew[static_cast<std::size_t>(old)];
        if (target < 0) {
            if (animate) {
                const QRect rect = rectOfRow(old);
                ghosts_.push_back({live.widget, live.identifier, rect.top(), rect.height()});
            } else {
                park(live.widget, live.identifier);
            }
            continue;
        }
        fromY[target] = rectOfRow(old).top();
        moved[target] = live;
    }
    live_ = std::move(moved);

    std::set<int> selection;
    for (int row : selected_) {
        if (row < oldCount && oldToNew[static_cast<std::size_t>(row)] >= 0) {
            selection.insert(oldToNew[static_cast<std::size_t>(row)]);
        }
    }
    const auto remap = [&](int row) { return row >= 0 && row < oldCount ? oldToNew[static_cast<std::size_t>(row)] : -1; };
    anchor_ = remap(anchor_);
    clicked_ = remap(clicked_);

    readHeights();
    updateScrollRange();
    if (animate) {
        animateBatch(fromY, batch.insertions, slides);
    } else {
        layoutRows();
    }
    setSelection(std::move(selection));
    viewport()->update();
}

void RowTable::animateBatch(const std::map<int, int>& fromY, const std::set<int>& inserted, bool slides)
{
    layoutRows(); // every row in its final place, the new ones bound
    animating_ = true;
    // The new number makes the check handed to the clock for an earlier animation come out false.
    const std::uint64_t id = ++animation_;
    paths_.clear();
    for (const auto& [row, live] : live_) {
        const int toY = live.widget->y();
        if (inserted.count(row)) {
            const int height = live.widget->height();
            // A new row 30 pixels high and bound for y 90 starts at 60, fully transparent. Without
            // sliding it fades in where it stands.
            paths_.push_back({live.widget, slides ? toY - height : toY, toY, 0.0, 1.0});
        } else if (const auto from = fromY.find(row); from != fromY.end() && slides) {
            // A row that had no live widget before the batch has no starting top; it gets no path
            // and stands in its final place from the start.
            paths_.push_back({live.widget, from->second - scrollY(), toY, 1.0, 1.0});
        }
    }
    for (const Ghost& ghost : ghosts_) {
        const int y = ghost.y - scrollY();
        ghost.widget->setGeometry(leftInset_, y, std::max(viewport()->width() - leftInset_ - rightInset_, 0), ghost.height);
        ghost.widget->show();
        ghost.widget->raise();
        paths_.push_back({ghost.widget, y, slides ? y - ghost.height : y, 1.0, 0.0});
    }
    // layoutRows left the rows at their ends, so they are put back at their starts before the
    // first frame.
    stepAnimation(0);
    QPointer<RowTable> self(this);
    Motion::run(
        clock_, batchDuration, Motion::easeInOut, [self, id] { return self && self->animation_ == id; },
        [self](double t) {
            self->stepAnimation(t);
            if (t >= 1.0) {
                self->endAnimation();
            }
        });
}

void RowTable::stepAnimation(double t)
{
    for (const Path& path : paths_) {
        path.widget->move(leftInset_, path.fromY + static_cast<int>((path.toY - path.fromY) * t));
        // Rows that stay fully opaque are spared an effect, which would have them drawn offscreen
        // first.
        if (path.fromOpacity != 1.0 || path.toOpacity != 1.0) {
            setOpacity(path.widget, path.fromOpacity + (path.toOpacity - path.fromOpacity) * t);
        }
    }
}

void RowTable::finishAnimation()
{
    if (!animating_) {
        return;
    }
    // Raised first, so the run still held by the clock no longer counts as current once the rows
    // are put at their ends.
    ++animation_;
    stepAnimation(1.0);
    endAnimation();
}

void RowTable::endAnimation()
{
    // Effects come off before the ghosts are parked; a ghost ends at opacity 0, and its widget
    // would otherwise be reused while still transparent.
    for (const Path& path : paths_) {
        path.widget->setGraphicsEffect(nullptr);
    }
    paths_.clear();
    for (const Ghost& ghost : ghosts_) {
        park(ghost.widget, ghost.identifier);
    }
    ghosts_.clear();
    animating_ = false;
    layoutRows();
}

void RowTable::applyKeyChange(const QStringList& oldKeys, const QStringList& newKeys,
                              const std::function<bool(int oldRow, int newRow)>& differs)
{
    if (oldKeys.isEmpty() || !isVisible()) {
        reloadData();
        return;
    }
    const QSet<QString> before(oldKeys.begin(), oldKeys.end());
    const bool shared = std::any_of(newKeys.begin(), newKeys.end(), [&](const QString& k) { return before.contains(k); });
    // The limit is held against both lists together, and lists without a common key have no
    // staying row to move.
    if (!shared || oldKeys.size() + newKeys.size() > animatedLimit) {
        crossfade(crossfadeDuration);
        return;
    }
    const RowDiff diff = RowDiff::between(oldKeys, newKeys);
    // The first old row of each key stands for it.
    QHash<QString, int> oldRowOf;
    // Walking backwards lets the smallest row win: a key at rows 1 and 4 is stored as 4, then
    // overwritten with 1.
    for (int row = static_cast<int>(oldKeys.size()) - 1; row >= 0; --row) {
        oldRowOf[oldKeys[row]] = row;
    }
    const std::set<int> inserted(diff.insertions.begin(), diff.insertions.end());
    std::vector<int> changed;
    for (int row = 0; row < newKeys.size(); ++row) {
        if (inserted.count(row)) {
            continue;
        }
        const auto old = oldRowOf.constFind(newKeys[row]);
        if (old == oldRowOf.constEnd() || differs(*old, row)) {
            changed.push_back(row);
        }
    }
    // Inside this pair the two calls merely collect. Applied one by one, the first would not fit
    // the source's row count whenever both lists hold rows.
    beginUpdates();
    removeRows(diff.removals, Animation::slide);
    insertRows(diff.insertions, Animation::slide);
    endUpdates();
    if (!changed.empty()) {
        // These are new row numbers, so the reload has to follow the batch.
        reloadRows(changed);
    }
}

void RowTable::crossfade(std::chrono::milliseconds duration)
{
    crossfade(duration, [this] { reloadData(); });
}

void RowTable::crossfade(std::chrono::milliseconds duration, const std::function<void()>& change)
{
    auto* picture = new FadingPicture(viewport());
    bool opaque = false;
    // Taken before the change runs. The picture widget is still hidden at this point and so does
    // not show up in it.
    picture->setPixmap(shownPicture(*viewport(), &opaque));
    picture->setOpaque(opaque);
    picture->setGeometry(viewport()->rect());
    change();
    // The change has already run; without motion just the picture is dropped.
    if (reducedMotion() || duration <= std::chrono::milliseconds::zero()) {
        delete picture;
        return;
    }
    picture->show();
    picture->raise();
    // The viewport owns the picture and may delete it before the fade is over.
    QPointer<FadingPicture> alive(picture);
    Motion::run(
        clock_, duration, Motion::easeInOut, [alive] { return !alive.isNull(); },
        [alive](double t) {
            alive->setOpacity(1.0 - t);
            if (t >= 1.0) {
                // Off the screen at once: until the event loop deletes it, a
                // picture left over the rows would be painted with every row.
                alive->hide();
                alive->deleteLater();
            }
        });
}

} // namespace tf::kit
