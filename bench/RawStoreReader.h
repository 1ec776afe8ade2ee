#pragma once

// The raw side of the store's reads that more than one benchmark runs: the
// signed-in user, their lists, and the first rows of Today, through the
// statements the store runs (core/store/StoreStatements.h), values read as
// text without building records.

#include "bench/RawReader.h"
#include "core/store/DayKey.h"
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

    // The first `rows` rows of a smart list as the window reads them before
    // the whole, in one read transaction as the store reads: every column
    // read, the kept rows sorted by their keys. Two walks in turn for Today
    // by date (the overdue, then today's) and Completed (untimed, then
    // timed); list by list, down the sidebar, for Assigned, Starred and All.
    void smartListHead(SmartList list, bool overdueFirst, const std::string& today, std::int64_t rows)
    {
        each(statement(QStringLiteral("BEGIN")), [](sqlite3_stmt*) {});
        const std::string me = userID();
        const std::vector<std::string> lists = visibleLists(me);
        std::vector<std::pair<std::string, std::string>> kept;
        const auto readUpTo = [&](const QString& sql, const std::vector<std::pair<const char*, std::string>>& values) {
            const auto left = rows - static_cast<std::int64_t>(kept.size());
            if (left <= 0)
                return;
            sqlite3_stmt* s = statement(sql);
            for (const auto& [name, value] : values) {
                if (sqlite3_bind_parameter_index(s, name) > 0)
                    bind(s, name, value);
            }
            sqlite3_bind_int64(s, sqlite3_bind_parameter_index(s, ":rows"), left);
            const int position = column(s, "position"), id = column(s, "id");
            each(s, [&](sqlite3_stmt* r) {
                touchAll(r);
                kept.emplace_back(text(r, position), text(r, id));
            });
        };
        const std::vector<std::pair<const char*, std::string>> mine{{":lists", jsonArray(lists)}, {":today", today},
            {":tomorrow", DayKey::dayAfter(QString::fromStdString(today)).toStdString()}, {":me", me}};
        if (list == SmartList::Today && overdueFirst) {
            readUpTo(StoreStatements::overdueHead(), mine);
            readUpTo(StoreStatements::dueTodayHead(), mine);
        } else if (list == SmartList::Today || list == SmartList::Tomorrow) {
            readUpTo(StoreStatements::dayListHead(list), mine);
        } else if (list == SmartList::Completed) {
            readUpTo(StoreStatements::completedUntimedHead(), mine);
            readUpTo(StoreStatements::completedTimedHead(), mine);
        } else {
            for (const std::string& l : lists)
                readUpTo(StoreStatements::listHead(list), {{":list", l}, {":me", me}});
        }
        std::stable_sort(kept.begin(), kept.end());
        benchmark::DoNotOptimize(kept.data());
        each(statement(QStringLiteral("COMMIT")), [](sqlite3_stmt*) {});
    }

    // Whether the user's agents hold more than `rows` to-dos, as the window
    // asks before it reads the agents' list at once or apart.
    void agentsUpTo(std::int64_t rows)
    {
        each(statement(QStringLiteral("BEGIN")), [](sqlite3_stmt*) {});
        const std::string me = userID();
        sqlite3_stmt* s = statement(StoreStatements::agentsUpTo(false));
        bind(s, ":lists", jsonArray(visibleLists(me)));
        bind(s, ":me", me);
        sqlite3_bind_int64(s, sqlite3_bind_parameter_index(s, ":rows"), rows);
        each(s, [](sqlite3_stmt* r) { touchAll(r); });
        each(statement(QStringLiteral("COMMIT")), [](sqlite3_stmt*) {});
    }

    // The sidebar's counts: every list's open to-dos, and the smart lists'.
    void sidebarCounts(const std::string& today)
    {
        each(statement(QStringLiteral("BEGIN")), [](sqlite3_stmt*) {});
        each(statement(StoreStatements::openCounts()), [](sqlite3_stmt* r) { touchAll(r); });
        const std::string me = userID();
        sqlite3_stmt* s = statement(StoreStatements::smartListCounts());
        bind(s, ":lists", jsonArray(visibleLists(me)));
        bind(s, ":me", me);
        bind(s, ":today", today);
        bind(s, ":tomorrow", DayKey::dayAfter(QString::fromStdString(today)).toStdString());
        each(s, [](sqlite3_stmt* r) { touchAll(r); });
        each(statement(QStringLiteral("COMMIT")), [](sqlite3_stmt*) {});
    }
};

} // namespace tf::bench
