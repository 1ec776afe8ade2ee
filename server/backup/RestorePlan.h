#pragma once

#include "core/model/values/JSONValue.h"
#include "server/store/RecordKind.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

namespace tf::server {

// What a backup archive restores, read and checked before anything is
// written: the lists the archive's owner owned, with everything they held
// under fresh ids, and the files' bytes staged beside the blobs. Throws
// ApiFailure 422 "bad_backup" for an archive that is not a sound backup,
// 422 "full" for one whose lists break a per-list or per-to-do limit.
// Staged bytes not placed are removed with the plan.
class RestorePlan {
public:
    // One record of the copy: its kind, new id and the fields taken from
    // the archive, ids already pointing into the copy and order keys made
    // afresh. The fields the server sets at creation are left to the writer.
    struct Row {
        const RecordKind* kind = nullptr;
        QString id;
        JSONValue::Object fields;
    };
    struct Counts {
        std::int64_t lists = 0, tasks = 0, subtasks = 0, notes = 0, comments = 0, files = 0;
    };

    static RestorePlan read(QIODevice& archive, const QString& dataDir);

    RestorePlan() = default;
    RestorePlan(RestorePlan&&) noexcept;
    RestorePlan& operator=(RestorePlan&&) noexcept;
    RestorePlan(const RestorePlan&) = delete;
    ~RestorePlan();

    // In the order they must be made: lists, then to-dos, then what hangs
    // on them (files before the links that show them).
    const std::vector<Row>& rows() const { return rows_; }
    // Archive id to new id, for every row of the copy.
    const std::map<QString, QString>& newIds() const { return newIds_; }
    Counts counts() const;

    // Moves the staged bytes into place; after the commit only. Returns
    // the blobs that could not be moved (their files read as missing).
    QStringList placeBytes();

    // The most that inflating may produce: backup.json, and all entries.
    static constexpr std::uint64_t maxJsonBytes = 512ull << 20;
    static constexpr std::uint64_t maxTotalBytes = 16ull << 30;

private:
    struct Staged {
        QString staging;
        QString target;
    };
    void removeStaged();

    std::vector<Row> rows_;
    std::map<QString, QString> newIds_;
    std::vector<Staged> staged_;
};

} // namespace tf::server
