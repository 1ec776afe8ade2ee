#pragma once

// A very large account (test and benchmark code only): 100,000 to-dos in 500
// lists, the inbox holding 1,000 of them; five private folders of ten lists
// each and five shared folders holding the last fifty lists. The to-dos have
// three words each (tags among them), a third a due day in March 2024, a tenth
// a star, three in ten are completed. The same seed gives the same account.

#include "core/model/records/RecordTypes.h"
#include "core/store/Store.h"

#include <QString>

#include <iterator>
#include <optional>
#include <random>
#include <vector>

namespace tf::testing::LargeAccount {

constexpr int listCount = 500;
constexpr int taskCount = 100'000;
constexpr int inboxSize = 1'000;
constexpr int folderCount = 5; // private and shared each, ten lists apiece
inline const QString me = QStringLiteral("u-me");
// Among the due days: about 16,000 open to-dos are due by then.
inline const QString today = QStringLiteral("2024-03-15");

inline QString listID(int i)
{
    return QStringLiteral("l-%1").arg(i, 4, 10, QLatin1Char('0'));
}

inline QString key(int i)
{
    return QStringLiteral("a%1").arg(i, 5, 10, QLatin1Char('0'));
}

// The first to-dos fill the inbox, the others are spread over the other lists.
inline int listOf(int task)
{
    return task < inboxSize ? 0 : 1 + task % (listCount - 1);
}

inline std::vector<TaskRecord> makeTasks(int count)
{
    static const char* words[] = {"report", "draft", "milk", "call", "plan", "review", "budget", "trip", "garden",
        "invoice", "meeting", "fix", "paint", "read", "book", "send", "café", "order", "clean", "#work", "#home"};
    std::mt19937 random(42);
    const auto word = [&] { return QString::fromUtf8(words[random() % std::size(words)]); };
    std::vector<TaskRecord> tasks;
    tasks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int day = static_cast<int>(random() % 40);
        tasks.emplace_back(QStringLiteral("t-%1").arg(i, 6, 10, QLatin1Char('0')), 1, listID(listOf(i)),
            word() + QLatin1Char(' ') + word() + QLatin1Char(' ') + word(),
            key(i < inboxSize ? i : i / listCount), random() % 10 == 0,
            random() % 3 == 0 ? std::optional(QStringLiteral("2024-03-%1").arg(day % 28 + 1, 2, 10, QLatin1Char('0')))
                              : std::nullopt,
            std::nullopt, std::nullopt, random() % 10 < 3, std::nullopt, std::nullopt, std::nullopt, std::nullopt, me);
    }
    return tasks;
}

// Fills an empty store in one write, signed in as `me`.
inline void fill(Store& store, int tasks = taskCount)
{
    store.write([&](sql::Handle& h) {
        Store::setMeta(QStringLiteral("user_id"), me, h);
        RowCoding::insert(h, UserRecord(me, 1, std::nullopt, QStringLiteral("Me"), QStringLiteral("me@example.com")));
        for (int f = 0; f < folderCount; ++f) {
            RowCoding::insert(h, PrivateFolderRecord(QStringLiteral("pf-%1").arg(f), 1, me,
                QStringLiteral("Folder %1").arg(f), key(1000 + f)));
            RowCoding::insert(
                h, SharedFolderRecord(QStringLiteral("sf-%1").arg(f), 1, QStringLiteral("Shared %1").arg(f)));
            RowCoding::insert(h, FolderMembershipRecord(QStringLiteral("fm-%1").arg(f), 1, me,
                QStringLiteral("sf-%1").arg(f), QStringLiteral("editor"), false, QStringLiteral("accepted"),
                std::nullopt, key(2000 + f)));
        }
        for (int i = 0; i < listCount; ++i) {
            const bool shared = i >= listCount - folderCount * 10;
            const bool inPrivate = !shared && i >= listCount - folderCount * 20;
            RowCoding::insert(h, ListRecord(listID(i), 1, QStringLiteral("List %1").arg(i), key(i), i == 0,
                shared ? std::optional(QStringLiteral("sf-%1").arg(i % folderCount)) : std::nullopt, me));
            if (!shared) {
                RowCoding::insert(h, MembershipRecord(QStringLiteral("m-%1").arg(i), 1, me, listID(i),
                    QStringLiteral("owner"), true, QStringLiteral("accepted"), std::nullopt, key(i),
                    inPrivate ? std::optional(QStringLiteral("pf-%1").arg(i % folderCount)) : std::nullopt));
            }
        }
        for (const TaskRecord& t : makeTasks(tasks))
            RowCoding::insert(h, t);
    });
}

} // namespace tf::testing::LargeAccount
