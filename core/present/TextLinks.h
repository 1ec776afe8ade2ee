#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <vector>

namespace tf {

// What in typed text becomes clickable, and the address each opens: web and
// mail addresses written with their scheme, phone numbers as "tel:", street
// addresses as a map search, flight numbers as a web search (each only when
// its host is known).
namespace TextLinks {

struct Found {
    qsizetype location = 0; // UTF-16 units, as text ranges count
    qsizetype length = 0;
    QUrl url;
    bool operator==(const Found&) const = default;
};

// The services the map and flight searches open, from the bundle
// information; a kind whose host is empty is not offered.
struct Hosts {
    QString map;
    QString search;

    // From the information table (BundleInfo::table() in the programs).
    static Hosts from(const QVariantMap& info);
};

std::vector<Found> find(const QString& text, const Hosts& hosts = Hosts());

} // namespace TextLinks
} // namespace tf
