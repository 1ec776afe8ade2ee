/*
 * Fills a store with rows computed from their index, so that a comment or a read marker can name
 * its to-do without reading it back. A generator with a fixed seed picks the other people and the
 * to-dos commented on. Benchmarks either call fill on a store of their own or share the one file
 * that filled makes on first use.
 */
#pragma once

// The activity benchmarks' account: 10,000 to-dos and 20,000 comments in 100
// lists (five of them in a shared folder), half the to-dos made, completed or
// assigned by others and most comments by others (one in twenty mentioning
// the user), with a read marker on every tenth to-do; `scale` times as many
// to-dos and comments in the same lists.

#include "core/model/records/RecordTypes.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/activity/TimeIDs.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QStringList>
#include <QTimeZone>

#include <random>

namespace tf::bench::ActivityAccount {

using tf::testing::idAt;

constexpr int listCount = 100;
constexpr int folderLists = 5;
constexpr int taskCount = 10'000;
constexpr int commentCount = 20'000;
inline const QString me = QStringLiteral("u-me");
inline const QStringList others{QStringLiteral("u-bob"), QStringLiteral("u-cat"), QStringLiteral("ag-1")};
inline const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());

inline QString listID(int i) { return QStringLiteral("l-%1").arg(i, 3, 10, QLatin1Char('0')); }

// Ten minutes apart from an hour after start: to-do 0 at 01:00, to-do 6 at 02:00. What happens to
// a to-do below falls within 500 seconds of this, so before the next is made.
inline QDateTime madeAt(int task) { return start.addSecs(3600 + task * 600); }

inline QString taskID(int task) { return idAt(madeAt(task), task); }

inline void fill(Store& store, int scale = 1)
{
    const int tasks = taskCount * scale;
    const int comments = commentCount * scale;
    // The seed is fixed, so the draws repeat from run to run; they depend on call order, and one
    // more draw early on shifts the later picks.
    std::mt19937 random(7);
    const auto someone = [&] { return others[static_cast<qsizetype>(random() % others.size())]; };
    store.write([&](sql::Handle& h) {
        Store::setMeta(QStringLiteral("user_id"), me, h);
        RowCoding::insert(h, UserRecord(me, 1, std::nullopt, QStringLiteral("Mia"), QStringLiteral("mia@example.com")));
        RowCoding::insert(h, SharedFolderRecord(QStringLiteral("sf-1"), 1, QStringLiteral("Family")));
        RowCoding::insert(h, FolderMembershipRecord(idAt(start, 0), 1, me, QStringLiteral("sf-1"),
            QStringLiteral("editor"), false, QStringLiteral("accepted"), std::nullopt, QStringLiteral("z")));
        for (int i = 0; i < listCount; ++i) {
            const bool inFolder = i < folderLists;
            RowCoding::insert(h, ListRecord(listID(i), 1, QStringLiteral("List %1").arg(i), QStringLiteral("a"), i == 0,
                inFolder ? std::optional(QStringLiteral("sf-1")) : std::nullopt, std::nullopt));
            // In the folder's lists the user gets no membership of their own, only the folder's
            // above.
            if (!inFolder) {
                RowCoding::insert(h, MembershipRecord(idAt(start, i + 1), 1, me, listID(i), QStringLiteral("owner"),
                    true, QStringLiteral("accepted"), std::nullopt, QStringLiteral("a")));
            }
            RowCoding::insert(h, MembershipRecord(idAt(start.addDays(1), i), 1, someone(), listID(i),
                QStringLiteral("editor"), false, QStringLiteral("accepted"), std::nullopt, QStringLiteral("a")));
        }
        for (int i = 0; i < tasks; ++i) {
            const QDateTime made = madeAt(i);
            // Hides the list of the same name inside this loop; someone, written outside it, still
            // draws from the list.
            const bool others = i % 2 == 0;
            // To-do 21, made by the user at 04:30, goes to list 21, is assigned to the user at
            // 04:32 and completed by another at 04:35.
            TaskRecord t(taskID(i), 1, listID(i % listCount), QStringLiteral("To-do %1").arg(i), QStringLiteral("a"),
                false, std::nullopt, std::nullopt, std::nullopt, i % 3 == 0, std::nullopt, std::nullopt, std::nullopt,
                std::nullopt, others ? someone() : me);
            if (t.completed) {
                t.completedByID = someone();
                t.completedAt = made.addSecs(300).toString(Qt::ISODateWithMs);
            }
            if (i % 7 == 0) {
                t.assigneeID = me;
                t.assignedByID = someone();
                t.assignedAt = made.addSecs(120).toString(Qt::ISODate);
            }
            RowCoding::insert(h, t);
            if (i % 10 == 0) {
                ReadMarkerRecord marker;
                marker.id = QStringLiteral("rm-%1").arg(i);
                marker.revision = 1;
                marker.userID = me;
                marker.taskID = t.id;
                // Later than the assignment and completion above, yet before the latest comments,
                // which come up to 500 seconds after the to-do and so stay beyond the marker.
                marker.readThroughID = idAt(made.addSecs(400), 0);
                RowCoding::insert(h, marker);
            }
        }
        for (int i = 0; i < comments; ++i) {
            const int task = static_cast<int>(random() % static_cast<unsigned>(tasks));
            CommentRecord c;
            c.id = idAt(madeAt(task).addSecs(1 + i % 500), i);
            c.revision = 1;
            c.taskID = taskID(task);
            // Must repeat the list chosen in the to-do loop, or the comment would name another
            // list than its to-do.
            c.listID = listID(task % listCount);
            c.authorID = i % 4 == 0 ? me : someone();
            c.text = i % 20 == 0 ? QStringLiteral("@Mia could you look at this?")
                                 : QStringLiteral("A comment of a few words about the to-do");
            RowCoding::insert(h, c);
        }
        SettingRecord mark;
        mark.id = QStringLiteral("s-read");
        mark.revision = 1;
        mark.userID = me;
        mark.key = QStringLiteral("activity_read_at");
        // With 10,000 to-dos this is 5,503,600 seconds after start, so to-dos 9,167 to 9,999 are
        // made after the mark: about the last twelfth, at larger scales too.
        mark.value = start.addSecs(3600 + qint64(tasks) * 550).toString(Qt::ISODate);
        RowCoding::insert(h, mark);
    });
}

// The account filled once per run in a store file of its own, with the
// application home beside it.
struct Filled {
    QTemporaryDir dir;
    // Declared after dir, whose path it needs: members are initialised in this order.
    QString path = dir.filePath(QStringLiteral("store.sqlite"));

    Filled()
    {
        qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        Store store(path);
        // The store is local and ends with the constructor; users open the file again by path.
        fill(store);
    }
};

inline Filled& filled()
{
    static Filled shared;
    return shared;
}

} // namespace tf::bench::ActivityAccount
