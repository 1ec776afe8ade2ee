#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace tf::kit {

// A theme icon kept as one SVG file, drawn on the painting thread. Qt's SVG
// icons are drawn whole into their picture, and Qt 6.4's raster engine hands
// a translucent antialiased fill of 96 spans or more (the edges of a star at
// 32 pixels have that many) to its global thread pool, for which the
// painting thread waits. Drawn again for each band of a few rows with the
// painter clipped to the band, each pixel has the coverage it has drawn
// whole: the same picture.
class ThemeSymbolFile {
public:
    // The SVG file Qt's theme lookup takes for the icon `name`: in the
    // current theme or the first it inherits from that has the name. Empty
    // where that theme holds the name as a picture or in more than one
    // file, which Qt chooses between by size.
    static QString of(const QString& name);

    // The file at `pixels` as Qt's SVG icons draw it (its own size scaled
    // to fit, onto transparent pixels); a null image when it does not load.
    static QImage drawn(const QString& file, QSize pixels);
};

} // namespace tf::kit
