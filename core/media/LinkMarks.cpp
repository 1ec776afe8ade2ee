/*
 * Turns a web address into a small square image by fetching its preview files through a gate,
 * decoding them on the work pool and keeping the outcome in memory. A load first asks known(),
 * then waits for a turn if the preview is not cached, and at the end records either a mark or the
 * lack of one. One mutex guards both records, since readers may be on other threads; the gate has
 * no lock and stays on the loading thread.
 */
#include "core/media/LinkMarks.h"

#include "core/present/Thumbnail.h"
#include "platform/async/WorkPool.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QImageReader>
#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tf {

namespace {

std::shared_ptr<LinkMarks>& sharedSlot()
{
    static std::shared_ptr<LinkMarks> marks;
    return marks;
}

// The longer side that brings the shorter one to `pixels`, within four times.
int thumbnailSize(const QString& path)
{
    // Asks only for the dimensions, without decoding the picture; a format that can't tell them
    // falls back to the plain size.
    const QSize size = QImageReader(path).size();
    if (!size.isValid() || size.width() < 1 || size.height() < 1)
        return LinkMarks::pixels;
    const qint64 longer = std::max(size.width(), size.height());
    const qint64 shorter = std::min(size.width(), size.height());
    // Rounds up, in 64 bits so the product can't overflow. 1000x250 gives 96249 / 250 = 384;
    // 2000x100 would give 1920 and is capped at 384.
    const qint64 wanted = (longer * LinkMarks::pixels + shorter - 1) / shorter;
    return int(std::min<qint64>(wanted, 4 * LinkMarks::pixels));
}

} // namespace

QCoro::Task<void> LinkMarks::Gate::acquire()
{
    if (running_ < limit_) {
        ++running_;
        co_return;
    }
    // The queued copy and the awaited slot share one outcome, so resolving the copy in release()
    // wakes this caller. It does not count itself in running_ afterwards, as the turn it receives
    // is already counted.
    OneShot<std::monostate> turn;
    waiting_.push_back(turn);
    co_await turn;
}

void LinkMarks::Gate::release()
{
    // The count stays as it is when a turn is handed on; lowering it here would let a newcomer
    // overtake the queue.
    if (!waiting_.empty()) {
        OneShot<std::monostate> next = waiting_.front();
        waiting_.pop_front();
        next.resolve(std::monostate{});
        return;
    }
    --running_;
}

LinkMarks::LinkMarks(std::shared_ptr<LinkPreviews> previews) : previews_(std::move(previews)), marks_(keep) {}

std::shared_ptr<LinkMarks> LinkMarks::shared()
{
    std::shared_ptr<LinkMarks>& marks = sharedSlot();
    if (!marks)
        marks = std::make_shared<LinkMarks>(LinkPreviews::shared());
    return marks;
}

std::shared_ptr<LinkMarks> LinkMarks::sharedIfMade()
{
    return sharedSlot();
}

LinkMarks::State LinkMarks::known(const QString& address) const
{
    const QMutexLocker locked(&lock_);
    // A lookup also renews the entry's place in the cache's eviction order, so even reading needs
    // the lock. The mark is copied out before unlocking, because an insert may delete the cached
    // one.
    if (const Mark* mark = marks_.object(address))
        return State{State::Is::mark, *mark};
    if (empty_.contains(address))
        return State{State::Is::none, std::nullopt};
    return State{};
}

void LinkMarks::forget(const QString& address)
{
    const QMutexLocker locked(&lock_);
    marks_.remove(address);
    empty_.remove(address);
}

void LinkMarks::markEmpty(const QString& address)
{
    const QMutexLocker locked(&lock_);
    if (empty_.size() >= emptyLimit)
        empty_.clear();
    empty_.insert(address);
}

int LinkMarks::emptyCount() const
{
    const QMutexLocker locked(&lock_);
    return int(empty_.size());
}

QCoro::Task<LinkMarks::State> LinkMarks::load(QString address, Cancelled cancelled)
{
    if (const State state = known(address); state.is != State::Is::unknown)
        co_return state;
    const std::shared_ptr<LinkPreviews> previews = previews_;
    if (!previews->cached(address, QDateTime::currentDateTimeUtc())) {
        // Held in locals: GCC 12 mishandles temporaries inside a co_await.
        QCoro::Task<void> turn = gate_.acquire();
        co_await std::move(turn);
        // The turn is already held here, so it must be given back before leaving. Nothing is
        // recorded, and a later load starts afresh.
        if (cancelled && cancelled()) {
            gate_.release();
            co_return State{};
        }
        QCoro::Task<LinkPreviews::Entry> loading = previews->preview(address, false, QDateTime::currentDateTimeUtc());
        co_await std::move(loading);
        gate_.release();
    }
    const LinkPreviews::Files files = previews->files(address);
    // The paths are captured by value and decode() is static, so the pool thread touches no member
    // of the marks.
    QFuture<std::optional<Mark>> decoding = QtConcurrent::run(&workPool(), [files] { return decode(files); });
    const std::optional<Mark> mark = co_await decoding;
    if (!mark) {
        markEmpty(address);
        co_return State{State::Is::none, std::nullopt};
    }
    {
        const QMutexLocker locked(&lock_);
        // The cache takes ownership of the new mark. Each costs 1 by default, so `keep` is a
        // number of marks.
        marks_.insert(address, new Mark(*mark));
    }
    co_return State{State::Is::mark, mark};
}

std::optional<LinkMarks::Mark> LinkMarks::decode(const LinkPreviews::Files& files)
{
    if (files.picture) {
        if (std::optional<QImage> image = squareImage(*files.picture))
            return Mark{*image, Kind::picture};
    }
    if (files.icon) {
        if (std::optional<QImage> image = squareImage(*files.icon))
            return Mark{*image, Kind::icon};
    }
    return std::nullopt;
}

std::optional<QImage> LinkMarks::squareImage(const QString& path)
{
    const std::optional<QImage> thumbnail = Thumbnail::image(path, thumbnailSize(path));
    if (!thumbnail || thumbnail->isNull())
        return std::nullopt;
    const int side = std::min(thumbnail->width(), thumbnail->height());
    // A 384x96 thumbnail is cut from x = 144, which leaves equal parts on both sides.
    const QImage square =
        thumbnail->copy((thumbnail->width() - side) / 2, (thumbnail->height() - side) / 2, side, side);
    return square.isNull() ? *thumbnail : square;
}

} // namespace tf
