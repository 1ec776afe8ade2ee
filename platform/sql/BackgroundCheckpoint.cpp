#include "platform/sql/BackgroundCheckpoint.h"

#include <sqlite3.h>

#include <chrono>

namespace tf::sql {

namespace {

void checkpoint(const QByteArray& path)
{
    sqlite3* db = nullptr;
    // A new connection learns that the file keeps a log only once it reads.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) {
        // A busy or failed pass leaves the log as it was: the writer's
        // next commit past the mark starts another, and the log is still
        // read as part of the database meanwhile, so nothing is lost.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
}

} // namespace

BackgroundCheckpoint::~BackgroundCheckpoint()
{
    if (running_.valid())
        running_.wait();
}

void BackgroundCheckpoint::logGrew(int logPages)
{
    if (logPages < pages)
        return;
    if (running_.valid() && running_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    running_ = std::async(std::launch::async, checkpoint, path_.toUtf8());
}

} // namespace tf::sql
