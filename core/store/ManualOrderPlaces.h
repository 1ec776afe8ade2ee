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
    // those read, the order's first mentions are put in a table, each
    // question then a lookup of its to-dos: many short sections by hand
    // would otherwise each walk most of a long order again. Filling it costs
    // about as much as a dozen walks of the names read.
    static constexpr std::size_t walksBeforeTable = 12;

    // The first `rows` of `open` (to-dos of one list, each once) in the
    // order by hand: those it names by their first mention, then the newest
    // of the rest. None where that takes more than namesReadUpTo names.
    std::optional<std::vector<TaskRecord>> first(std::vector<TaskRecord> open, std::size_t rows);

private:
    struct Name {
        QStringView text;
        std::size_t hash;
    };

    // The next name of the order from `at` on, read off the row when not
    // yet read; none past the last.
    const Name* nameAt(std::size_t at);
    // The places of `open` where the order first names them: off the walk
    // of the order until `rows` are placed, or off the table.
    std::optional<std::vector<std::ptrdiff_t>> walkedPlaces(const std::vector<TaskRecord>& open, std::size_t rows);
    std::vector<std::ptrdiff_t> tabledPlaces(const std::vector<TaskRecord>& open) const;
    // The table's slot holding the name's first mention, or the empty one
    // where it would go.
    std::size_t slotOf(QStringView text, std::size_t hash) const;
    // Reads the whole order and fills the table; none where it names more
    // than namesReadUpTo, the walks then going on.
    void fillTable();

    ManualOrderNames names_;
    std::vector<Name> read_;
    bool whole_ = false;
    std::size_t walked_ = 0;
    bool tableTried_ = false;
    // The first mention of each name, by open addressing on its hash.
    std::vector<std::int32_t> table_;
};

} // namespace tf
