/*
 * Chooses what a paste becomes by testing the pasteboard's picture, file addresses and text in a
 * fixed order, where the first test that holds decides.
 */
#include "core/pages/PagePaste.h"

#include "core/model/records/LinkRecord.h"
#include "core/model/values/Text.h"

namespace tf {

namespace {

// The file a text names when it is one "file://" address on one line.
std::optional<QUrl> fileFromText(const QString& trimmed)
{
    if (!trimmed.startsWith(QLatin1String("file://")) || trimmed.contains(QLatin1Char('\n'))) {
        return std::nullopt;
    }
    QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    return url;
}

} // namespace

PagePaste PagePaste::decide(bool hasImage, const std::vector<QUrl>& urls, const std::optional<QString>& text)
{
    std::vector<QUrl> fileURLs;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            fileURLs.push_back(url);
        }
    }
    std::optional<QUrl> textFile;
    if (text) {
        const QString trimmed = Text::trimmed(*text);
        textFile = fileFromText(trimmed);
        // Tested before the files: a picture copied along with its own address stays a picture
        // even when files are offered too.
        if (hasImage && (LinkRecord::isAddress(trimmed) || textFile)) {
            return picture();
        }
    } else if (hasImage) {
        return picture();
    }
    if (!fileURLs.empty()) {
        return files(std::move(fileURLs));
    }
    if (textFile) {
        return files({*textFile});
    }
    // The text is passed on untrimmed, and one of blanks counts as written text; an empty one
    // falls through to the picture or to nothing.
    if (text && !text->isEmpty()) {
        return written(*text);
    }
    return hasImage ? picture() : nothing();
}

} // namespace tf
