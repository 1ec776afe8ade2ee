// The commit of a tick, as the window's thread pays it: 100 ticks on a
// large account (testing/store/LargeAccount.h), each timed alone, the
// slowest and the median printed. Beside them the same 100 commits each
// followed by the log's sync on the same thread (what a commit that waits
// for the disk costs). Run once as the machine is and once loaded more: half
// its cores kept busy and a writer on the same disk that syncs what it
// writes. Beside the wall times, the slowest commit's CPU time on its
// thread: what the wall time holds beyond it is waiting (for the disk, or
// for a core).

#include "core/store/Store.h"
#include "platform/process/SmallBlocks.h"
#include "testing/store/LargeAccount.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using namespace tf;
namespace LargeAccount = tf::testing::LargeAccount;
using Millis = std::chrono::duration<double, std::milli>;

constexpr int ticks = 100;

// The cores this process may run on: the machine's count ignores an
// affinity such as taskset's.
unsigned usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

// Other work on the machine while it lasts: a busy thread for every other
// core it may use, and one that writes a megabyte at a time to the store's
// disk and syncs it.
class Load {
public:
    explicit Load(const QString& folder) : path_(QFile::encodeName(folder + QStringLiteral("/load.bin")))
    {
        const unsigned cores = std::max(1u, usableCores() / 2);
        for (unsigned i = 0; i < cores; ++i)
            threads_.emplace_back([this] {
                volatile unsigned spin = 0;
                while (!stop_)
                    spin = spin + 1;
            });
        threads_.emplace_back([this] { writeToDisk(); });
    }
    ~Load()
    {
        stop_ = true;
        for (std::thread& t : threads_)
            t.join();
        ::unlink(path_.constData());
    }

private:
    void writeToDisk()
    {
        const int fd = ::open(path_.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::vector<char> block(1 << 20, 'x');
        for (int i = 0; !stop_; ++i) {
            if (::pwrite(fd, block.data(), block.size(), off_t(i % 64) * off_t(block.size())) < 0)
                break;
            ::fdatasync(fd);
        }
        ::close(fd);
    }

    QByteArray path_;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

struct Figures {
    Millis slowest;
    Millis median;
    Millis slowestCpu;
};

Millis threadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// Ticks (or unticks) 100 to-dos one commit at a time; with `waitForDisk`
// each commit is followed by the log's sync before the next.
Figures tickAll(Store& store, bool done, bool waitForDisk)
{
    std::vector<Millis> times;
    Millis slowestCpu{};
    for (int i = 0; i < ticks; ++i) {
        const QString id = QStringLiteral("t-%1").arg(LargeAccount::inboxSize + i * 37, 6, 10, QLatin1Char('0'));
        const auto start = std::chrono::steady_clock::now();
        const Millis cpu = threadCpu();
        store.write([&](sql::Handle& h) {
            Store::queueUpdate(id, [&](TaskRecord& task) {
                task.completed = done;
                task.completedAt = done ? std::optional(QStringLiteral("2024-03-15T09:00:00.000Z")) : std::nullopt;
            }, Limits{}, LargeAccount::me, h);
        });
        if (waitForDisk)
            store.waitForFlush();
        times.push_back(std::chrono::steady_clock::now() - start);
        slowestCpu = std::max(slowestCpu, threadCpu() - cpu);
    }
    std::sort(times.begin(), times.end());
    return {times.back(), times[times.size() / 2], slowestCpu};
}

void print(const char* machine, Store& store)
{
    // Each side first in turn, so that neither always meets the other's
    // sync still running.
    const Figures ours = tickAll(store, true, false);
    const Figures synced = tickAll(store, false, true);
    const Figures synced2 = tickAll(store, true, true);
    const Figures ours2 = tickAll(store, false, false);
    const Millis slowest = std::max(ours.slowest, ours2.slowest);
    const Millis slowestSynced = std::max(synced.slowest, synced2.slowest);
    std::printf("  %-7s  slowest %8.3f ms (CPU %6.3f ms), median %7.3f ms  | waiting for the disk: slowest %8.3f ms,"
                " median %7.3f ms  = %5.2fx\n",
        machine, slowest.count(), std::max(ours.slowestCpu, ours2.slowestCpu).count(),
        std::max(ours.median, ours2.median).count(), slowestSynced.count(), std::max(synced.median, synced2.median).count(),
        slowest / slowestSynced);
}

} // namespace

int main()
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    QTemporaryDir dir;
    Store store(dir.filePath(QStringLiteral("store.sqlite")));
    LargeAccount::fill(store);
    store.waitForFlush();
    std::printf("commits of %d ticks, each timed alone (the slowest should stay within 16 ms):\n", ticks);
    // The first ticks after the fill prepare their statements and read
    // their pages from the file: a session's first edit, not its rhythm.
    print("first", store);
    print("as is", store);
    {
        const Load load(dir.path());
        print("loaded", store);
    }
    return 0;
}
