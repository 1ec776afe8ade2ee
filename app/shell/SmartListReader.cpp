#include "app/shell/SmartListReader.h"

#include "app/shell/DeferredWork.h"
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

std::optional<SmartListReads::Rows> wholeAt(const std::weak_ptr<Store>& handle, const SmartListReader::WholeRead& read,
    SmartListReader::Shape shape, const QString& today)
{
    const std::shared_ptr<Store> store = handle.lock();
    if (!store) {
        return std::nullopt;
    }
    try {
        return read(*store, shape, today);
    } catch (const std::exception& error) {
        // The head stays shown; the next change reads again.
        qWarning("a smart list could not be read whole: %s", error.what());
        return std::nullopt;
    }
}

// The fresh head, then the rows of an older whole that come after it, none
// twice: the screenful shows the change at once, and the rows below stay
// where they were until the new whole replaces them. A whole in another
// order (the sidebar's lists moved) cannot be cut by the head's last row.
std::vector<TaskRecord> overHeld(SmartListReads::Rows head, const SmartListReads::Rows& held)
{
    if (!(head.order == held.order)) {
        return std::move(head.tasks);
    }
    QSet<QString> ids;
    for (const TaskRecord& task : head.tasks) {
        ids.insert(task.id);
    }
    const auto rest = std::upper_bound(held.tasks.begin(), held.tasks.end(), head.tasks.back(),
        [&](const TaskRecord& a, const TaskRecord& b) { return head.order.before(a, b); });
    std::vector<TaskRecord> out = std::move(head.tasks);
    out.reserve(out.size() + static_cast<std::size_t>(held.tasks.end() - rest));
    std::copy_if(rest, held.tasks.end(), std::back_inserter(out), [&](const TaskRecord& task) { return !ids.contains(task.id); });
    return out;
}

} // namespace

SmartListReads::Rows SmartListReader::readApart(const Store& store, Shape shape, const QString& today)
{
    return store.readApart([&](sql::Handle& h) { return SmartListReads::whole(h, shape, today); });
}

std::optional<SmartListReader::Shape> SmartListReader::shapeOf(SmartList list, Grouping grouping)
{
    switch (list) {
    case SmartList::Today:
    case SmartList::Tomorrow:
        // By date, Tomorrow is one section; Today's overdue come first.
        if (grouping == Grouping::ungrouped || grouping == Grouping::date) {
            return Shape{list, list == SmartList::Today && grouping == Grouping::date};
        }
        return std::nullopt;
    case SmartList::Assigned:
    case SmartList::Starred:
    case SmartList::All:
        // The lists' sections come in the sidebar's order, as the list does.
        if (grouping == Grouping::ungrouped || grouping == Grouping::list) {
            return Shape{list};
        }
        return std::nullopt;
    case SmartList::Completed:
        return Shape{list};
    case SmartList::Agents:
        break;
    }
    return std::nullopt;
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

SmartListReader::Question SmartListReader::questionFor(Shape shape, const QString& today) const
{
    return {shape, today, commits_->load()};
}

std::optional<SelectionContents::Shown> SmartListReader::shown(
    SmartList list, const QString& today, Grouping grouping, AgentsList::Scope agents)
{
    const std::optional<Shape> head = shapeOf(list, grouping);
    const Shape shape = head.value_or(Shape{list, false, agents == AgentsList::Scope::everyone});
    // Taken before the head is read: a commit during the read leaves it out
    // of date, never the other way round.
    const Question question = questionFor(shape, today);
    wanted_ = question;
    try {
        std::optional<std::vector<TaskRecord>> tasks = head ? std::optional(shownNow(question)) : shownWhole(question);
        if (!tasks) {
            return std::nullopt;
        }
        if (list == SmartList::Completed) {
            return SelectionContents::Shown{{}, std::move(*tasks)};
        }
        return SelectionContents::Shown{std::move(*tasks), {}};
    } catch (const TfError&) {
        // As any read of the selection: nothing read.
        return SelectionContents::Shown{};
    }
}

bool SmartListReader::holdsListOf(const Question& question) const
{
    return held_ && held_->question.shape == question.shape && held_->question.today == question.today;
}

// Agents, and sections by tag, person or status, open in an order of their
// own, which no head of the list gives: a list short enough is read at
// once, a longer one apart, its rows as last held shown meanwhile.
std::optional<std::vector<TaskRecord>> SmartListReader::shownWhole(const Question& question)
{
    if (held_ && held_->question == question) {
        return held_->rows.tasks;
    }
    const std::shared_ptr<Store> store = store_.lock();
    if (!store) {
        return std::vector<TaskRecord>();
    }
    std::optional<SmartListReads::Rows> small = store->read(
        [&](sql::Handle& h) { return SmartListReads::wholeIfShort(h, question.shape, question.today, headRows); });
    if (small) {
        held_ = Held{question, std::move(*small)};
        return held_->rows.tasks;
    }
    if (!reading_) {
        start(question);
    }
    if (holdsListOf(question)) {
        return held_->rows.tasks;
    }
    return std::nullopt;
}

std::vector<TaskRecord> SmartListReader::shownNow(const Question& question)
{
    if (held_ && held_->question == question) {
        return held_->rows.tasks;
    }
    const std::shared_ptr<Store> store = store_.lock();
    if (!store) {
        return {};
    }
    SmartListReads::Rows head = store->read(
        [&](sql::Handle& h) { return SmartListReads::head(h, question.shape, question.today, headRows + 1); });
    if (head.tasks.size() <= static_cast<std::size_t>(headRows)) {
        held_ = Held{question, head};
        return head.tasks;
    }
    head.tasks.pop_back();
    if (!reading_) {
        start(question);
    }
    if (holdsListOf(question)) {
        return overHeld(std::move(head), held_->rows);
    }
    return std::move(head.tasks);
}

void SmartListReader::start(const Question& question)
{
    reading_ = question;
    DeferredWork::shared().begin();
    auto* watcher = new QFutureWatcher<std::optional<SmartListReads::Rows>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, question] {
        watcher->deleteLater();
        finished(question, watcher->result());
        DeferredWork::shared().finish();
    });
    watcher->setFuture(QtConcurrent::run(wholeAt, store_, read_, question.shape, question.today));
}

void SmartListReader::finished(const Question& question, std::optional<SmartListReads::Rows> whole)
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
    emit wholeArrived(question.shape.list);
}

} // namespace tf::app
