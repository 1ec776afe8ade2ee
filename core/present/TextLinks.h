#pragma once

#include <QString>
#include <QUrl>

#include <vector>

namespace tf {

// What in typed text becomes clickable, and the address each opens: web and
// mail addresses written with their scheme, phone numbers as "tel:", street
// addresses as a map search, flight numbers as a web search.
namespace TextLinks {

struct Found {
    qsizetype location = 0; // UTF-16 units, as text ranges count
    qsizetype length = 0;
    QUrl url;
    bool operator==(const Found&) const = default;
};

// The services the map and flight searches open.
struct Hosts {
    QString map = QStringLiteral("maps.google.com");
    QString search = QStringLiteral("www.google.com");
};

std::vector<Found> find(const QString& text, const Hosts& hosts = Hosts());

} // namespace TextLinks
} // namespace tf
