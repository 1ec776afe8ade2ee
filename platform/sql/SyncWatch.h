/*
 * Wraps SQLite's default file layer: open() puts a File header in front of the real file's own
 * memory, and the I/O methods step from that header to the real file and pass the call on. Two
 * methods do more than forward. shmLock() keeps holdingWriter in step with the writer lock, and
 * sync() reads that flag to choose which counters rise and whether atSync runs. This state sits in
 * the one object that instance() returns, so all connections opened through this layer share it,
 * and nothing here sets the counts back to zero.
 */
#pragma once

#include <sqlite3.h>

#include <functional>
#include <utility>

namespace tf::sql {

// For tests: a file layer over SQLite's default for one connection at a
// time. It counts the syncs made while the connection holds the log's
// writer lock (the lock at the first byte of the shared index), and runs
// `atSync` at the first sync made without it. It counts every sync too, for
// a connection of its own that syncs nothing when it should not.
struct SyncWatch {
    static constexpr const char* name = "sync-watch";
    // SQLite passes files around as sqlite3_file pointers that are cast back to File, so base has
    // to stay the first member.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        bool log;
    };

    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    sqlite3_io_methods methods{};
    bool holdingWriter = false;
    int heldSyncs = 0;
    // Of heldSyncs, those of the log's file.
    int heldLogSyncs = 0;
    int syncs = 0;
    std::function<void()> atSync;

    static SyncWatch& instance()
    {
        // Static because SQLite keeps the pointer to vfs it gets at registration, and open files
        // point at methods; both need an address that stays valid.
        static SyncWatch watch = [] {
            SyncWatch w;
            w.real = sqlite3_vfs_find(nullptr);
            // A copy, so deleting, access checks and the like stay the default layer's; apart from
            // the name and the size, xOpen alone is replaced.
            w.vfs = *w.real;
            w.vfs.pNext = nullptr;
            w.vfs.zName = name;
            // SQLite allocates this many bytes for a file it opens: the File header first, then
            // the room the real layer asks for, which open() reaches as watched + 1.
            w.vfs.szOsFile = static_cast<int>(sizeof(File)) + w.real->szOsFile;
            w.vfs.xOpen = &open;
            w.methods = forwarding();
            return w;
        }();
        // Unregistered, its name fails the opening of a connection.
        [[maybe_unused]] static const int registered = sqlite3_vfs_register(&watch.vfs, 0);
        return watch;
    }
    static sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }
    static int open(sqlite3_vfs*, const char* path, sqlite3_file* file, int flags, int* outFlags)
    {
        auto* watched = reinterpret_cast<File*>(file);
        watched->real = reinterpret_cast<sqlite3_file*>(watched + 1);
        watched->log = (flags & SQLITE_OPEN_WAL) != 0;
        sqlite3_vfs* real = instance().real;
        const int rc = real->xOpen(real, path, watched->real, flags, outFlags);
        // SQLite calls xClose where pMethods is set, so a failed open leaves it null.
        watched->base.pMethods = rc == SQLITE_OK && watched->real->pMethods ? &instance().methods : nullptr;
        return rc;
    }
    static int sync(sqlite3_file* file, int flags)
    {
        SyncWatch& w = instance();
        // Two syncs without the lock and then one of the log's file with it leave syncs at 3,
        // heldSyncs at 1 and heldLogSyncs at 1.
        ++w.syncs;
        if (w.holdingWriter) {
            ++w.heldSyncs;
            w.heldLogSyncs += reinterpret_cast<File*>(file)->log ? 1 : 0;
        } else if (w.atSync) {
            // atSync is emptied before it is called, so a sync made inside the callback does not
            // run it again. The callback finishes before the real sync below starts.
            std::exchange(w.atSync, nullptr)();
        }
        return realOf(file)->pMethods->xSync(realOf(file), flags);
    }
    static int shmLock(sqlite3_file* file, int offset, int n, int flags)
    {
        const int rc = realOf(file)->pMethods->xShmLock(realOf(file), offset, n, flags);
        // The flag follows granted requests alone: a refused lock leaves it as it was. Taking the
        // exclusive lock at offset 0 sets it and releasing that lock clears it.
        if (offset == 0 && rc == SQLITE_OK && (flags & SQLITE_SHM_EXCLUSIVE))
            instance().holdingWriter = (flags & SQLITE_SHM_LOCK) != 0;
        return rc;
    }
    static sqlite3_io_methods forwarding()
    {
        sqlite3_io_methods m{};
        // Version 2 brings in the shared-memory methods that the write-ahead log needs; the
        // memory-mapping methods of version 3 are left unset, and SQLite does not call them at
        // this version.
        m.iVersion = 2;
        m.xClose = [](sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); };
        m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) { return realOf(f)->pMethods->xRead(realOf(f), b, n, at); };
        m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) { return realOf(f)->pMethods->xWrite(realOf(f), b, n, at); };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); };
        m.xSync = &sync;
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); };
        m.xLock = [](sqlite3_file* f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); };
        m.xUnlock = [](sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); };
        m.xFileControl = [](sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); };
        m.xSectorSize = [](sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); };
        m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, volatile void** map) {
            return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, map);
        };
        m.xShmLock = &shmLock;
        m.xShmBarrier = [](sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); };
        m.xShmUnmap = [](sqlite3_file* f, int drop) { return realOf(f)->pMethods->xShmUnmap(realOf(f), drop); };
        return m;
    }
};

} // namespace tf::sql
