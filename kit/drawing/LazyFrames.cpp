/*
 * Keeps the pictures, the marks of which are drawn, and the drawing function in one shared block,
 * which at() fills in frame by frame.
 */
#include "kit/drawing/LazyFrames.h"

namespace tf::kit {

LazyFrames::LazyFrames(std::size_t count, Draw draw)
    : shared_(std::make_shared<Shared>(Shared{std::vector<QImage>(count), std::vector<bool>(count, false), std::move(draw)}))
{
}

LazyFrames::LazyFrames(std::vector<QImage> drawn)
    : shared_(std::make_shared<Shared>())
{
    // Sized before the move below, which takes the pictures out of `drawn`.
    shared_->drawn.assign(drawn.size(), true);
    shared_->images = std::move(drawn);
}

const QImage& LazyFrames::at(std::size_t i) const
{
    Shared& shared = *shared_;
    if (!shared.drawn[i]) {
        shared.images[i] = shared.draw(i);
        // Marked only after the drawing returns, so one that throws is tried again, while a null
        // picture counts as drawn.
        shared.drawn[i] = true;
    }
    return shared.images[i];
}

} // namespace tf::kit
