#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/store/ManualOrderNames.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tf::sql {
class Handle;
}

namespace tf {

// Where a manual order first names to-dos, its names read off its row once
// for all the questions, only as far as they need. A long order is walked
// again for each question, through the names' hashes kept from the first
// read: what costs is hashing a name, and a table of every name would miss
// the cache at each one.
class ManualOrderPlaces {
public:
    ManualOrderPlaces(QString preferenceID, sql::Handle& h);

    // Past this many names read without the rows placed, the reads would
    // outlast a frame (some 25 ns a name, read and hashed).
    static constexpr std::size_t namesReadUpTo = 150000;
    // Once the names walked, all questions together, are this many times
    // those read, the order's names are sorted by their hashes, each
    // question then a lookup of its to-dos: many short sections by hand
    // would otherwise each walk most of a long order again. Sorting them
    // costs about as much as that many walks of the names read.
    static constexpr std::size_t walksBeforeSort = 6;

    // The first `rows` of `open` (to-dos of one list, each once) in the
    // order by hand: those it names by their first mention, then the newest
    // of the rest. None where that takes more than namesReadUpTo names.
    std::optional<std::vector<TaskRecord>> first(std::vector<TaskRecord> open, std::size_t rows);

private:
    // Whether the order holds a name at `at`, read off the row when not yet
    // read.
    bool readTo(std::size_t at);
    // The places of `open` where the order first names them: off the walk
    // of the order until `rows` are placed, or off the sorted names.
    std::optional<std::vector<std::ptrdiff_t>> walkedPlaces(const std::vector<TaskRecord>& open, std::size_t rows);
    std::vector<std::ptrdiff_t> sortedPlaces(const std::vector<TaskRecord>& open) const;
    // Where the order first names `text`; -1 where it does not.
    std::ptrdiff_t firstMention(QStringView text, std::size_t hash) const;
    // Reads the whole order and sorts its names; none where it names more
    // than namesReadUpTo, the walks then going on.
    void sortNames();

    ManualOrderNames names_;
    // The names read and their hashes, apart: a walk reads the hashes
    // alone, a name only where its hash is one asked about.
    std::vector<QStringView> texts_;
    std::vector<std::size_t> hashes_;
    bool whole_ = false;
    std::size_t walked_ = 0;
    bool sortTried_ = false;
    // Each name's place by a part of its hash, places of one part in the
    // order's own: the first of a name is its first mention.
    struct Keyed {
        std::uint32_t hash;
        std::int32_t at;
    };
    std::vector<Keyed> sorted_;
};

} // namespace tf
