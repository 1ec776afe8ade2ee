#include "core/present/Thumbnail.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace tf::Thumbnail {

namespace {

QSize fitted(const QSize& size, int maxPixelSize)
{
    const int longer = std::max(size.width(), size.height());
    if (longer <= maxPixelSize)
        return size;
    const double scale = static_cast<double>(maxPixelSize) / longer;
    return QSize(std::max(1, static_cast<int>(std::lround(size.width() * scale))),
        std::max(1, static_cast<int>(std::lround(size.height() * scale))));
}

} // namespace

std::optional<QImage> image(const QString& path, int maxPixelSize)
{
    if (maxPixelSize <= 0)
        return std::nullopt;
    // The reader keeps Qt's allocation limit: pictures come from other people.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return std::nullopt;
    // Decoding at the smaller size keeps no full-size image in memory where
    // the format allows it; the longer side is the same before and after turning.
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(fitted(size, maxPixelSize));
    QImage decoded = reader.read();
    if (decoded.isNull())
        return std::nullopt;
    const QSize target = fitted(decoded.size(), maxPixelSize);
    if (target != decoded.size())
        decoded = decoded.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return decoded;
}

} // namespace tf::Thumbnail
