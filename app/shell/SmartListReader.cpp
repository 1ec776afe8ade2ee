#include "app/shell/SmartListReader.h"

#include "app/shell/DeferredWork.h"
#include "core/store/DayListReads.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"

#include <QFutureWatcher>
#include <QSet>
#include <QtConcurrent>

#include <algorithm>
#include <exception>
#include <iterator>

namespace tf::app {

namespace {

std::optional<std::vector<TaskRecord>> wholeAt(const std::weak_ptr<Store>& handle, const SmartListReader::WholeRead& read,
    SmartList list, const QString& today)
{
    const std::shared_ptr<Store> store = handle.lock();
    if (!store) {
        return std::nullopt;
    }
    try {
        return read(*store, list, today);
    } catch (const std::exception& error) {
        // The head stays shown; the next change reads again.
        qWarning("a day list could not be read whole: %s", error.what());
        return std::nullopt;
    }
}

// The fresh head, then the rows of an older whole that come after it, none
// twice: the screenful shows the change at once, and the rows below stay
// where they were until the new whole replaces them.
std::vector<TaskRecord> overHeld(std::vector<TaskRecord> head, const std::vector<TaskRecord>& held)
{
    QSet<QString> ids;
    for (const TaskRecord& task : head) {
        ids.insert(task.id);
    }
    const auto rest = std::upper_bound(held.begin(), held.end(), head.back(), DayListReads::before);
    head.reserve(head.size() + static_cast<std::size_t>(held.end() - rest));
    std::copy_if(rest, held.end(), std::back_inserter(head), [&](const TaskRecord& task) { return !ids.contains(task.id); });
    return head;
}

} // namespace

std::vector<TaskRecord> SmartListReader::readApart(const Store& store, SmartList list, const QString& today)
{
    return store.readApart([&](sql::Handle& h) { return DayListReads::whole(h, list, today); });
}

SmartListReader::SmartListReader(std::weak_ptr<Store> store, WholeRead read, QObject* parent)
    : QObject(parent), store_(std::move(store)), read_(std::move(read))
{
    if (const std::shared_ptr<Store> opened = store_.lock()) {
        commitsSubscription_ = opened->onChange([commits = commits_](const StoreChange&) { ++*commits; });
    }
}

// A read still under way ends on its worker, its answer unheard: its count
// of deferred work ends here.
SmartListReader::~SmartListReader()
{
    commitsSubscription_.cancel();
    if (reading_) {
        DeferredWork::shared().finish();
    }
}

SmartListReader::Question SmartListReader::questionFor(SmartList list, const QString& today) const
{
    return {list, today, commits_->load()};
}

std::optional<SelectionContents::Shown> SmartListReader::shown(SmartList list, const QString& today, Grouping grouping)
{
    if (!DayListReads::isDayList(list) || grouping != Grouping::ungrouped) {
        // A read under way is no longer wanted.
        wanted_.reset();
        return std::nullopt;
    }
    // Taken before the head is read: a commit during the read leaves it out
    // of date, never the other way round.
    const Question question = questionFor(list, today);
    wanted_ = question;
    try {
        return SelectionContents::Shown{shownNow(question), {}};
    } catch (const TfError&) {
        // As any read of the selection: nothing read.
        return SelectionContents::Shown{};
    }
}

std::vector<TaskRecord> SmartListReader::shownNow(const Question& question)
{
    if (held_ && held_->question == question) {
        return held_->tasks;
    }
    const std::shared_ptr<Store> store = store_.lock();
    if (!store) {
        return {};
    }
    std::vector<TaskRecord> head = store->read(
        [&](sql::Handle& h) { return DayListReads::head(h, question.list, question.today, headRows + 1); });
    if (head.size() <= static_cast<std::size_t>(headRows)) {
        held_ = Held{question, head};
        return head;
    }
    head.pop_back();
    if (!reading_) {
        start(question);
    }
    if (held_ && held_->question.list == question.list && held_->question.today == question.today) {
        return overHeld(std::move(head), held_->tasks);
    }
    return head;
}

void SmartListReader::start(const Question& question)
{
    reading_ = question;
    DeferredWork::shared().begin();
    auto* watcher = new QFutureWatcher<std::optional<std::vector<TaskRecord>>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, question] {
        watcher->deleteLater();
        finished(question, watcher->result());
        DeferredWork::shared().finish();
    });
    watcher->setFuture(QtConcurrent::run(wholeAt, store_, read_, question.list, question.today));
}

void SmartListReader::finished(const Question& question, std::optional<std::vector<TaskRecord>> whole)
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
    held_ = Held{question, std::move(*whole)};
    emit wholeArrived(question.list);
}

} // namespace tf::app
