#pragma once

// An engine over a store of one signed-in user whose lists and to-dos the
// test lays out in a line each, on a clock pinned to 2026-05-04 09:00 UTC
// (tests run with TZ=UTC), and a temporary folder standing in for the
// group container (test code only).

#include "testing/sync/SyncEngineFixture.h"

#include <QTemporaryDir>

#include <optional>

namespace tf::testing {

class WidgetStoreFixture : public SyncEngineFixture {
protected:
    static constexpr const char* kToday = "2026-05-04";
    QTemporaryDir container;

    WidgetStoreFixture() : SyncEngineFixture()
    {
        store->setMeta(QStringLiteral("user_id"), kMe);
        clock.advance(std::chrono::milliseconds(clock.now().msecsTo(QDateTime(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC))));
    }

    std::optional<QString> base() const { return container.path(); }

    // A list the user sees (an accepted membership), or one without a
    // membership when `member` is false.
    ListRecord addList(const QString& id, const QString& title, const QString& position, bool inbox = false,
                       bool member = true)
    {
        ListRecord list = makeList(id);
        list.title = title;
        list.position = position;
        list.isInbox = inbox;
        put(list);
        if (member)
            put(makeMembership(QStringLiteral("m-") + id, kMe, id));
        return list;
    }

    struct Open {
        std::optional<QString> due = std::nullopt;
        bool starred = false;
        QString position = QStringLiteral("a0");
        std::optional<QString> kind = QStringLiteral("todo");
        bool completed = false;
    };
    TaskRecord addTask(const QString& id, const QString& listID, const Open& facts)
    {
        TaskRecord task = makeTask(id, listID);
        task.title = QStringLiteral("Title ") + id;
        task.dueDate = facts.due;
        task.starred = facts.starred;
        task.position = facts.position;
        task.kindValue = facts.kind;
        task.completed = facts.completed;
        put(task);
        return task;
    }
    TaskRecord addTask(const QString& id, const QString& listID) { return addTask(id, listID, Open{}); }

    // The day key `days` after the pinned day.
    static QString day(int days)
    {
        return QDate(2026, 5, 4).addDays(days).toString(Qt::ISODate);
    }
};

} // namespace tf::testing
