#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstddef>
#include <functional>
#include <ostream>

namespace tf {

// One row of the server's tree, as a live message names it: the entity
// type's wire name ("root", "list", "task", ...) and the row's id.
struct LiveKey {
    QString type;
    QString id;

    // The type, one space and the id; the order revisions are checked in.
    QString description() const { return type + QLatin1Char(' ') + id; }

    friend bool operator==(const LiveKey&, const LiveKey&) = default;
};

// The type first, then the id.
std::size_t hashOf(const LiveKey& key) noexcept;
inline size_t qHash(const LiveKey& key, size_t seed = 0) noexcept { return qHashMulti(seed, key.type, key.id); }
void PrintTo(const LiveKey& key, std::ostream* out);

} // namespace tf

template <>
struct std::hash<tf::LiveKey> {
    std::size_t operator()(const tf::LiveKey& key) const noexcept { return tf::hashOf(key); }
};
