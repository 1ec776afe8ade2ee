#pragma once

#include <QStringList>

#include <cstdint>

namespace tf {

// The local children of one kind of a list that the server's listing lacks
// and that wait for no change of the user's, read beside the window's
// thread together with the write counts of their table and of the queue.
// While neither count has moved since, a drop finds exactly these ids.
struct UnlistedChildren {
    QStringList ids;
    std::uint64_t rows = 0;
    std::uint64_t queue = 0;
};

} // namespace tf
