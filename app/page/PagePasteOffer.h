#pragma once

#include "core/pages/PagePaste.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <optional>
#include <vector>

class QMimeData;

namespace tf::app {

// What a pasteboard offers a page, copied out of it on the window's
// thread: its local files, its text and whether it holds a picture. Files
// come first, then text that is not a bare address, then the picture, then
// such an address: a picture copied with its own address pastes as the
// picture, any other text beats it.
struct PagePasteOffer {
    std::vector<QUrl> files;
    std::optional<QString> text;
    bool hasPicture = false;

    // The picture as the pasteboard holds it: PNG bytes, else TIFF bytes,
    // else Qt's own image.
    struct Picture {
        QByteArray png;
        QByteArray tiff;
        QImage image;
    };

    static PagePasteOffer of(const QMimeData& data);
    PagePaste decide() const;
    // What the paste becomes when its picture cannot be read.
    PagePaste withoutPicture() const;

    // Read only once the paste is a picture: the bytes can be large.
    static Picture picture(const QMimeData& data);
    // PNG bytes as they are, anything else made PNG; none when the picture
    // cannot be read. Slow for a large picture, safe on any thread.
    static std::optional<QByteArray> pngData(const Picture& picture);

    // "Pasted Image " and the date in the locale's words (month, day, hour
    // and minute), ".png" after it; the date's ":", path separators and
    // NULs become ".".
    static QString pictureName(const QDateTime& now, const QLocale& locale, const QTimeZone& zone);
    static QString pictureName(const QString& date);
};

} // namespace tf::app
