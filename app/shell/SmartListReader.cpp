#include "app/shell/SmartListReader.h"

#include "core/present/GroupingStore.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"

#include <QSet>

#include <algorithm>
#include <exception>
#include <iterator>

namespace tf::app {

namespace {

std::shared_ptr<const SmartListWhole> wholeAt(const std::weak_ptr<Store>& handle,
    const SmartListReader::WholeRead& read, SmartListReader::Shape shape, const QString& today, Grouping grouping,
    const QDateTime& statusesAt, const std::shared_ptr<const SmartListWhole>& before)
{
    const std::shared_ptr<Store> store = handle.lock();
    if (!store) {
        return nullptr;
    }
    try {
        SmartListReads::Rows rows = read(*store, shape, today);
        return std::make_shared<const SmartListWhole>(SmartListWhole::make(
            *store, SmartListWhole::Reading::apart, std::move(rows), shape.list, grouping, today, before.get(),
            statusesAt));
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
    return store.readApart(
        [&](sql::Handle& h) { return SmartListReads::whole(h, SmartListReads::mineOf(h), shape, today); });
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
    : QObject(parent), store_(std::move(store)),
      reads_(
          store_,
          // The held whole, for the new one to share the contents that stayed.
          [store = store_, read = std::move(read)](
              const Question& question, std::shared_ptr<const SmartListWhole> before) {
              return [store, read, question, before = std::move(before)] {
                  return wholeAt(
                      store, read, question.shape, question.today, question.grouping, question.statusesAt, before);
              };
          },
          [this](const Question& question) { emit wholeArrived(question.shape.list); })
{
}

SmartListReader::Asked SmartListReader::asked(
    SmartList list, const QString& today, Grouping grouping, AgentsList::Scope agents, const QDateTime& now)
{
    const Shape shape = shapeOf(list, grouping).value_or(Shape{list, false, agents == AgentsList::Scope::everyone});
    Question question{shape, today, grouping, {}};
    if (grouping == Grouping::status && now.isValid()) {
        question.statusesAt = statusesMoment(question, now);
    }
    // Taken before the head is read: a commit during the read leaves it out
    // of date, never the other way round.
    const Asked asked = reads_.ask(std::move(question));
    if (asked.question.statusesAt.isValid()) {
        statusesAsked_ = asked;
    }
    reads_.want(asked);
    return asked;
}

// The moment asked for last while the whole held for it stands, so that
// asking again finds it; else `now`.
QDateTime SmartListReader::statusesMoment(Question question, const QDateTime& now) const
{
    if (!statusesAsked_) {
        return now;
    }
    question.statusesAt = statusesAsked_->question.statusesAt;
    const Asked asked = reads_.ask(question);
    if (!(asked == *statusesAsked_)) {
        return now;
    }
    const std::shared_ptr<const SmartListWhole> held = reads_.answer(asked);
    return held && !held->standsAt(now) ? now : question.statusesAt;
}

std::optional<SelectionContents::Shown> SmartListReader::shown(
    SmartList list, const QString& today, Grouping grouping, AgentsList::Scope agents)
{
    const std::optional<Shape> head = shapeOf(list, grouping);
    const Asked asked = this->asked(list, today, grouping, agents);
    try {
        std::optional<std::vector<TaskRecord>> tasks
            = head ? std::optional(tasksOf(shownNow(asked))) : shownWhole(asked);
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
    const Asked asked = reads_.ask({*shapeOf(list, grouping), today, grouping, {}});
    reads_.want(asked);
    try {
        return shownNow(asked);
    } catch (const TfError&) {
        return {};
    }
}

void SmartListReader::hold(const Asked& asked, SmartListReads::Rows rows)
{
    reads_.hold(
        asked, std::make_shared<const SmartListWhole>(SmartListWhole::undressed(std::move(rows))));
}

bool SmartListReader::holdsListOf(const Question& question) const
{
    const std::optional<Reads::Held>& held = reads_.held();
    return held && held->asked.question.shape == question.shape && held->asked.question.today == question.today;
}

// Agents, and sections by tag, person or status, open in an order of their
// own, which no head of the list gives: a list short enough is read at
// once, a longer one apart, its rows as last held shown meanwhile.
std::optional<std::vector<TaskRecord>> SmartListReader::shownWhole(const Asked& asked)
{
    const std::shared_ptr<const SmartListWhole> whole = wholeNow(asked);
    if (!whole) {
        return std::nullopt;
    }
    return whole->rows.tasks;
}

std::shared_ptr<const SmartListWhole> SmartListReader::wholeShown(
    SmartList list, const QString& today, Grouping grouping, AgentsList::Scope agents, const QDateTime& now)
{
    const Asked asked = this->asked(list, today, grouping, agents, now);
    try {
        return wholeNow(asked);
    } catch (const TfError&) {
        return empty();
    }
}

std::shared_ptr<const SmartListWhole> SmartListReader::empty()
{
    static const auto none = std::make_shared<const SmartListWhole>(
        SmartListWhole::undressed(SmartListReads::Rows{{}, SmartListOrder(SmartList::Today, {})}));
    return none;
}

std::shared_ptr<const SmartListWhole> SmartListReader::wholeNow(const Asked& asked)
{
    if (std::shared_ptr<const SmartListWhole> held = reads_.answer(asked)) {
        return held;
    }
    const std::shared_ptr<Store> store = store_.lock();
    if (!store) {
        return empty();
    }
    const Question& question = asked.question;
    const bool heldList = holdsListOf(question);
    // In one read, the user and lists read once: the whole if short, else
    // (in sections of assignees, due dates, agent statuses or tags, or a
    // day list's by list) the first screenful to show meanwhile, unless the
    // list's held rows show instead.
    struct Found {
        std::optional<SmartListReads::Rows> small;
        std::optional<SmartListReads::Rows> head;
    };
    Found found = store->read([&](sql::Handle& h) {
        const SmartListReads::Mine mine = SmartListReads::mineOf(h);
        Found read{SmartListReads::wholeIfShort(h, mine, question.shape, question.today, headRows), std::nullopt};
        if (!read.small && !heldList) {
            read.head = present::smartListSectionsHead(
                h, mine, question.shape, question.grouping, question.today, headRows, question.statusesAt);
        }
        return read;
    });
    if (found.small) {
        hold(asked, std::move(*found.small));
        return reads_.held()->whole;
    }
    reads_.read(asked);
    if (heldList) {
        return reads_.held()->whole;
    }
    if (found.head) {
        SmartListWhole head = SmartListWhole::undressed(std::move(*found.head));
        head.firstScreenful = true;
        return std::make_shared<const SmartListWhole>(std::move(head));
    }
    return nullptr;
}

SmartListReader::Answer SmartListReader::shownNow(const Asked& asked)
{
    if (const std::shared_ptr<const SmartListWhole> held = reads_.answer(asked)) {
        return {std::nullopt, held, 0};
    }
    const std::shared_ptr<Store> store = store_.lock();
    if (!store) {
        return {};
    }
    const Question& question = asked.question;
    SmartListReads::Rows head = store->read(
        [&](sql::Handle& h) {
            return SmartListReads::head(h, SmartListReads::mineOf(h), question.shape, question.today, headRows + 1);
        });
    if (head.tasks.size() <= static_cast<std::size_t>(headRows)) {
        hold(asked, head);
        return {std::move(head), nullptr, 0};
    }
    head.tasks.pop_back();
    reads_.read(asked);
    if (holdsListOf(question)) {
        const std::shared_ptr<const SmartListWhole>& held = reads_.held()->whole;
        if (const std::optional<std::size_t> from = restAfter(head, held->rows)) {
            return {std::move(head), held, *from};
        }
    }
    return {std::move(head), nullptr, 0};
}

} // namespace tf::app
