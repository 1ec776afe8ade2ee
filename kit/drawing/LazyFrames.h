#pragma once

#include <QImage>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace tf::kit {

// The pictures of a set of frames, each drawn the first time it is asked
// for: a play then draws one in each frame's own tick, instead of all of
// them at its start, where they held the window's thread with the rest of
// what starts the motion. Copies share what was drawn, so a set kept for
// later plays is drawn once. Main thread only.
class LazyFrames {
public:
    using Draw = std::function<QImage(std::size_t)>;

    LazyFrames() = default;
    LazyFrames(std::size_t count, Draw draw);
    // Frames drawn already.
    explicit LazyFrames(std::vector<QImage> drawn);

    std::size_t size() const { return shared_ ? shared_->images.size() : 0; }
    bool empty() const { return size() == 0; }
    // Frame `i`, below size(), drawn now if it was not yet; front and back
    // of a set that is not empty.
    const QImage& at(std::size_t i) const;
    const QImage& front() const { return at(0); }
    const QImage& back() const { return at(size() - 1); }

private:
    struct Shared {
        std::vector<QImage> images;
        std::vector<bool> drawn;
        Draw draw;
    };
    std::shared_ptr<Shared> shared_;
};

} // namespace tf::kit
