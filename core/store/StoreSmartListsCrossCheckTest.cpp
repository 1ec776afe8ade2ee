// The smart lists and counts, which filter and count in SQL, against a plain
// in-memory filter over every row on stores of random to-dos.

#include "testing/store/StoreReadFixture.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace tf::testing {
namespace {

using SmartList = Store::SmartList;
using Shown = std::vector<std::pair<SmartList, std::int64_t>>;

const QString kBob = QStringLiteral("u-bob");

// The rules straight from their wording, over every row of the store.
class Expected {
public:
    // Copies the lists, to-dos and users once, so it must be made after the store is filled.
    // To-dos added later would not be seen; the settings that the test writes afterwards play no
    // part in these copies.
    explicit Expected(Store& store)
        : me_(store.currentUserID().value_or(QString())), lists_(store.lists()),
          tasks_(store.fetchAll<TaskRecord>()), users_(store.fetchAll<UserRecord>())
    {
        for (std::size_t i = 0; i < lists_.size(); ++i)
            offsets_.emplace(lists_[i].id, static_cast<std::int64_t>(i));
    }

    std::vector<TaskRecord> smartList(SmartList list, const QString& today) const
    {
        if (list == SmartList::Agents)
            return agentsList(Store::AgentScope::mine);
        const QString tomorrow = Store::dayAfter(today);
        std::vector<TaskRecord> kept = mine([&](const TaskRecord& t) {
            switch (list) {
            case SmartList::Assigned:
                return !t.completed && t.assigneeID && *t.assigneeID == me_;
            case SmartList::Starred:
                return !t.completed && t.starred;
            case SmartList::Today:
                // A text comparison, so odd values are settled by their characters: with today
                // 2024-03-09, "2024-3-10" and "soon" sort after it and are left out, although the
                // first looks like tomorrow.
                return !t.completed && t.dueDate && *t.dueDate <= today;
            case SmartList::Tomorrow:
                return !t.completed && t.dueDate && *t.dueDate == tomorrow;
            case SmartList::All:
                return !t.completed;
            case SmartList::Completed:
                return t.completed;
            case SmartList::Agents:
                break;
            }
            return false;
        });
        // The day lists mix to-dos of different lists by position alone, Completed goes by time,
        // and the rest keep the order of their lists.
        if (list == SmartList::Today || list == SmartList::Tomorrow)
            std::sort(kept.begin(), kept.end(), dayOrder);
        else if (list == SmartList::Completed)
            std::sort(kept.begin(), kept.end(), completionOrder);
        else
            sortByList(kept);
        return kept;
    }

    std::vector<TaskRecord> agentsList(Store::AgentScope scope) const
    {
        std::set<QString> agents;
        for (const UserRecord& u : users_) {
            // An agent without an owner counts only for everyone, as a missing ownerID equals no
            // user id.
            if (u.kind == QStringLiteral("agent") && (scope == Store::AgentScope::everyone || u.ownerID == me_))
                agents.insert(u.id);
        }
        std::vector<TaskRecord> kept =
            mine([&](const TaskRecord& t) { return !t.completed && t.assigneeID && agents.count(*t.assigneeID); });
        sortByList(kept);
        return kept;
    }

    Shown visibleSmartLists(Store& store, const QString& today) const
    {
        Shown shown;
        for (SmartList list : Store::allSmartLists()) {
            const auto count = static_cast<std::int64_t>(smartList(list, today).size());
            // The choice comes from the store's own setting(), so this does not check how a
            // missing or unknown value is read. "auto" shows a list only while it has to-dos, and
            // "show" does so even at zero.
            const QString choice = store.setting(QStringLiteral("smart_list.") + Store::rawValue(list));
            if (choice == QStringLiteral("show") || (choice == QStringLiteral("auto") && count > 0))
                shown.emplace_back(list, count);
        }
        return shown;
    }

    std::int64_t openInInbox() const
    {
        const auto inbox = std::find_if(lists_.begin(), lists_.end(), [](const ListRecord& l) { return l.isInbox; });
        if (inbox == lists_.end())
            return 0;
        return std::count_if(tasks_.begin(), tasks_.end(),
            [&](const TaskRecord& t) { return t.listID == inbox->id && !t.completed; });
    }

    std::map<QString, std::int64_t> openCounts() const
    {
        std::map<QString, std::int64_t> counts;
        // Goes over all to-dos, without the check on lists that mine() makes. A list with none
        // open gets no entry, and the store's map must lack it too.
        for (const TaskRecord& t : tasks_) {
            if (!t.completed)
                ++counts[t.listID];
        }
        return counts;
    }

private:
    template <class Keep>
    std::vector<TaskRecord> mine(Keep keep) const
    {
        std::vector<TaskRecord> kept;
        for (const TaskRecord& t : tasks_) {
            // A to-do whose list is not among the store's lists never counts, whatever `keep`
            // says.
            if (offsets_.count(t.listID) && keep(t))
                kept.push_back(t);
        }
        return kept;
    }

    void sortByList(std::vector<TaskRecord>& tasks) const
    {
        // Position ties are common, so the id settles them and only one order is right. at()
        // throws for an unknown list, so the to-dos must come from mine().
        std::sort(tasks.begin(), tasks.end(), [&](const TaskRecord& a, const TaskRecord& b) {
            return std::tuple(offsets_.at(a.listID), a.position, a.id) < std::tuple(offsets_.at(b.listID), b.position, b.id);
        });
    }

    static bool dayOrder(const TaskRecord& a, const TaskRecord& b)
    {
        return std::tie(a.position, a.id) < std::tie(b.position, b.id);
    }

    static bool completionOrder(const TaskRecord& a, const TaskRecord& b)
    {
        // To-dos without a completion time come first, then the latest completion. Past this check
        // both have a time or both lack it. Equal times fall to the id, highest first.
        if (a.completedAt.has_value() != b.completedAt.has_value())
            return !a.completedAt;
        if (a.completedAt && *a.completedAt != *b.completedAt)
            return *a.completedAt > *b.completedAt;
        return a.id > b.id;
    }

    QString me_;
    std::vector<ListRecord> lists_;
    std::vector<TaskRecord> tasks_;
    std::vector<UserRecord> users_;
    std::map<QString, std::int64_t> offsets_;
};

// One account with random lists, memberships and to-dos around `today`.
class RandomAccount {
public:
    // All draws come from one generator, so a draw added or moved changes everything after it for
    // the same seed.
    RandomAccount(Store& store, unsigned seed, const QString& today) : store_(store), random_(seed), today_(today) {}

    // In one write: a store on disk commits once.
    void fill(int listCount, int taskCount)
    {
        store_.write([&](sql::Handle& h) {
            // put() writes through this handle, which is meant only for the time of the write; it
            // is cleared at the end.
            h_ = &h;
            Store::setMeta(QStringLiteral("user_id"), kMe, h);
            addPeople();
            addFolders();
            for (int i = 0; i < listCount; ++i)
                addList(i);
            std::vector<int> order(static_cast<std::size_t>(taskCount));
            std::iota(order.begin(), order.end(), 0);
            // To-dos are inserted out of id order, so a result left in insertion order is unlikely
            // to pass for a sorted one.
            std::shuffle(order.begin(), order.end(), random_);
            for (int i : order)
                addTask(i, listCount);
            addSettings();
            h_ = nullptr;
        });
    }

private:
    template <class R>
    void put(const R& record)
    {
        RowCoding::insert(*h_, record);
    }

    template <class T>
    const T& pick(const std::vector<T>& choices)
    {
        // `choices` must not be empty. The reference points into the caller's vector, often a
        // temporary, so the value must be copied within the same expression.
        return choices[random_() % choices.size()];
    }

    bool chance(unsigned percent) { return random_() % 100 < percent; }

    void addPeople()
    {
        // Two agents belong to the signed-in user, one to Bob and one to nobody, so the two agent
        // scopes can give different results.
        const auto agent = [](const char* id, std::optional<QString> owner) {
            return UserRecord(QString::fromLatin1(id), 1, std::nullopt, QStringLiteral("Agent"),
                QStringLiteral("a@example.com"), std::nullopt, QStringLiteral("agent"), std::move(owner));
        };
        put(UserRecord(kMe, 1, std::nullopt, QStringLiteral("Me"), QStringLiteral("me@example.com")));
        put(UserRecord(kBob, 1, std::nullopt, QStringLiteral("Bob"), QStringLiteral("bob@example.com")));
        put(agent("ag-1", kMe));
        put(agent("ag-2", kMe));
        put(agent("ag-bob", kBob));
        put(agent("ag-nobody", std::nullopt));
    }

    void addFolders()
    {
        const std::vector<std::pair<const char*, const char*>> folders{{"sf-1", "accepted"}, {"sf-2", "pending"}};
        for (const auto& [id, status] : folders) {
            put(SharedFolderRecord(QString::fromLatin1(id), 1, QStringLiteral("Folder")));
            put(FolderMembershipRecord(QStringLiteral("fm-") + QString::fromLatin1(id), 1, kMe,
                QString::fromLatin1(id), QStringLiteral("editor"), false, QString::fromLatin1(status), std::nullopt,
                pick<QString>({"a", "b", "c"})));
        }
        put(SharedFolderRecord(QStringLiteral("sf-none"), 1, QStringLiteral("Not mine")));
    }

    void addList(int i)
    {
        // Padded to three digits, as in l-007; addTask builds the same text to point at the list.
        const QString id = QStringLiteral("l-%1").arg(i, 3, 10, QLatin1Char('0'));
        const std::optional<QString> folder =
            chance(70) ? std::nullopt : std::optional(pick<QString>({"sf-1", "sf-2", "sf-none"}));
        put(ListRecord(id, 1, QStringLiteral("List"), pick<QString>({"a", "b"}), i == 0, folder, std::nullopt));
        // Of ten values, 0 to 4 give an accepted membership, 5 and 6 a pending one, and 7 to 9
        // none. Only list 0 is the inbox, and it goes through the same draw.
        const unsigned membership = random_() % 10;
        if (membership < 7) {
            put(MembershipRecord(QStringLiteral("m-") + id, 1, kMe, id, QStringLiteral("editor"), false,
                membership < 5 ? QStringLiteral("accepted") : QStringLiteral("pending"), std::nullopt,
                pick<QString>({"a", "b", "c", "d"}), std::nullopt));
        }
        if (chance(30)) {
            put(MembershipRecord(QStringLiteral("mb-") + id, 1, kBob, id, QStringLiteral("editor"), false,
                QStringLiteral("accepted"), std::nullopt, QStringLiteral("a"), std::nullopt));
        }
    }

    std::optional<QString> dueDate()
    {
        if (chance(30))
            return std::nullopt;
        // About one in ten of the remaining due dates is not a plain day, to test that SQL and
        // Expected compare such text alike.
        if (chance(10))
            return pick<QString>({"", "soon", "2024-3-10", today_ + QStringLiteral("T08:00")});
        // Remainders 0 to 6 less 3 give days from three before to three after: 2024-03-06 to
        // 2024-03-12 for 2024-03-09.
        const QDate day = QDate::fromString(today_, Qt::ISODate).addDays(static_cast<int>(random_() % 7) - 3);
        return day.toString(Qt::ISODate);
    }

    void addTask(int i, int listCount)
    {
        const QString list = QStringLiteral("l-%1").arg(static_cast<int>(random_() % static_cast<unsigned>(listCount)),
            3, 10, QLatin1Char('0'));
        const bool completed = chance(30);
        // Just three times, two of them on the same day, make many ties, and some completed to-dos
        // get no time, so each step of completionOrder is used.
        const std::optional<QString> completedAt = completed && chance(70)
            ? std::optional(pick<QString>({"2024-01-01T00:00:00Z", "2024-02-01T00:00:00Z", "2024-02-01T09:30:00Z"}))
            : std::nullopt;
        const std::optional<QString> assignee = chance(40)
            ? std::nullopt
            : std::optional(pick<QString>({kMe, kBob, "ag-1", "ag-2", "ag-bob", "ag-nobody", "u-ghost"}));
        TaskRecord t(QStringLiteral("t%1").arg(i, 3, 10, QLatin1Char('0')), 1, list, QStringLiteral("To-do"),
            pick<QString>({"a0", "a1", "a2", "b"}), chance(30), dueDate(), std::nullopt, std::nullopt, completed,
            completedAt, std::nullopt, assignee, std::nullopt, std::nullopt);
        t.kindValue = chance(20) ? std::nullopt : std::optional(pick<QString>({"todo", "page", "link", "file"}));
        put(t);
    }

    void addSettings()
    {
        for (SmartList list : Store::allSmartLists()) {
            const QString choice = pick<QString>({"", "show", "auto", "hide", "sometimes"});
            // No row is written, so the store's handling of a missing setting is used as well.
            if (choice.isEmpty())
                continue;
            SettingRecord s;
            s.id = QStringLiteral("s-") + Store::rawValue(list);
            s.revision = 1;
            s.userID = kMe;
            s.key = QStringLiteral("smart_list.") + Store::rawValue(list);
            s.value = choice;
            put(s);
        }
    }

    Store& store_;
    sql::Handle* h_ = nullptr;
    std::mt19937 random_;
    QString today_;
};

void setBadge(Store& store, const QString& value)
{
    store.write([&](sql::Handle& h) {
        // The test calls this twice on one store with the same id, so the earlier row has to go
        // first.
        h.execute(QStringLiteral("DELETE FROM settings WHERE key = 'badge'"));
        SettingRecord s;
        s.id = QStringLiteral("s-badge");
        s.revision = 1;
        s.userID = kMe;
        s.key = QStringLiteral("badge");
        s.value = value;
        RowCoding::insert(h, s);
    });
}

// Fills each store, takes the expected results from its rows, then compares every smart list, the
// everyone scope, the shown lists with their counts, the open counts and two badge settings. The
// seed in the trace names the case that failed.
TEST(StoreSmartListsCrossCheck, SqlFiltersAndCountsMatchTheRulesOnRandomStores)
{
    struct Case {
        unsigned seed;
        const char* today;
        int lists;
        int tasks;
        bool onDisk = false; // many lists on disk: the day and star lists are read in parts
    };
    // Splitting depends on the lists the user holds, not on those created. About half are accepted
    // directly: of 150 some 75, and 75 / 32 gives 2 parts if the machine has the cores, while 12
    // lists stay in one part.
    const std::vector<Case> cases{
        {1, "2024-03-09", 12, 300},
        {2, "2024-02-28", 12, 300}, // tomorrow is a leap day
        {3, "2023-12-31", 25, 400}, // tomorrow is in the next year
        {4, "2024-03-09", 4, 200},  // few lists: many ties in list order
        {5, "2024-03-09", 520, 300},
        {6, "2024-06-01", 6, 12}, // some lists empty
        {7, "2024-06-01", 6, 12},
        {8, "2024-03-09", 520, 900, true},
        {9, "2024-02-28", 150, 400, true},
        {10, "2024-03-09", 12, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "seed " << c.seed);
        // Declared before the store, so it is destroyed after it and the file is not removed while
        // in use.
        QTemporaryDir dir;
        Store store{c.onDisk ? std::optional(dir.filePath(QStringLiteral("store.sqlite"))) : std::nullopt};
        const QString today = QString::fromLatin1(c.today);
        RandomAccount(store, c.seed, today).fill(c.lists, c.tasks);
        const Expected expected(store);

        for (SmartList list : Store::allSmartLists()) {
            SCOPED_TRACE(Store::rawValue(list).toStdString());
            const std::vector<TaskRecord> want = expected.smartList(list, today);
            const std::vector<TaskRecord> got = store.smartList(list, today);
            // Comparing ids first makes a wrong member or order readable in the output; the
            // comparison of whole records then covers the other fields.
            EXPECT_EQ(idsOf(got), idsOf(want));
            EXPECT_TRUE(got == want);
        }
        EXPECT_EQ(idsOf(store.agentsList(Store::AgentScope::everyone)),
            idsOf(expected.agentsList(Store::AgentScope::everyone)));
        EXPECT_EQ(store.visibleSmartLists(today), expected.visibleSmartLists(store, today));
        EXPECT_EQ(store.openCounts(), expected.openCounts());

        // Built in the system zone because localDate turns the instant back into a day there; the
        // badge then uses the same `today`.
        const QDateTime noon(QDate::fromString(today, Qt::ISODate), QTime(12, 0), QTimeZone::systemTimeZone());
        // Neither "off" nor "inbox", so badgeCount takes its Today branch.
        setBadge(store, QStringLiteral("overdue_today"));
        EXPECT_EQ(store.badgeCount(noon), static_cast<std::int64_t>(expected.smartList(SmartList::Today, today).size()));
        setBadge(store, QStringLiteral("inbox"));
        EXPECT_EQ(store.badgeCount(noon), expected.openInInbox());
    }
}

} // namespace
} // namespace tf::testing
