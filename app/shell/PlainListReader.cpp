/*
 * Answers for a long list in two ways: its whole, read on a worker through reads_, and a head of
 * its first rows, read at once. whole turns its arguments into a Question, gives the answer held
 * for it or starts a read, and wholeArrived tells when to ask again. The head methods share
 * readHead, which expects one row more than headRows so that headOf can tell a full screen from a
 * short list.
 */
#include "app/shell/PlainListReader.h"

#include "core/store/DateSectionHeads.h"
#include "core/store/KeptHeads.h"
#include "core/store/KindHeads.h"
#include "core/store/OwnOrder.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"

#include <exception>
#include <utility>

namespace tf::app {

namespace {

// Runs on the worker. Locking the handle keeps the store alive for the length of the read; with
// the store gone there is no answer at all, while a failed read gives an empty whole, which is
// held like another answer.
std::shared_ptr<const PlainListWhole> wholeAt(const std::weak_ptr<Store>& handle,
    const PlainListReader::WholeRead& read, const QString& listID, const ItemFilter& filter, const QString& today,
    Grouping grouping, const QDateTime& now, const std::shared_ptr<const PlainListWhole>& before)
{
    const std::shared_ptr<Store> store = handle.lock();
    if (!store) {
        return nullptr;
    }
    try {
        return std::make_shared<const PlainListWhole>(read(*store, listID, filter, today, grouping, now, before.get()));
    } catch (const std::exception& error) {
        // As a list read at once that fails: no rows and no counts.
        qWarning("a list could not be read whole: %s", error.what());
        return std::make_shared<const PlainListWhole>();
    }
}

} // namespace

PlainListWhole PlainListReader::readApart(const Store& store, const QString& listID, const ItemFilter& filter,
    const QString& today, Grouping grouping, const QDateTime& now, const PlainListWhole* before)
{
    return store.readApart(
        [&](sql::Handle& h) { return PlainListWhole::read(h, listID, filter, today, grouping, now, before); });
}

// reads_ is built from store_, so store_ has to stay declared before it.
PlainListReader::PlainListReader(std::weak_ptr<Store> store, std::int64_t longFrom, WholeRead read, QObject* parent)
    : QObject(parent), store_(std::move(store)), longFrom_(longFrom),
      reads_(
          store_,
          [store = store_, read = std::move(read)](
              const Question& question, const std::shared_ptr<const PlainListWhole>& before) {
              // Everything is captured by copy, so the work needs nothing of the reader while it
              // runs. The question's sort is not handed on: it tells one question from another,
              // and the read takes its order from the store.
              return [store, read, question, before] {
                  return wholeAt(store, read, question.listID, question.filter, question.today, question.grouping,
                      question.statusesAt, before);
              };
          },
          [this](const Question& question) { emit wholeArrived(question.listID); })
{
}

bool PlainListReader::isLong(const QString& listID) const
{
    const std::shared_ptr<Store> store = store_.lock();
    if (!store) {
        return false;
    }
    try {
        // The limit itself is still short: with longFrom_ at 2000, a list of 2000 is not long and
        // one of 2001 is.
        return store->read([&](sql::Handle& h) { return Store::holdsMoreThan(listID, longFrom_, h); });
    } catch (const TfError&) {
        // Read at once, the list fails as any read does.
        return false;
    }
}

// The moment of the whole held or being read for the same question, while
// no commit came since and, held, it stands at `now`; else `now`.
QDateTime PlainListReader::statusesMoment(Question question, const QDateTime& now) const
{
    if (!statusesAsked_) {
        return now;
    }
    // With the earlier moment put in, the comparison below turns on the other fields and on
    // commits, not on the clock.
    question.statusesAt = statusesAsked_->question.statusesAt;
    const Reads::Asked asked = reads_.ask(question);
    if (!(asked == *statusesAsked_)) {
        return now;
    }
    const std::shared_ptr<const PlainListWhole> held = reads_.answer(asked);
    // While the read still runs nothing is held, and the earlier moment stays. Otherwise each call
    // with a later `now` would be a new question and supersede the read under way.
    return held && !held->standsAt(now) ? now : question.statusesAt;
}

std::optional<std::shared_ptr<const PlainListWhole>> PlainListReader::whole(const QString& listID,
    const ItemFilter& filter, const Sort& sort, const QString& today, Grouping grouping, const QDateTime& now)
{
    Question question{listID, filter, sort, today, grouping, {}};
    // In the other groupings the moment stays null, so that the passing of time does not make a
    // new question.
    if (grouping == Grouping::status) {
        question.statusesAt = statusesMoment(question, now);
    }
    const auto asked = reads_.ask(std::move(question));
    if (grouping == Grouping::status) {
        statusesAsked_ = asked;
    }
    if (std::shared_ptr<const PlainListWhole> held = reads_.answer(asked)) {
        reads_.want(asked);
        return held;
    }
    // Counted only when no whole is held, as the count is itself a read of the store.
    if (!isLong(listID)) {
        return std::nullopt;
    }
    reads_.read(asked);
    // A null pointer inside the optional means the whole is on its way; an empty optional would
    // tell the caller to read the list.
    return std::shared_ptr<const PlainListWhole>();
}

std::optional<std::vector<TaskRecord>> PlainListReader::head(const QString& listID, const Sort& sort,
    std::optional<TaskRecord::Kind> kind, const HeadKeep& keep, const std::optional<RowScreen>& screen) const
{
    // A keep is walked on its own.
    if (kind && keep) {
        return std::nullopt;
    }
    return readHead([&](sql::Handle& h) {
        return kind ? KindHeads::head(listID, sort, *kind, headRows + 1, h)
                    : KeptHeads::head(listID, sort, headRows + 1, keep, h, screen);
    });
}

std::optional<std::vector<TaskRecord>> PlainListReader::dateSectionsHead(const QString& listID, const Sort& sort,
    const QString& today, const HeadKeepIn& through, const std::optional<RowScreen>& screen) const
{
    return readHead([&](sql::Handle& h) {
        // `through` makes its keep from this read's handle, so what the keep looks up is read in
        // the same read as the rows.
        return DateSectionHeads::head(listID, sort, today, headRows + 1, h, through(h), screen);
    });
}

std::optional<std::vector<TaskRecord>> PlainListReader::itemsHead(const QString& listID, const QStringList& taskIDs) const
{
    // Up to headRows ids cannot fill a head, so the store is not asked.
    if (taskIDs.size() <= headRows) {
        return std::nullopt;
    }
    return readHead([&](sql::Handle& h) {
        return std::optional(KindHeads::itemsHead(listID, taskIDs, headRows + 1, h));
    });
}

std::optional<std::vector<TaskRecord>> PlainListReader::fileTypeHead(
    const QString& listID, const Sort& sort, const QString& type, const QStringList& firstOfType) const
{
    // More than headRows known files settle the head without a walk, and 101 of them are enough
    // for headOf. With 100 or fewer, further files of the type may lie behind them, so the list is
    // walked.
    if (inOwnOrder(sort) && firstOfType.size() > headRows) {
        return itemsHead(listID, firstOfType.mid(0, headRows + 1));
    }
    return readHead([&](sql::Handle& h) {
        const HeadKeep ofType = [&](const TaskRecord& task) { return ItemFilter::fileType(task, h) == type; };
        return KeptHeads::head(listID, sort, headRows + 1, ofType, h, KindHeads::screenOf(TaskRecord::Kind::file));
    });
}

std::optional<std::vector<TaskRecord>> PlainListReader::readHead(
    const std::function<std::optional<std::vector<TaskRecord>>(sql::Handle&)>& read) const
{
    const std::shared_ptr<Store> store = store_.lock();
    if (!store) {
        return std::nullopt;
    }
    try {
        return headOf(store->read(read));
    } catch (const TfError&) {
        return std::nullopt;
    }
}

std::optional<std::vector<TaskRecord>> PlainListReader::headOf(std::optional<std::vector<TaskRecord>> read)
{
    if (!read || read->size() <= static_cast<std::size_t>(headRows)) {
        return std::nullopt;
    }
    // The extra row has only proved that the list goes on: of 101 read, 100 are given.
    read->pop_back();
    return read;
}

} // namespace tf::app
