/*
 * Tracks which picture a view shows and whether it has arrived.
 */
#include "core/media/PictureSlot.h"

namespace tf {

bool PictureSlot::show(const std::optional<QString>& next)
{
    if (!next && !key)
        return false;
    // Asking again before arrival still answers true, so loading can be restarted.
    if (next && key && *next == *key)
        return !loaded;
    key = next;
    loaded = false;
    return key.has_value();
}

bool PictureSlot::didLoad(const QString& loadedKey)
{
    if (!key || *key != loadedKey)
        return false;
    loaded = true;
    return true;
}

} // namespace tf
