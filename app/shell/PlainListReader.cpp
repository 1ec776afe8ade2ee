#include "app/shell/PlainListReader.h"

#include "app/shell/DeferredWork.h"
#include "core/store/Store.h"
#include "platform/async/ReleaseOffThread.h"
#include "platform/error/TfError.h"

#include <QFutureWatcher>
#include <QtConcurrent>

#include <exception>
#include <utility>

namespace tf::app {

namespace {

std::shared_ptr<const PlainListWhole> wholeAt(const std::weak_ptr<Store>& handle,
    const PlainListReader::WholeRead& read, const QString& listID, const PlainListReader::Preference& preference,
    const ItemFilter& filter, const QString& today)
{
    const std::shared_ptr<Store> store = handle.lock();
    if (!store) {
        return nullptr;
    }
    try {
        return std::make_shared<const PlainListWhole>(read(*store, listID, preference, filter, today));
    } catch (const std::exception& error) {
        // As a list read at once that fails: no rows and no counts.
        qWarning("a list could not be read whole: %s", error.what());
        return std::make_shared<const PlainListWhole>();
    }
}

} // namespace

PlainListWhole PlainListReader::readApart(const Store& store, const QString& listID, const Preference& preference,
    const ItemFilter& filter, const QString& today)
{
    return store.readApart([&](sql::Handle& h) { return PlainListWhole::read(h, listID, preference, filter, today); });
}

PlainListReader::PlainListReader(std::weak_ptr<Store> store, std::int64_t longFrom, WholeRead read, QObject* parent)
    : QObject(parent), store_(std::move(store)), longFrom_(longFrom), read_(std::move(read))
{
    if (const std::shared_ptr<Store> opened = store_.lock()) {
        commitsSubscription_ = opened->onChange([commits = commits_](const StoreChange&) { ++*commits; });
    }
}

// A read still under way ends on its worker, its answer unheard: its count
// of deferred work ends here.
PlainListReader::~PlainListReader()
{
    commitsSubscription_.cancel();
    if (reading_) {
        DeferredWork::shared().finish();
    }
}

bool PlainListReader::isLong(const QString& listID) const
{
    const std::shared_ptr<Store> store = store_.lock();
    if (!store) {
        return false;
    }
    try {
        return store->read([&](sql::Handle& h) { return Store::holdsMoreThan(listID, longFrom_, h); });
    } catch (const TfError&) {
        // Read at once, the list fails as any read does.
        return false;
    }
}

std::optional<std::shared_ptr<const PlainListWhole>> PlainListReader::whole(
    const QString& listID, const ItemFilter& filter, const Preference& preference, const QString& today)
{
    const Question question{listID, filter, preference, today, commits_->load()};
    if (held_ && held_->question == question) {
        wanted_ = question;
        return held_->whole;
    }
    if (!isLong(listID)) {
        return std::nullopt;
    }
    wanted_ = question;
    if (!reading_) {
        start(question);
    }
    return std::shared_ptr<const PlainListWhole>();
}

std::optional<std::vector<TaskRecord>> PlainListReader::head(const QString& listID, const Preference& preference) const
{
    const std::shared_ptr<Store> store = store_.lock();
    if (!store) {
        return std::nullopt;
    }
    try {
        std::optional<std::vector<TaskRecord>> head = store->read(
            [&](sql::Handle& h) { return Store::openHead(listID, preference, headRows + 1, h); });
        if (!head || head->size() <= static_cast<std::size_t>(headRows)) {
            return std::nullopt;
        }
        head->pop_back();
        return head;
    } catch (const TfError&) {
        return std::nullopt;
    }
}

void PlainListReader::start(const Question& question)
{
    reading_ = question;
    DeferredWork::shared().begin();
    auto* watcher = new QFutureWatcher<std::shared_ptr<const PlainListWhole>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, question] {
        watcher->deleteLater();
        finished(question, watcher->result());
        DeferredWork::shared().finish();
    });
    watcher->setFuture(
        QtConcurrent::run(wholeAt, store_, read_, question.listID, question.preference, question.filter, question.today));
}

void PlainListReader::finished(const Question& question, std::shared_ptr<const PlainListWhole> whole)
{
    reading_.reset();
    if (wanted_ != question) {
        // Superseded: only the newest question is worth reading, unless
        // what is held answers it already.
        if (wanted_ && !(held_ && held_->question == *wanted_)) {
            start(*wanted_);
        }
        return;
    }
    // A commit since the question was asked: its post asks again.
    if (question.commits != commits_->load() || !whole) {
        return;
    }
    // The whole held before may be the last hold on many records: freed apart.
    std::optional<Held> old = std::exchange(held_, Held{question, std::move(whole)});
    if (old) {
        releaseOffThread(std::move(old->whole));
    }
    emit wholeArrived(question.listID);
}

} // namespace tf::app
