#pragma once

// Test code only: a window's selection over a real in-memory store (lists
// are the signed-in user's, in id order), with the
// user defaults in a temporary INI file, the command bar's memory in a
// temporary home and every hook written down in the order it ran.

#include "app/shell/SelectionHistory.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/app/AppHomeFixture.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/TableRows.h"

#include <QSettings>
#include <QStringList>

#include <memory>

namespace tf::testing {

class SelectionFixture : public AppHomeFixture {
protected:
    SelectionFixture()
    {
        makeHome();
        store.setMeta(QStringLiteral("user_id"), kMe);
        settings = std::make_unique<QSettings>(root.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        history = std::make_unique<app::SelectionHistory>(store, *settings,
            app::SelectionHistory::Hooks{
                [this] { events << QStringLiteral("selection"); },
                [this] { events << QStringLiteral("tasks"); },
                [this] { events << QStringLiteral("filter"); },
                [this] { events << QStringLiteral("presence"); },
            });
    }

    void putList(const QString& id, bool inbox = false)
    {
        ListRecord list = makeList(id);
        list.isInbox = inbox;
        store.write([&](sql::Handle& h) {
            RowCoding::insert(h, list);
            RowCoding::insert(h, makeMembership(QStringLiteral("m-") + id, kMe, id));
        });
    }
    void putTask(const QString& id, const QString& listID, bool completed = false)
    {
        TaskRecord task = makeTask(id, listID);
        task.completed = completed;
        store.write([&](sql::Handle& h) { RowCoding::insert(h, task); });
    }
    void dropList(const QString& id) { deleteRowsWhere(store, QStringLiteral("lists"), QStringLiteral("id"), id); }
    void dropTask(const QString& id) { deleteRowsWhere(store, QStringLiteral("tasks"), QStringLiteral("id"), id); }
    void breakTable(const QString& table)
    {
        store.write([&](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE ") + table); });
    }

    void select(const app::Selection& selection) { history->setSelection(selection); }
    QString lastSelection() const { return settings->value(QStringLiteral("lastSelection")).toString(); }
    QStringList takeEvents() { return std::exchange(events, {}); }

    Store store{std::nullopt};
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<app::SelectionHistory> history;
    QStringList events;
};

} // namespace tf::testing
