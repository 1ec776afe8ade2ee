#pragma once

// Test code only: the disk under every database the process opens while
// this lives, made full or read-only on demand. It is SQLite's default file
// layer for that time, forwarding everything to the one before it; a write
// while the disk is failing answers as the disk would (SQLITE_FULL or
// SQLITE_READONLY), so the store, the engine and the windows see the
// failure exactly as on a real machine. Make it before the store opens.

#include <sqlite3.h>

#include <atomic>

namespace tf::testing {

class FailingDisk {
public:
    enum class State { working, full, readOnly };

    FailingDisk()
    {
        below_ = sqlite3_vfs_find(nullptr);
        vfs_ = *below_;
        vfs_.zName = "tf-failing-disk";
        vfs_.szOsFile = int(sizeof(File)) + below_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FailingDisk::open;
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FailingDisk()
    {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(below_, 1);
    }
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    void turn(State state) { state_ = state; }

private:
    struct File {
        sqlite3_file base;
        FailingDisk* disk;
        sqlite3_file* real;
    };

    static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }
    static const sqlite3_io_methods* below(sqlite3_file* file) { return real(file)->pMethods; }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        auto* disk = static_cast<FailingDisk*>(vfs->pAppData);
        auto* wrapped = reinterpret_cast<File*>(file);
        wrapped->disk = disk;
        wrapped->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
        const int rc = disk->below_->xOpen(disk->below_, name, wrapped->real, flags, outFlags);
        wrapped->base.pMethods = wrapped->real->pMethods ? &methods() : nullptr;
        return rc;
    }

    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
    {
        switch (reinterpret_cast<File*>(file)->disk->state_.load()) {
        case State::full: return SQLITE_FULL;
        case State::readOnly: return SQLITE_READONLY;
        case State::working: break;
        }
        return below(file)->xWrite(real(file), data, amount, offset);
    }

    static const sqlite3_io_methods& methods()
    {
        static const sqlite3_io_methods table = {
            3,
            [](sqlite3_file* f) {
                const int rc = below(f)->xClose(real(f));
                f->pMethods = nullptr;
                return rc;
            },
            [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
                return below(f)->xRead(real(f), data, amount, offset);
            },
            &FailingDisk::write,
            [](sqlite3_file* f, sqlite3_int64 size) { return below(f)->xTruncate(real(f), size); },
            [](sqlite3_file* f, int flags) { return below(f)->xSync(real(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* size) { return below(f)->xFileSize(real(f), size); },
            [](sqlite3_file* f, int lock) { return below(f)->xLock(real(f), lock); },
            [](sqlite3_file* f, int lock) { return below(f)->xUnlock(real(f), lock); },
            [](sqlite3_file* f, int* out) { return below(f)->xCheckReservedLock(real(f), out); },
            [](sqlite3_file* f, int op, void* arg) { return below(f)->xFileControl(real(f), op, arg); },
            [](sqlite3_file* f) { return below(f)->xSectorSize(real(f)); },
            [](sqlite3_file* f) { return below(f)->xDeviceCharacteristics(real(f)); },
            [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return below(f)->xShmMap(real(f), page, size, extend, out);
            },
            [](sqlite3_file* f, int offset, int n, int flags) { return below(f)->xShmLock(real(f), offset, n, flags); },
            [](sqlite3_file* f) { below(f)->xShmBarrier(real(f)); },
            [](sqlite3_file* f, int remove) { return below(f)->xShmUnmap(real(f), remove); },
            [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
                return below(f)->xFetch(real(f), offset, amount, out);
            },
            [](sqlite3_file* f, sqlite3_int64 offset, void* page) { return below(f)->xUnfetch(real(f), offset, page); },
        };
        return table;
    }

    sqlite3_vfs* below_ = nullptr;
    sqlite3_vfs vfs_{};
    std::atomic<State> state_{State::working};
};

} // namespace tf::testing
