#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace tf {

// What a paste into a page becomes: attached files, written text, the
// pasteboard's picture, or nothing.
struct PagePaste {
    enum class Case { files, text, picture, nothing };

    Case kind = Case::nothing;
    std::vector<QUrl> urls; // for files
    QString text;           // for text

    static PagePaste files(std::vector<QUrl> urls) { return {Case::files, std::move(urls), {}}; }
    static PagePaste written(QString text) { return {Case::text, {}, std::move(text)}; }
    static PagePaste picture() { return {Case::picture, {}, {}}; }
    static PagePaste nothing() { return {Case::nothing, {}, {}}; }

    // A picture wins only over a missing text or a bare address; otherwise
    // files win over text, and text over a picture.
    static PagePaste decide(bool hasImage, const std::vector<QUrl>& urls, const std::optional<QString>& text);

    bool operator==(const PagePaste&) const = default;
};

} // namespace tf
