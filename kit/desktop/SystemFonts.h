#pragma once

#include <QFont>
#include <QStringList>

#include <optional>

namespace tf::kit {

// The desktop's fonts by design, at a size in pixels. The plain design is
// the desktop's general font; serif is the face fontconfig ranks first for
// the serif style; mono is the desktop's fixed font when its face keeps one
// pitch, else the first installed Latin face that does. Fontconfig has no
// rounded alias, so rounded takes an installed family with "Rounded" in its
// name, else the plain font.
class SystemFonts {
public:
    static QFont plain(int pixelSize, QFont::Weight weight);
    static QFont rounded(int pixelSize, QFont::Weight weight);
    static QFont serif(int pixelSize, QFont::Weight weight);
    static QFont mono(int pixelSize, QFont::Weight weight);
    // Colour emoji (Noto Color Emoji), whatever design the text around
    // them takes; the plain font's fallback where it is missing.
    static QFont emoji(int pixelSize);

    // The family taken for rounded among these, in their order.
    static std::optional<QString> roundedFamily(const QStringList& families);
};

} // namespace tf::kit
