#pragma once

#include <QString>

#include <cstdint>

namespace tf::sql {

// Keeps the file of a write-ahead log ahead of the log with zeros, so that
// a commit writes into the file instead of growing it: a sync of a file
// that grew also writes its size and its new blocks, a second wait for the
// disk in every commit, and a log that starts over keeps its file (up to
// its bound), so only the first way through the file grew it. The file is
// grown in steps as long as the log, at least 256 KiB and at most 1 MiB (a
// step is written and synced inside a write, which waits for it), never
// past the bound: a small database stays small.
//
// The zeros go past the file's end only, where no frame lies, and only
// while the caller holds the log's write lock, so that no frame is written
// meanwhile. A reader of the log stops at the first frame whose salt and
// checksum do not match, so zeros past the last frame read as no frames.
class LogAhead {
public:
    static constexpr std::int64_t leastStep = 256 * 1024;
    static constexpr std::int64_t mostStep = 1024 * 1024;

    // `logPath` the log's file, `pageBytes` the database's page size,
    // `boundBytes` the size the file is cut back to when the log starts over.
    LogAhead(QString logPath, int pageBytes, std::int64_t boundBytes);

    // After a commit, with the frames the log holds: whether the file
    // should grow now.
    bool wants(int logPages) const;
    // Grows the file ahead of a log of `logPages` frames. Only while the
    // caller holds the log's write lock. A file that cannot grow is said
    // once and left to grow with the log.
    void grow(int logPages);

private:
    std::int64_t logEnd(int logPages) const;
    static std::int64_t step(std::int64_t logEnd);

    QString path_;
    std::int64_t frameBytes_;
    std::int64_t bound_;
    // The file's size as last seen: the log may have grown past it since.
    std::int64_t known_ = 0;
    bool failed_ = false;
};

} // namespace tf::sql
