#pragma once

// The raw side of the store's benchmarks: one read-only connection to the
// store's own file through the SQLite C API, statements prepared once and
// kept, values read as text without building records; and the store and
// its raw reader over one filled file.

#include "core/store/Store.h"

#include <sqlite3.h>

#include <QTemporaryDir>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tf::bench {

class RawReader {
public:
    explicit RawReader(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
    }
    ~RawReader()
    {
        for (auto& [sql, stmt] : statements_)
            sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }
    RawReader(const RawReader&) = delete;
    RawReader& operator=(const RawReader&) = delete;

    // The statement of that text, reset and with no values bound.
    sqlite3_stmt* statement(const std::string& sql)
    {
        auto it = statements_.find(sql);
        if (it != statements_.end()) {
            sqlite3_reset(it->second);
            sqlite3_clear_bindings(it->second);
            return it->second;
        }
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        statements_.emplace(sql, stmt);
        return stmt;
    }

    // Every row, handed over in turn.
    template <class OnRow>
    void each(sqlite3_stmt* stmt, OnRow&& onRow)
    {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            onRow(stmt);
        sqlite3_reset(stmt);
    }

    // Every column of the current row read as text; the bytes read.
    static std::size_t touchAll(sqlite3_stmt* stmt)
    {
        std::size_t bytes = 0;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            sqlite3_column_text(stmt, c);
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
        }
        return bytes;
    }

    // Every row of a query without values, every column read as text.
    std::size_t readAll(const std::string& sql)
    {
        std::size_t bytes = 0;
        each(statement(sql), [&](sqlite3_stmt* row) { bytes += touchAll(row); });
        return bytes;
    }

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

// A store on a file of its own, filled once, and a raw reader of that file.
template <class Raw>
struct FilledStore {
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    std::unique_ptr<Raw> raw;

    explicit FilledStore(const std::function<void(Store&)>& fill)
    {
        const QString path = dir.filePath(QStringLiteral("store.sqlite"));
        store = std::make_unique<Store>(path);
        fill(*store);
        raw = std::make_unique<Raw>(path);
    }
};

} // namespace tf::bench
