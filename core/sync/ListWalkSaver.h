#pragma once

#include "core/sync/ListWalk.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace tf {

class Store;
namespace sql {
class Handle;
}

// Saves walked lists in writes of a few hundred rows at most: a large
// list over several writes, small lists together in one, the event loop
// taking a turn between two writes so that the window never waits long.
// A list's own row goes into the write that holds its last children, so a
// list counts as walked only once all of it is in: after a failure (or a
// crash) between writes its stored revision is the old one, and the next
// walk comes back to it and fetches only what is still missing.
//
// Used from one thread (the engine's); the coroutines interleave only at
// their awaits. After the first failed write nothing more is saved.
class ListWalkSaver {
public:
    // A write ends at whichever comes first: `rows` rows, or `budget` spent
    // on them. The budget is a small part of a frame: the replies of the
    // walks still running are handled in the same turns as the writes, and
    // a turn with a write and a burst of them took 10-11 ms at 3 ms.
    struct Limits {
        std::size_t rows = 250;
        std::chrono::microseconds budget{2000};
    };

    // Inside each write, after its children, with the lists whose last
    // children it holds (maybe none): what ends them (duplicate pages,
    // memberships, the list rows).
    using FinishList = std::function<void(const std::vector<const ListWalk*>&, sql::Handle&)>;
    // After a write, with the number of lists that it finished.
    using ListsSaved = std::function<void(int)>;

    ListWalkSaver(std::shared_ptr<Store> store, FinishList finish, ListsSaved saved, Limits limits);

    void add(ListWalk walked);
    // Writes while a full write's worth of rows is waiting. Returns at once
    // when another caller is already writing: that one takes these rows too.
    // Throws the failure of a write (once; later calls do nothing).
    QCoro::Task<void> saveFull();
    // Writes everything still waiting.
    QCoro::Task<void> saveAll();

private:
    struct Waiting {
        ListWalk walked;
        bool pruned = false;
        int kind = 0;
        std::size_t next = 0;
    };

    void writeOne();
    QCoro::Task<void> drain(std::size_t atLeast);

    std::shared_ptr<Store> store_;
    FinishList finish_;
    ListsSaved saved_;
    Limits limits_;
    std::deque<Waiting> waiting_;
    std::size_t waitingRows_ = 0;
    bool writing_ = false;
    bool failed_ = false;
};

} // namespace tf
