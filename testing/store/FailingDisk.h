#pragma once

// Test code only: the disk under every database the process opens while
// this lives, made full or read-only on demand. It is SQLite's default file
// layer for that time, forwarding everything to the one before it; a write
// while the disk is failing answers as the disk would (SQLITE_FULL or
// SQLITE_READONLY), so the store, the engine and the windows see the
// failure exactly as on a real machine. Syncs fail apart, as a disk that
// takes writes into its cache and then cannot keep them would, or are held
// until let go. Make it before the store opens.

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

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
        vfs_.xOpen = &FailingDisk::openFile;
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

    // A sync that fails answers as the file layer does for a full disk (the
    // system's ENOSPC, told as SQLITE_FULL) or a failing one.
    enum class Syncs { working, full, failing, held };
    void turnSyncs(Syncs syncs) { syncs_ = syncs; }
    // How many syncs reached a file of the disk, failed ones included.
    int syncCount() const { return syncCount_; }

private:
    struct File {
        sqlite3_file base;
        FailingDisk* disk;
        sqlite3_file* real;
    };

    static sqlite3_file* realFile(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }
    static const sqlite3_io_methods* fileBelow(sqlite3_file* file) { return realFile(file)->pMethods; }

    static int openFile(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        auto* disk = static_cast<FailingDisk*>(vfs->pAppData);
        auto* wrapped = reinterpret_cast<File*>(file);
        wrapped->disk = disk;
        wrapped->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
        const int rc = disk->below_->xOpen(disk->below_, name, wrapped->real, flags, outFlags);
        wrapped->base.pMethods = wrapped->real->pMethods ? &fileMethods() : nullptr;
        return rc;
    }

    static int writeFile(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
    {
        switch (reinterpret_cast<File*>(file)->disk->state_.load()) {
        case State::full: return SQLITE_FULL;
        case State::readOnly: return SQLITE_READONLY;
        case State::working: break;
        }
        return fileBelow(file)->xWrite(realFile(file), data, amount, offset);
    }

    static int syncFile(sqlite3_file* file, int flags)
    {
        FailingDisk& disk = *reinterpret_cast<File*>(file)->disk;
        ++disk.syncCount_;
        while (disk.syncs_ == Syncs::held)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        switch (disk.syncs_.load()) {
        case Syncs::full: return SQLITE_FULL;
        case Syncs::failing: return SQLITE_IOERR_FSYNC;
        case Syncs::working:
        case Syncs::held: break;
        }
        return fileBelow(file)->xSync(realFile(file), flags);
    }

    static const sqlite3_io_methods& fileMethods()
    {
        static const sqlite3_io_methods table = {
            3,
            [](sqlite3_file* f) {
                const int rc = fileBelow(f)->xClose(realFile(f));
                f->pMethods = nullptr;
                return rc;
            },
            [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
                return fileBelow(f)->xRead(realFile(f), data, amount, offset);
            },
            &FailingDisk::writeFile,
            [](sqlite3_file* f, sqlite3_int64 size) { return fileBelow(f)->xTruncate(realFile(f), size); },
            &FailingDisk::syncFile,
            [](sqlite3_file* f, sqlite3_int64* size) { return fileBelow(f)->xFileSize(realFile(f), size); },
            [](sqlite3_file* f, int lock) { return fileBelow(f)->xLock(realFile(f), lock); },
            [](sqlite3_file* f, int lock) { return fileBelow(f)->xUnlock(realFile(f), lock); },
            [](sqlite3_file* f, int* out) { return fileBelow(f)->xCheckReservedLock(realFile(f), out); },
            [](sqlite3_file* f, int op, void* arg) { return fileBelow(f)->xFileControl(realFile(f), op, arg); },
            [](sqlite3_file* f) { return fileBelow(f)->xSectorSize(realFile(f)); },
            [](sqlite3_file* f) { return fileBelow(f)->xDeviceCharacteristics(realFile(f)); },
            [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return fileBelow(f)->xShmMap(realFile(f), page, size, extend, out);
            },
            [](sqlite3_file* f, int offset, int n, int flags) { return fileBelow(f)->xShmLock(realFile(f), offset, n, flags); },
            [](sqlite3_file* f) { fileBelow(f)->xShmBarrier(realFile(f)); },
            [](sqlite3_file* f, int remove) { return fileBelow(f)->xShmUnmap(realFile(f), remove); },
            [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
                return fileBelow(f)->xFetch(realFile(f), offset, amount, out);
            },
            [](sqlite3_file* f, sqlite3_int64 offset, void* page) { return fileBelow(f)->xUnfetch(realFile(f), offset, page); },
        };
        return table;
    }

    sqlite3_vfs* below_ = nullptr;
    sqlite3_vfs vfs_{};
    std::atomic<State> state_{State::working};
    std::atomic<Syncs> syncs_{Syncs::working};
    std::atomic<int> syncCount_{0};
};

} // namespace tf::testing
