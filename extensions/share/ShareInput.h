#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class QMimeData;

namespace tf::share {

// One thing handed to the share sheet and the ways it can be read. Each
// load ends exactly once, on any thread, with a value or nothing.
struct ShareAttachment {
    using Done = std::function<void(std::optional<QVariant>)>;
    using Load = std::function<void(Done)>;

    // A browser page dictionary (a QVariantMap).
    std::optional<Load> page;
    // A web address (text).
    std::optional<Load> url;
    // Plain text; not read when the attachment offers an address.
    std::optional<Load> text;

    // Attachments whose value is already known.
    static ShareAttachment ofURL(const QString& url);
    static ShareAttachment ofText(const QString& text);
    static ShareAttachment ofPage(const QVariantMap& page);
    // A file, read off the window's thread: a plain-text file gives its
    // text, an address list its first web address, anything else nothing.
    static ShareAttachment ofFile(const QString& path);
};

// One shared item: an optional title and its attachments.
struct ShareInput {
    std::optional<QString> pageTitle;
    std::vector<ShareAttachment> attachments;

    // The command line: "--title" (the page's title), "--text",
    // "--page-json" (a page dictionary) and any number of web addresses and
    // files; anything else given as an argument is shared as text. Throws
    // ShareArgumentError for an option without its value or a page that is
    // not a JSON object.
    static std::vector<ShareInput> fromArguments(const QStringList& arguments);
    // A drop: its web addresses and files, or its text when it holds none.
    static ShareInput fromMimeData(const QMimeData& data);
    // What one argument or one dropped address is.
    static std::optional<ShareAttachment> ofAddress(const QString& argument);
};

// The largest file read as shared text.
inline constexpr qint64 maximumSharedFileBytes = 8 * 1024 * 1024;

} // namespace tf::share
