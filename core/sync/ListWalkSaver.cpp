#include "core/sync/ListWalkSaver.h"

#include "core/store/Store.h"
#include "platform/async/NextTurn.h"

#include <QElapsedTimer>

#include <algorithm>
#include <exception>

namespace tf {

namespace {

constexpr int kindCount = 8;
// How many rows are saved between two looks at the time spent: the store
// saves sixteen in one statement, a few hundredths of a millisecond each
// with their search entries and indexes, so a step stays well inside the
// budget; fewer would go back to a statement per row.
constexpr std::size_t rowsPerStep = 16;

// The child kind at `index`, in the order the kinds are written.
template <class F>
void withKind(ListChildren& children, int index, F&& f)
{
    switch (index) {
    case 0: f(children.tasks); break;
    case 1: f(children.notes); break;
    case 2: f(children.comments); break;
    case 3: f(children.files); break;
    case 4: f(children.subtasks); break;
    case 5: f(children.itemLinks); break;
    case 6: f(children.links); break;
    default: f(children.pages); break;
    }
}

// Every fetched child, and one more for the list's own row and memberships.
std::size_t rowsOf(ListChildren& children)
{
    std::size_t rows = 1;
    for (int k = 0; k < kindCount; ++k)
        withKind(children, k, [&](const auto& kind) { rows += kind.fetched.size(); });
    return rows;
}

// Frees saved records in the step that saved them, inside its budget:
// thousands freed at once when the list leaves the queue took a long turn
// of their own.
template <class R>
void release(std::vector<R>& fetched, std::size_t first, std::size_t count)
{
    std::fill_n(fetched.begin() + static_cast<std::ptrdiff_t>(first), count, R{});
}

} // namespace

ListWalkSaver::ListWalkSaver(std::shared_ptr<Store> store, FinishList finish, ListsSaved saved, Limits limits)
    : store_(std::move(store)), finish_(std::move(finish)), saved_(std::move(saved)), limits_(limits)
{
}

void ListWalkSaver::add(ListWalk walked)
{
    if (failed_)
        return;
    waitingRows_ += rowsOf(walked.children);
    waiting_.push_back(Waiting{std::move(walked)});
}

QCoro::Task<void> ListWalkSaver::saveFull()
{
    if (writing_)
        co_return;
    QCoro::Task<void> drained = drain(limits_.rows);
    co_await std::move(drained);
}

QCoro::Task<void> ListWalkSaver::saveAll()
{
    // A caller still writing ends first; what it leaves is written here.
    while (writing_)
        co_await nextTurn();
    QCoro::Task<void> drained = drain(1);
    co_await std::move(drained);
}

QCoro::Task<void> ListWalkSaver::drain(std::size_t atLeast)
{
    writing_ = true;
    try {
        while (!failed_ && !waiting_.empty() && waitingRows_ >= atLeast) {
            writeOne();
            co_await nextTurn();
        }
    } catch (...) {
        // What was committed stays; the rest is dropped with the walk.
        failed_ = true;
        waiting_.clear();
        waitingRows_ = 0;
        writing_ = false;
        throw;
    }
    writing_ = false;
}

void ListWalkSaver::writeOne()
{
    std::size_t done = 0;
    std::size_t rows = 0;
    store_->writeFromServer([&](sql::Handle& h) {
        std::vector<const ListWalk*> finished;
        std::size_t room = limits_.rows;
        QElapsedTimer spent;
        spent.start();
        for (Waiting& w : waiting_) {
            ListChildren& children = w.walked.children;
            if (!w.pruned) {
                for (int k = 0; k < kindCount; ++k)
                    withKind(children, k, [&](auto& kind) {
                        Store::dropUnlistedChildren(kind, w.walked.list.id, h);
                        // Only the drop reads the listing: freed here, inside the budget.
                        kind.serverRevisions = {};
                        kind.unlisted.reset();
                    });
                w.pruned = true;
            }
            while (w.kind < kindCount && room > 0) {
                withKind(children, w.kind, [&](auto& kind) {
                    const std::size_t n = std::min({room, kind.fetched.size() - w.next, rowsPerStep});
                    Store::saveFetchedChildren(kind.fetched, w.next, n, h);
                    release(kind.fetched, w.next, n);
                    w.next += n;
                    room -= n;
                    rows += n;
                    if (w.next == kind.fetched.size()) {
                        ++w.kind;
                        w.next = 0;
                    }
                });
                if (std::chrono::nanoseconds(spent.nsecsElapsed()) >= limits_.budget)
                    room = 0;
            }
            if (w.kind < kindCount)
                break;
            finished.push_back(&w.walked);
            ++rows;
            if (room > 0)
                --room;
            if (room == 0)
                break;
        }
        finish_(finished, h);
        done = finished.size();
    });
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(done));
    waitingRows_ -= std::min(waitingRows_, rows);
    if (done > 0)
        saved_(static_cast<int>(done));
}

} // namespace tf
