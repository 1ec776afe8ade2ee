/*
 * Reads what a paste can use from mime data and leaves the choice between files, text and picture
 * to PagePaste. A first pass, of, only notes that a picture is there; picture then copies its
 * bytes out, and pngData turns that copy into PNG without touching the mime data again.
 */
#include "app/page/PagePasteOffer.h"

#include "core/present/DatePattern.h"

#include <QBuffer>
#include <QImageWriter>
#include <QMimeData>

namespace tf::app {

namespace {

const QString pngType = QStringLiteral("image/png");
const QString tiffType = QStringLiteral("image/tiff");

std::optional<QByteArray> encoded(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

} // namespace

// The pair "\r\n" is replaced before a lone "\r"; the other way round, one line end would become
// two feeds.
PagePasteOffer PagePasteOffer::of(const QMimeData& data)
{
    PagePasteOffer offer;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            offer.files.push_back(url);
    // Line ends as the text views keep them.
    if (data.hasText())
        offer.text = data.text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    offer.hasPicture = data.hasFormat(pngType) || data.hasFormat(tiffType) || data.hasImage();
    return offer;
}

PagePaste PagePasteOffer::decide() const
{
    // Local files switch the picture off here, so a file copied along with its image pastes as a
    // file.
    return PagePaste::decide(hasPicture && files.empty(), files, text);
}

PagePaste PagePasteOffer::withoutPicture() const
{
    return PagePaste::decide(false, files, text);
}

PagePasteOffer::Picture PagePasteOffer::picture(const QMimeData& data)
{
    Picture picture;
    picture.png = data.data(pngType);
    // Each form is asked for only when the better one came back empty, so at most one of the three
    // is filled.
    if (picture.png.isEmpty())
        picture.tiff = data.data(tiffType);
    if (picture.png.isEmpty() && picture.tiff.isEmpty() && data.hasImage())
        picture.image = qvariant_cast<QImage>(data.imageData());
    return picture;
}

std::optional<QByteArray> PagePasteOffer::pngData(const Picture& picture)
{
    if (!picture.png.isEmpty())
        return picture.png;
    // Bytes that do not decode give a null image, which encoded turns into no result.
    if (!picture.tiff.isEmpty())
        return encoded(QImage::fromData(picture.tiff, "TIFF"));
    return encoded(picture.image);
}

QString PagePasteOffer::pictureName(const QDateTime& now, const QLocale& locale, const QTimeZone& zone)
{
    return pictureName(DatePattern::localized(u"MMMdjmm", locale, now, zone));
}

QString PagePasteOffer::pictureName(const QString& date)
{
    QString safe = date;
    // A date such as "5 Mar 9:41" gives "Pasted Image 5 Mar 9.41.png", a single file name without
    // separators.
    for (const QChar c : {QChar(u':'), QChar(u'/'), QChar(u'\\'), QChar(u'\0')})
        safe.replace(c, QLatin1Char('.'));
    return QStringLiteral("Pasted Image ") + safe + QStringLiteral(".png");
}

} // namespace tf::app
