#pragma once

#include <QString>

#include <optional>

namespace tf {

// What a picture view keeps to know whether it still has to load the
// picture it shows: the key shown, and whether its picture has arrived.
struct PictureSlot {
    std::optional<QString> key;
    bool loaded = false;

    // Shows `next`; true when the view must start loading its picture. A new
    // key starts not loaded.
    bool show(const std::optional<QString>& next);
    // True when the picture of `key` belongs to the key shown, which is then
    // loaded; a late picture of an earlier key changes nothing.
    bool didLoad(const QString& loadedKey);

    bool operator==(const PictureSlot&) const = default;
};

} // namespace tf
