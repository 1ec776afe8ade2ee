#pragma once

#include "app/shell/PlainListWhole.h"
#include "app/shell/WholeReads.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/ItemFilter.h"
#include "core/store/HeadKeep.h"
#include "core/store/ListSort.h"
#include "core/store/RowScreen.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tf::sql {
class Handle;
}

namespace tf::app {

// A plain list as the window shows it, which past a few thousand to-dos
// holds more than a frame can read: its first screenful of open to-dos is
// read at once on the window's thread, where its sort has such a head, and
// the whole, with its filter bar's counts, apart on a worker
// (Store::readApart), told by wholeArrived once held. A held whole answers
// until the store tells a commit or another list, filter, sort or grouping
// is asked for. One read at a time: one asked for while it runs leaves only the
// newest to read after it, and an answer that a commit or a newer question
// superseded is never shown. A read under way counts as deferred work. A
// list no longer than longFrom is left to the caller, who reads it at once.
// Main thread only.
class PlainListReader : public QObject {
    Q_OBJECT

public:
    // The open to-dos read at once: more than a tall window shows.
    static constexpr std::int64_t headRows = 100;
    // Lists of more to-dos than this, open and done, are read apart.
    static constexpr std::int64_t longFrom = 2000;

    // The list's sort as the window read it (Store::listSort): the whole
    // reads its preference, manual order and all, on the worker.
    using Sort = std::optional<ListSort>;
    // How the whole is read on the worker, given the whole held as it
    // starts (or null), whose contents that still hold it takes.
    using WholeRead = std::function<PlainListWhole(const Store& store, const QString& listID, const ItemFilter& filter,
        const QString& today, Grouping grouping, const QDateTime& now, const PlainListWhole* before)>;
    // Reads the whole apart from the store's own connection.
    static PlainListWhole readApart(const Store& store, const QString& listID, const ItemFilter& filter,
        const QString& today, Grouping grouping, const QDateTime& now, const PlainListWhole* before);

    explicit PlainListReader(std::weak_ptr<Store> store, QObject* parent = nullptr)
        : PlainListReader(std::move(store), longFrom, readApart, parent)
    {
    }
    PlainListReader(std::weak_ptr<Store> store, std::int64_t longFrom, WholeRead read, QObject* parent = nullptr);

    // None when the list holds no more than longFrom to-dos, or its length
    // cannot be read: the caller reads it at once. Else the whole held for
    // the list as it stands under the filter and the sort, its rows made
    // for the day in the grouping's sections, or null while it is being
    // read. By agent status the sections are those of `now`: a whole held
    // answers while they stand (PlainListWhole::standsAt), and one read
    // meanwhile for the same question is grouped for the moment it was
    // asked at.
    std::optional<std::shared_ptr<const PlainListWhole>> whole(const QString& listID, const ItemFilter& filter,
        const Sort& sort, const QString& today, Grouping grouping = Grouping::ungrouped, const QDateTime& now = {});
    // The list's first headRows open to-dos in its order, those of `kind`
    // or those `keep` keeps alone (through `screen`, which every one of
    // them meets, where given: KeptHeads::head), read here; none where its
    // sort has no head SQL reads, where it has no more open to-dos than that
    // (its done ones then show on the screen), or where the read fails.
    std::optional<std::vector<TaskRecord>> head(const QString& listID, const Sort& sort,
        std::optional<TaskRecord::Kind> kind = std::nullopt, const HeadKeep& keep = {},
        const std::optional<RowScreen>& screen = std::nullopt) const;
    // The same in sections by due date for the day `today`, those `through`
    // keeps, each of which meets `screen` where given.
    std::optional<std::vector<TaskRecord>> dateSectionsHead(const QString& listID, const Sort& sort,
        const QString& today, const HeadKeepIn& through, const std::optional<RowScreen>& screen = std::nullopt) const;

    // The first headRows of the list's open items `taskIDs` in its order,
    // read here; none where they are no more than that, or where the read
    // fails.
    std::optional<std::vector<TaskRecord>> itemsHead(const QString& listID, const QStringList& taskIDs) const;

    // The first headRows of the list's open files of `type` in its order:
    // in its own order, of `firstOfType`, those among its first files, where
    // they are more; else walked, each item's files read as it is passed.
    // None as for head.
    std::optional<std::vector<TaskRecord>> fileTypeHead(
        const QString& listID, const Sort& sort, const QString& type, const QStringList& firstOfType) const;

    // A head read of headRows + 1 open to-dos, as a head: none where the
    // list holds no more than headRows (its done ones then show on the
    // screen), else the first headRows.
    static std::optional<std::vector<TaskRecord>> headOf(std::optional<std::vector<TaskRecord>> read);

signals:
    // The whole of the list last asked for is held: whole gives it.
    void wholeArrived(const QString& listID);

private:
    struct Question {
        QString listID;
        ItemFilter filter;
        Sort sort;
        QString today;
        Grouping grouping;
        // By agent status, the moment its statuses are read for; null in
        // every other grouping.
        QDateTime statusesAt;
        bool operator==(const Question&) const = default;
    };
    using Reads = WholeReads<Question, PlainListWhole>;

    bool isLong(const QString& listID) const;
    // A head of headRows + 1 read here (headOf); none where the store is
    // gone or the read fails.
    std::optional<std::vector<TaskRecord>> readHead(
        const std::function<std::optional<std::vector<TaskRecord>>(sql::Handle&)>& read) const;
    QDateTime statusesMoment(Question question, const QDateTime& now) const;

    std::weak_ptr<Store> store_;
    std::int64_t longFrom_;
    Reads reads_;
    // The question by agent status asked last.
    std::optional<Reads::Asked> statusesAsked_;
};

} // namespace tf::app
