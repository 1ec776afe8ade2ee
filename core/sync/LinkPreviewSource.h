#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tf {

// What the engine needs of the link preview store: a web page's preview,
// cached or fetched, for describing a link from its page.
class LinkPreviewSource {
public:
    // The facts of a page that a link takes on; each may be absent.
    struct Preview {
        std::optional<QString> title;
        std::optional<QString> description;
        // The picture's absolute address.
        std::optional<QString> image;

        bool isEmpty() const { return !title && !description && !image; }
    };

    virtual ~LinkPreviewSource() = default;
    // Never fails: a page that cannot be loaded gives the empty preview.
    // `fresh` asks for a new load even when a cached preview exists.
    virtual QCoro::Task<Preview> preview(QString url, bool fresh, QDateTime now) = 0;
};

} // namespace tf
