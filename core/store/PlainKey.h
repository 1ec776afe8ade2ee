#pragma once

#include "core/store/SortedRun.h"

#include <QString>

#include <cstdint>

namespace tf {

// A text in plain order (Text::comparePlain), composed once: a sort compares
// each item many times, and composing or scanning both texts at every
// comparison costs more than the comparison itself.
class PlainKey {
public:
    PlainKey() = default;
    explicit PlainKey(const QString& text);

    // Negative, zero or positive, as Text::comparePlain of the two texts.
    int compare(const PlainKey& other) const;

private:
    QString composed_;
    // The first eight units, four to a word, the first highest: below the
    // surrogates most comparisons end on these two words.
    std::uint64_t head_[2] = {0, 0};
    // Below the surrogates, UTF-16 order is code point order.
    bool belowSurrogates_ = true;
};

} // namespace tf
