#pragma once

#include "app/shell/SelectionContents.h"
#include "app/shell/SmartListWhole.h"
#include "app/shell/WholeReads.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/AgentsList.h"
#include "core/model/values/SmartList.h"
#include "core/present/Grouping.h"
#include "core/store/SmartListReads.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tf::app {

// A smart list as the window shows it, which on a large account holds more
// rows than a frame can read: its first screenful is read at once on the
// window's thread, and the whole apart on a worker (Store::readApart), told
// by wholeArrived once held. A list no longer than the head is whole at
// once. A held whole answers until the store tells a commit or another list,
// day or shape is asked for; then the fresh head shows over the rest of the
// held whole, in order, until the new whole arrives. A list whose first
// screenful is no head of its order (Agents; sections that reorder it)
// shows its held rows, stale or not, until its whole arrives, and before its
// first whole its first screenful where the store reads one
// (present::smartListSectionsHead), else nothing. One read at a time: one
// asked for while it runs leaves only the newest to read after it, and an
// answer that a commit or a newer question superseded is never shown. A
// read under way counts as deferred work. The whole is made apart in its
// sections with the bare contents of its rows (SmartListWhole) and then
// shared, never copied, by each answer that shows it. Main thread only.
class SmartListReader : public QObject {
    Q_OBJECT

public:
    // The rows read at once: more than a tall window shows.
    static constexpr std::int64_t headRows = 100;

    using Shape = SmartListReads::Shape;
    // How the whole is read on the worker.
    using WholeRead = std::function<SmartListReads::Rows(const Store& store, Shape shape, const QString& today)>;
    // Reads the whole apart from the store's own connection.
    static SmartListReads::Rows readApart(const Store& store, Shape shape, const QString& today);
    // How the list shows under the grouping when its first screenful is
    // the head of an order the store reads; none otherwise.
    static std::optional<Shape> shapeOf(SmartList list, Grouping grouping);

    // A list with a head, as it shows now: the fresh head, when the held
    // whole is not the list as it stands (or none is held), then the held
    // whole's to-dos from `from` on, but those of the head.
    struct Answer {
        std::optional<SmartListReads::Rows> head;
        std::shared_ptr<const SmartListWhole> whole;
        std::size_t from = 0;
    };

    explicit SmartListReader(std::weak_ptr<Store> store, QObject* parent = nullptr)
        : SmartListReader(std::move(store), readApart, parent)
    {
    }
    SmartListReader(std::weak_ptr<Store> store, WholeRead read, QObject* parent = nullptr);

    // The list's to-dos as they show now (Completed's as done); none while
    // a list without a head under the grouping has nothing held yet: the
    // caller keeps what it drew of this list, or draws none, until
    // wholeArrived. A read that fails shows nothing.
    std::optional<SelectionContents::Shown> shown(
        SmartList list, const QString& today, Grouping grouping, AgentsList::Scope agents = AgentsList::Scope::mine);

    // The same as a whole, for a list without a head under the grouping.
    // While nothing is held, its first screenful alone where the store reads
    // one (no more than headRows to-dos), else null: the caller keeps what
    // it drew or draws none.
    // Held long, it is made apart in the grouping's sections (dressedFor)
    // where they can be. A read that fails shows an empty whole.
    // By agent status its sections are those of `now`: a whole held answers
    // while they stand (SmartListWhole::standsAt), and one read meanwhile
    // for the same question is grouped for the moment it was asked at.
    std::shared_ptr<const SmartListWhole> wholeShown(SmartList list, const QString& today, Grouping grouping,
        AgentsList::Scope agents = AgentsList::Scope::mine, const QDateTime& now = {});

    // The same for a list that has a head under the grouping (shapeOf), its
    // held whole shared. A read that fails shows nothing.
    Answer answer(SmartList list, const QString& today, Grouping grouping);
    // The answer's to-dos in one list, none twice.
    static std::vector<TaskRecord> tasksOf(Answer answer);

signals:
    // The whole of the list last asked for is held: shown gives it.
    void wholeArrived(SmartList list);

private:
    struct Question {
        Shape shape;
        QString today;
        // What the whole's rows are made for.
        Grouping grouping = Grouping::ungrouped;
        // By agent status, the moment its statuses are read for; null in
        // every other grouping, or where none was given.
        QDateTime statusesAt;
        bool operator==(const Question&) const = default;
    };
    using Reads = WholeReads<Question, SmartListWhole>;
    using Asked = Reads::Asked;

    Asked asked(SmartList list, const QString& today, Grouping grouping, AgentsList::Scope agents,
        const QDateTime& now = {});
    QDateTime statusesMoment(Question question, const QDateTime& now) const;
    Answer shownNow(const Asked& asked);
    std::shared_ptr<const SmartListWhole> wholeNow(const Asked& asked);
    static std::shared_ptr<const SmartListWhole> empty();
    void hold(const Asked& asked, SmartListReads::Rows rows);
    std::optional<std::vector<TaskRecord>> shownWhole(const Asked& asked);
    bool holdsListOf(const Question& question) const;

    std::weak_ptr<Store> store_;
    Reads reads_;
    // The question by agent status asked last.
    std::optional<Asked> statusesAsked_;
};

} // namespace tf::app
