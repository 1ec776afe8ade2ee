#pragma once

#include "core/themes/ColorSystem.h"

#include <cstddef>

namespace tf {

// One palette of a theme, for light or dark mode: a dark flag and the
// entries the theme gives. Values are upper-cased when the set is made, so
// sets compare and hash by value whatever the case or order they were
// written in; they key the colours cache.
class ColorSet {
public:
    struct Colors;

    ColorSet(bool dark, const ColorSystem::Palette& values);

    bool dark() const { return dark_; }
    const ColorSystem::Palette& values() const { return values_; }

    // The same set with the derivable basic entries filled in.
    ColorSet completed() const;
    // The completed entries plus every accent, given or fallen back.
    ColorSystem::Palette resolved() const;
    // Each accent the palette leaves out, to the entry its value comes from.
    QMap<QString, QString> fallbacks() const;
    // The drawing tokens, from the shared colours cache.
    Colors colors() const;

    bool operator==(const ColorSet&) const = default;
    std::size_t hash() const;

private:
    bool dark_;
    ColorSystem::Palette values_;
};

struct ColorSetHash {
    std::size_t operator()(const ColorSet& set) const { return set.hash(); }
};

} // namespace tf
