#pragma once

// The raw side of the store's reads that more than one benchmark runs: the
// signed-in user, their lists, and the first rows of Today, through the
// statements the store runs (core/store/StoreStatements.h), values read as
// text without building records.

#include "bench/RawReader.h"
#include "core/store/StoreStatements.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tf::bench {

class RawStoreReader : public RawReader {
public:
    using RawReader::RawReader;

    // The values as a JSON array of strings, for json_each.
    static std::string jsonArray(const std::vector<std::string>& values)
    {
        std::string out = "[";
        for (const std::string& v : values) {
            if (out.size() > 1)
                out += ',';
            out += '"';
            for (char c : v) {
                if (c == '"' || c == '\\')
                    out += '\\';
                out += c;
            }
            out += '"';
        }
        return out + "]";
    }

    std::string userID()
    {
        sqlite3_stmt* s = statement(StoreStatements::metaValue());
        bind(s, 1, "user_id");
        std::string id;
        each(s, [&](sqlite3_stmt* r) { id = text(r, 0); });
        return id;
    }

    std::vector<std::string> visibleLists(const std::string& user)
    {
        sqlite3_stmt* s = statement(StoreStatements::visibleLists());
        bind(s, ":me", user);
        std::vector<std::string> ids;
        each(s, [&](sqlite3_stmt* r) {
            touchAll(r);
            ids.push_back(text(r, 0));
        });
        return ids;
    }

    // The first `rows` rows of Today in its order, every column read, as
    // the window reads them before the whole.
    void todayHead(const std::string& today, std::int64_t rows)
    {
        const std::vector<std::string> lists = visibleLists(userID());
        sqlite3_stmt* s = statement(StoreStatements::dayListHead(SmartList::Today));
        bind(s, ":today", today);
        bind(s, ":lists", jsonArray(lists));
        sqlite3_bind_int64(s, sqlite3_bind_parameter_index(s, ":rows"), rows);
        const int position = column(s, "position"), id = column(s, "id");
        std::vector<std::pair<std::string, std::string>> kept;
        each(s, [&](sqlite3_stmt* r) {
            touchAll(r);
            kept.emplace_back(text(r, position), text(r, id));
        });
        std::stable_sort(kept.begin(), kept.end());
        benchmark::DoNotOptimize(kept.data());
    }
};

} // namespace tf::bench
