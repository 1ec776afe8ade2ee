#pragma once

#include <QColor>
#include <QFont>
#include <QUrl>

namespace tf::kit {

// How characters look, apart from what they are: the text's attributes and
// undo never see it, and a storage writes it only where it differs.
struct TextDisplay {
    QFont font;
    QColor color;
    bool strike = false;
    bool underline = false;
    // Invalid: none.
    QColor background;
    // Empty: no link.
    QUrl link;
    // Pixels the glyphs are raised above the baseline.
    double baselineOffset = 0;

    friend bool operator==(const TextDisplay&, const TextDisplay&) = default;
};

} // namespace tf::kit
