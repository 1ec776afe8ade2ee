#pragma once

// Test code only: Ann's list "Groceries" on the stand-in server on
// 127.0.0.1, shared with Bob (an editor) and with a pending invitation for
// Cal; the window models of Ann and Bob syncing over the real socket on the
// test's clock; and what the server holds of memberships and links.

#include "app/sharing/SharingState.h"
#include "app/sharing/SharingWindowController.h"
#include "testing/app/ServerWindowsFixture.h"

#include <QUrlQuery>

namespace tf::testing {

class SharingFixture : public ServerWindowsFixture {
protected:
    const QString calMail = QStringLiteral("cal@example.org");
    st::SyncTestClient cal{harness, calMail};
    const QString groceries = st::newId();
    QString bobMembership, calInvitation;
    std::vector<std::unique_ptr<app::SharingState>> states;

    void SetUp() override
    {
        ok(ann.createList(groceries, QStringLiteral("Groceries")));
        bobMembership = shareList(ann, groceries, bob, bobMail);
        calInvitation = st::textAt(ok(ann.post(QStringLiteral("/list_memberships"),
            JSONValue::object({{"id", st::newId()}, {"list_id", groceries}, {"email", calMail}, {"role", "viewer"}}))),
            "id");
        anns = model(ann);
        bobs = model(bob);
        startSyncing(*anns);
        startSyncing(*bobs);
    }
    void TearDown() override
    {
        app::SharingWindowController::closeAll();
        drainEvents();
        states.clear();
        ServerWindowsFixture::TearDown();
    }

    app::SharingState& open(app::AppModel& m, const app::ShareTarget& target)
    {
        states.push_back(std::make_unique<app::SharingState>(m, target));
        app::SharingState& s = *states.back();
        settle(m);
        return s;
    }
    app::SharingState& openList(app::AppModel& m, const QString& listID)
    {
        return open(m, app::ShareTarget::list(*m.store().fetch<ListRecord>(listID)));
    }
    // Until the link reads, link operations and store changes started so
    // far have landed.
    void settle(app::AppModel& m)
    {
        drainEvents();
        syncUntil([&] {
            const bool busy = std::any_of(states.begin(), states.end(), [](const auto& s) { return s->linkBusy(); });
            return !busy && m.syncStatus().kind() == SyncStatus::Kind::idle
                && app::DeferredWork::shared().pending() == 0;
        });
        drainEvents();
    }
    // Pulls in what the server has now and lets the sheets follow.
    void walk(app::AppModel& m)
    {
        blockOn(m.engine().walk());
        drainEvents();
    }
    // The changes the model has still to push.
    static std::int64_t pending(app::AppModel& m)
    {
        return m.store().read(
            [](sql::Handle& h) { return *h.scalar(QStringLiteral("SELECT COUNT(*) FROM pending"))->integer(); });
    }
    // Until the model has pushed everything it queued.
    bool pushed(app::AppModel& m)
    {
        return syncUntil([&] { return pending(m) == 0; });
    }

    // The link the server has for the list, or null.
    JSONValue serverLink(const QString& listID)
    {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("list_id"), listID);
        return st::at(ann.get(QStringLiteral("/invite_links"), q).body, "link");
    }
    // A membership as the server has it ("/list_memberships" or
    // "/folder_memberships"), or null once it is gone.
    JSONValue serverMembership(const QString& path, const QString& id)
    {
        const JSONValue::Array found = st::items(ann.getIds(path, {id}).body, "objects");
        return found.empty() ? JSONValue() : found.front();
    }
    static QStringList names(const app::SharingState& s)
    {
        QStringList out;
        for (const SharingSheet::Row& row : s.sheet().rows)
            out << row.name;
        return out;
    }
    static const SharingSheet::Row* rowNamed(const app::SharingState& s, const QString& name)
    {
        for (const SharingSheet::Row& row : s.sheet().rows) {
            if (row.name == name)
                return &row;
        }
        return nullptr;
    }
};

} // namespace tf::testing
