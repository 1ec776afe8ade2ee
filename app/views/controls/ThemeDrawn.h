#pragma once

#include <QString>

#include <optional>

namespace tf::app {

// A view coloured by its owner that remembers the look it was coloured with
// (a Palette::drawnKey): the owner recolours or rebuilds it only when that
// key differs from the palette's key now.
class ThemeDrawn {
public:
    virtual ~ThemeDrawn() = default;
    virtual std::optional<QString> drawnTheme() const = 0;
};

} // namespace tf::app
