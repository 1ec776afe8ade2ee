#pragma once

// The engine fixture with what the tests of local edits share (test code
// only): the error an operation throws, a dump of every row and queue
// entry to show that a failed operation wrote nothing, and short makers.

#include "core/model/values/EngineError.h"
#include "core/store/QueueRow.h"
#include "testing/sync/SyncEngineFixture.h"

#include <QLocale>

#include <functional>

namespace tf::testing {

class LocalEditFixture : public SyncEngineFixture {
protected:
    // Limit sentences group digits as the user's locale does.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // The EngineError the operation throws; none when it succeeds.
    static std::optional<EngineError> failure(const std::function<void()>& operation)
    {
        try {
            operation();
        } catch (const EngineError& e) {
            return e;
        }
        return std::nullopt;
    }

    static QString describe(const sql::Value& value)
    {
        if (const QString* text = value.text())
            return *text;
        if (const std::int64_t* integer = value.integer())
            return QString::number(*integer);
        if (const QByteArray* blob = value.blob())
            return QString::fromLatin1(blob->toHex());
        return QStringLiteral("NULL");
    }

    // Every record, pending row, base, sent create and undo entry.
    QString everything()
    {
        QString dump;
        for (const auto& [key, json] : store->snapshot())
            dump += key + QStringLiteral("=") + QString::fromUtf8(json.serialize()) + QStringLiteral("\n");
        store->read([&](sql::Handle& h) {
            for (const QString& table : {QStringLiteral("pending"), QStringLiteral("bases"),
                                         QStringLiteral("sent_creates"), QStringLiteral("undo_log")}) {
                for (const sql::Row& row : h.query(QStringLiteral("SELECT * FROM ") + table)) {
                    dump += table;
                    for (int i = 0; i < row.columnCount(); ++i)
                        dump += QStringLiteral(" ") + describe(row.at(i));
                    dump += QStringLiteral("\n");
                }
            }
        });
        return dump;
    }

    std::optional<QueueRow> queued(EntityType type, const QString& id) { return queueRow(*store, type, id); }

    std::int64_t pendingCount() { return count(QStringLiteral("SELECT COUNT(*) FROM pending")); }

    // A base's value for one key, as JSON text; none without a base.
    std::optional<QString> baseField(EntityType type, const QString& id, const QString& key)
    {
        const auto base = store->base(type, id);
        if (!base)
            return std::nullopt;
        return QString::fromUtf8(base->at(key).serialize());
    }

    // The user's stored preference for a list, as the server last sent it.
    void putPreference(const QString& listID, const QString& sort, const QStringList& order)
    {
        ListPreferenceRecord p;
        p.id = QStringLiteral("pref");
        p.revision = 5;
        p.userID = kMe;
        p.listID = listID;
        p.sort = sort;
        p.manualOrder = order;
        put(p);
    }

    TaskRecord putTask(const QString& id, const QString& listID, const QString& position, bool starred = false,
                       bool completed = false)
    {
        TaskRecord task = makeTask(id, listID);
        task.position = position;
        task.starred = starred;
        task.completed = completed;
        put(task);
        return task;
    }
};

} // namespace tf::testing
