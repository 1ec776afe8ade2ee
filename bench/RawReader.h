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
#include <initializer_list>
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
    sqlite3_stmt* statement(const QString& text)
    {
        const std::string sql = text.toStdString();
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

    // A column's value as text; the empty text for NULL.
    static std::string text(sqlite3_stmt* stmt, int column)
    {
        const auto* p = sqlite3_column_text(stmt, column);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                 : std::string();
    }

    // The index of the column of that name; -1 when there is none.
    static int column(sqlite3_stmt* stmt, const char* name)
    {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            if (std::string(sqlite3_column_name(stmt, c)) == name)
                return c;
        }
        return -1;
    }

    // A text bound by index or by name.
    static void bind(sqlite3_stmt* stmt, int index, const std::string& value)
    {
        sqlite3_bind_text(stmt, index, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }

    static void bind(sqlite3_stmt* stmt, const char* name, const std::string& value)
    {
        bind(stmt, sqlite3_bind_parameter_index(stmt, name), value);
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

    // Every row of a statement with the values bound in order, every
    // column read as text; the bytes read.
    std::size_t readAll(const QString& sql, std::initializer_list<std::string> values = {})
    {
        sqlite3_stmt* stmt = statement(sql);
        int index = 0;
        for (const std::string& value : values)
            bind(stmt, ++index, value);
        std::size_t bytes = 0;
        each(stmt, [&](sqlite3_stmt* row) { bytes += touchAll(row); });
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
