#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

namespace tf::kit {

// A theme icon's files, and the SVG one drawn on the painting thread. Qt's
// SVG icons are drawn whole into their picture, and Qt 6.4's raster engine
// hands a translucent antialiased fill of 96 spans or more (the edges of a
// star at 32 pixels have that many) to its global thread pool, for which the
// painting thread waits. Drawn again for each band of a few rows with the
// painter clipped to the band, each pixel has the coverage it has drawn
// whole: the same picture. Pictures (PNG files) Qt draws itself: it copies
// them, and shrinks them on its pool only from 363 pixels a side, which it
// takes only when the theme has no nearer size.
class ThemeSymbolFile {
public:
    // The files Qt's theme lookup finds for the icon `name`: in the current
    // theme or the first it inherits from that has the name.
    static ThemeSymbolFile of(const QString& name);

    // The SVG file Qt's lookup draws for `side` device-independent pixels
    // on a screen of whole `scale`; empty where it takes a picture, or
    // where its choice between equally good files hangs on the order in
    // which it reads the theme's folders.
    QString drawnAt(int side, int scale) const;

    // The file at `pixels` as Qt's SVG icons draw it (its own size scaled
    // to fit, onto transparent pixels); a null image when it does not load.
    static QImage drawn(const QString& file, QSize pixels);

private:
    // A theme folder's sizes as its index gives them.
    struct Folder {
        enum class Type { Fixed, Scalable, Threshold };
        Type type = Type::Threshold;
        int size = 0;
        int scale = 1;
        int minSize = 0;
        int maxSize = 0;
        int threshold = 2;
    };
    struct Entry {
        // Empty for a picture.
        QString svg;
        Folder folder;
    };

    static bool matches(const Folder& folder, int side, int scale);
    static int distance(const Folder& folder, int side, int scale);
    QString only(const std::vector<const Entry*>& best) const;

    std::vector<Entry> entries_;
};

} // namespace tf::kit
