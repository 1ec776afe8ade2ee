#include "app/shell/SmartListReader.h"

#include "app/shell/DeferredWork.h"
#include "core/store/Store.h"
#include "platform/async/ReleaseOffThread.h"
#include "platform/error/TfError.h"

#include <QFutureWatcher>
#include <QSet>
#include <QtConcurrent>

#include <algorithm>
#include <exception>
#include <iterator>

namespace tf::app {

namespace {

std::shared_ptr<const SmartListWhole> wholeAt(const std::weak_ptr<Store>& handle,
    const SmartListReader::WholeRead& read, SmartListReader::Shape shape, const QString& today, Grouping grouping,
    const std::shared_ptr<const SmartListWhole>& before)
{
    const std::shared_ptr<Store> store = handle.lock();
    if (!store) {
        return nullptr;
    }
    try {
        SmartListReads::Rows rows = read(*store, shape, today);
        if (!SmartListReader::shapeOf(shape.list, grouping)) {
            return std::make_shared<const SmartListWhole>(SmartListWhole{std::move(rows), std::nullopt, {}, {}, {}});
        }
        return std::make_shared<const SmartListWhole>(SmartListWhole::make(
            *store, SmartListWhole::Reading::apart, std::move(rows), shape.list, grouping, today, before.get()));
    } catch (const std::exception& error) {
        // The head stays shown; the next change reads again.
        qWarning("a smart list could not be read whole: %s", error.what());
        return nullptr;
    }
}

// Where the rows of an older whole that come after the fresh head begin: the
// screenful shows the change at once, and the rows below stay where they
// were until the new whole replaces them. A whole in another order (the
// sidebar's lists moved) cannot be cut by the head's last row: none.
std::optional<std::size_t> restAfter(const SmartListReads::Rows& head, const SmartListReads::Rows& held)
{
    if (!(head.order == held.order)) {
        return std::nullopt;
    }
    const auto rest = std::upper_bound(held.tasks.begin(), held.tasks.end(), head.tasks.back(),
        [&](const TaskRecord& a, const TaskRecord& b) { return head.order.before(a, b); });
    return static_cast<std::size_t>(rest - held.tasks.begin());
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

std::vector<TaskRecord> SmartListReader::tasksOf(Answer answer)
{
    std::vector<TaskRecord> out = answer.head ? std::move(answer.head->tasks) : std::vector<TaskRecord>();
    if (!answer.whole) {
        return out;
    }
    const std::vector<TaskRecord>& held = answer.whole->rows.tasks;
    QSet<QString> ids;
    for (const TaskRecord& task : out) {
        ids.insert(task.id);
    }
    out.reserve(out.size() + held.size() - answer.from);
    std::copy_if(held.begin() + static_cast<std::ptrdiff_t>(answer.from), held.end(), std::back_inserter(out),
        [&](const TaskRecord& task) { return !ids.contains(task.id); });
    return out;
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

SmartListReader::Question SmartListReader::questionFor(Shape shape, const QString& today, Grouping grouping) const
{
    return {shape, today, grouping, commits_->load()};
}

std::optional<SelectionContents::Shown> SmartListReader::shown(
    SmartList list, const QString& today, Grouping grouping, AgentsList::Scope agents)
{
    const std::optional<Shape> head = shapeOf(list, grouping);
    const Shape shape = head.value_or(Shape{list, false, agents == AgentsList::Scope::everyone});
    // Taken before the head is read: a commit during the read leaves it out
    // of date, never the other way round.
    const Question question = questionFor(shape, today, grouping);
    wanted_ = question;
    try {
        std::optional<std::vector<TaskRecord>> tasks
            = head ? std::optional(tasksOf(shownNow(question))) : shownWhole(question);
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

SmartListReader::Answer SmartListReader::answer(SmartList list, const QString& today, Grouping grouping)
{
    const Question question = questionFor(*shapeOf(list, grouping), today, grouping);
    wanted_ = question;
    try {
        return shownNow(question);
    } catch (const TfError&) {
        return {};
    }
}

void SmartListReader::hold(const Question& question, SmartListReads::Rows rows)
{
    hold(question, std::make_shared<const SmartListWhole>(SmartListWhole{std::move(rows), std::nullopt, {}, {}, {}}));
}

// The whole held before may be the last hold on many rows: they are freed
// apart.
void SmartListReader::hold(const Question& question, std::shared_ptr<const SmartListWhole> whole)
{
    std::optional<Held> old = std::exchange(held_, Held{question, std::move(whole)});
    if (old) {
        releaseOffThread(std::move(old->whole));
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
        return held_->whole->rows.tasks;
    }
    const std::shared_ptr<Store> store = store_.lock();
    if (!store) {
        return std::vector<TaskRecord>();
    }
    std::optional<SmartListReads::Rows> small = store->read(
        [&](sql::Handle& h) { return SmartListReads::wholeIfShort(h, question.shape, question.today, headRows); });
    if (small) {
        hold(question, std::move(*small));
        return held_->whole->rows.tasks;
    }
    if (!reading_) {
        start(question);
    }
    if (holdsListOf(question)) {
        return held_->whole->rows.tasks;
    }
    return std::nullopt;
}

SmartListReader::Answer SmartListReader::shownNow(const Question& question)
{
    if (held_ && held_->question == question) {
        return {std::nullopt, held_->whole, 0};
    }
    const std::shared_ptr<Store> store = store_.lock();
    if (!store) {
        return {};
    }
    SmartListReads::Rows head = store->read(
        [&](sql::Handle& h) { return SmartListReads::head(h, question.shape, question.today, headRows + 1); });
    if (head.tasks.size() <= static_cast<std::size_t>(headRows)) {
        hold(question, head);
        return {std::move(head), nullptr, 0};
    }
    head.tasks.pop_back();
    if (!reading_) {
        start(question);
    }
    if (holdsListOf(question)) {
        if (const std::optional<std::size_t> from = restAfter(head, held_->whole->rows)) {
            return {std::move(head), held_->whole, *from};
        }
    }
    return {std::move(head), nullptr, 0};
}

void SmartListReader::start(const Question& question)
{
    reading_ = question;
    DeferredWork::shared().begin();
    auto* watcher = new QFutureWatcher<std::shared_ptr<const SmartListWhole>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, question] {
        watcher->deleteLater();
        finished(question, watcher->result());
        DeferredWork::shared().finish();
    });
    // The held whole, for the new one to share the contents that stayed.
    std::shared_ptr<const SmartListWhole> before = held_ ? held_->whole : nullptr;
    watcher->setFuture(
        QtConcurrent::run(wholeAt, store_, read_, question.shape, question.today, question.grouping, std::move(before)));
}

void SmartListReader::finished(const Question& question, std::shared_ptr<const SmartListWhole> whole)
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
    hold(question, std::move(whole));
    emit wholeArrived(question.shape.list);
}

} // namespace tf::app
