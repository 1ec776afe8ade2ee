#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace tf {

// What a web page says of itself: title, picture, description and site
// icon, each absent when the page does not say. Read from the raw HTML with
// a few fixed patterns; no document tree is built.
struct LinkPreview {
    std::optional<QString> title;
    // Absolute http or https addresses.
    std::optional<QUrl> image;
    std::optional<QString> description;
    std::optional<QUrl> icon;

    // One meta tag as (lower-cased name, decoded content), in document order.
    struct MetaEntry {
        QString name;
        QString content;
        bool operator==(const MetaEntry&) const = default;
    };

    bool isEmpty() const { return !title && !image && !description && !icon; }
    bool operator==(const LinkPreview&) const = default;

    // Never fails: what it cannot find is absent. `url` is the address the
    // page was finally served from, against which references resolve.
    static LinkPreview parse(const QString& html, const QUrl& url);

    static std::vector<MetaEntry> metaEntries(const QString& html);
    // The first entry of that name decides: a blank content gives absent.
    static std::optional<QString> metaValue(const QString& name, const std::vector<MetaEntry>& entries);
    // Spaces and tabs trimmed, then resolved and made absolute; absent when
    // the reference does not parse.
    static std::optional<QUrl> resolve(const QString& reference, const QUrl& against);
    // The first touch icon, else the first plain icon; SVG icons are skipped.
    static std::optional<QUrl> siteIcon(const QString& html, const QUrl& url);
    // The six references, "&amp;" last so that it is decoded only once.
    static QString decodeEntities(QString text);

    // An object with only the present keys of "title", "image",
    // "description" and "icon".
    JSONValue::Object json() const;
    // Extra keys are ignored; a value of the wrong type does not decode.
    static std::optional<LinkPreview> fromJSON(const JSONValue& value);
};

} // namespace tf
