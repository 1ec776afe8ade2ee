#pragma once

// The local edits over an in-memory store, signed in as kMe, with a
// hand-driven clock (test code only): no transport and no engine. With what
// their tests share: the error an operation throws, a dump of every row and
// queue entry to show that a failed operation wrote nothing, and short makers.

#include "core/model/values/EngineError.h"
#include "core/store/QueueRow.h"
#include "core/sync/DetailEdits.h"
#include "core/sync/EditContext.h"
#include "core/sync/LinkEdits.h"
#include "core/sync/MembershipEdits.h"
#include "core/sync/OrderEdits.h"
#include "core/sync/PageEdits.h"
#include "core/sync/ReminderEdits.h"
#include "core/sync/SettingEdits.h"
#include "core/sync/SidebarEdits.h"
#include "core/sync/SubtaskEdits.h"
#include "core/sync/TaskEdits.h"
#include "platform/clock/Clock.h"
#include "testing/store/StoreFixture.h"

#include <QLocale>

#include <functional>

namespace tf::testing {

inline QString describe(const sql::Value& value)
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
inline QString everything(Store& store)
{
    QString dump;
    for (const auto& [key, json] : store.snapshot())
        dump += key + QStringLiteral("=") + QString::fromUtf8(json.serialize()) + QStringLiteral("\n");
    store.read([&](sql::Handle& h) {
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

// The helpers of the local-edit tests, over any fixture with a store.
template <class Base>
class EditChecks : public Base {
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

    static QString describe(const sql::Value& value) { return testing::describe(value); }

    QString everything() { return testing::everything(*this->store); }

    std::optional<QueueRow> queued(EntityType type, const QString& id) { return queueRow(*this->store, type, id); }

    std::int64_t pendingCount() { return this->rows(QStringLiteral("pending")); }

    // A base's value for one key, as JSON text; none without a base.
    std::optional<QString> baseField(EntityType type, const QString& id, const QString& key)
    {
        const auto base = this->store->base(type, id);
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
        this->put(p);
    }
};

// A store signed in as kMe and a clock, and each kind of local edit over
// them, named as the engine names them (engine->tasks() is tasks() here).
class SignedInStore : public SignedInStoreFixture {
protected:
    EditContext edits() { return EditContext{store, kMe, Limits(), clock}; }
    TaskEdits tasks() { return TaskEdits(edits()); }
    OrderEdits order() { return OrderEdits(edits()); }
    MembershipEdits memberships() { return MembershipEdits(edits()); }
    SidebarEdits sidebar() { return SidebarEdits(edits()); }
    DetailEdits details() { return DetailEdits(edits()); }
    ReminderEdits reminders() { return ReminderEdits(edits()); }
    SubtaskEdits subtasks() { return SubtaskEdits(edits()); }
    LinkEdits links() { return LinkEdits(edits()); }
    SettingEdits settings() { return SettingEdits(edits()); }
    PageEdits pages() { return PageEdits(edits()); }

    FakeClock clock;
};

class LocalEditFixture : public EditChecks<SignedInStore> {};

} // namespace tf::testing
