#pragma once

// The sidebar the sidebar tests start from (test code only), over a fixture
// with a store: lists at the top level, in a private folder and in a shared
// folder, with the queue read back as (entity type, id) in push order.

#include "testing/store/StoreFixture.h"

#include <optional>
#include <utility>
#include <vector>

namespace tf::testing {

// A queued change as (entity type, id).
using Queued = std::pair<QString, QString>;

template <class Base>
class SidebarLayout : public Base {
protected:
    // Top level: list "top1" (a0), private folder "pf" (a1), shared folder
    // "sf" (a2), list "top2" (a3). "pf" holds "in1" (a0) and "in2" (a1);
    // "sf" holds "sl1" (a0) and "sl2" (a1).
    void SetUp() override
    {
        Base::SetUp();
        ownList(QStringLiteral("top1"), QStringLiteral("a0"));
        this->put(PrivateFolderRecord(QStringLiteral("pf"), 5, kMe, QStringLiteral("Folder"), QStringLiteral("a1")));
        this->put(makeSharedFolder(QStringLiteral("sf")));
        FolderMembershipRecord folderMembership =
            makeFolderMembership(QStringLiteral("fm-sf"), kMe, QStringLiteral("sf"));
        folderMembership.sidebarPosition = QStringLiteral("a2");
        this->put(folderMembership);
        ownList(QStringLiteral("top2"), QStringLiteral("a3"));
        ownList(QStringLiteral("in1"), QStringLiteral("a0"), QStringLiteral("pf"));
        ownList(QStringLiteral("in2"), QStringLiteral("a1"), QStringLiteral("pf"));
        folderList(QStringLiteral("sl1"), QStringLiteral("a0"));
        folderList(QStringLiteral("sl2"), QStringLiteral("a1"));
    }

    void ownList(const QString& id, const QString& key, std::optional<QString> folder = std::nullopt,
                 const QString& title = {}, const QString& status = QStringLiteral("accepted"))
    {
        ListRecord list = makeList(id);
        if (!title.isEmpty())
            list.title = title;
        this->put(list);
        MembershipRecord m = makeMembership(QStringLiteral("m-") + id, kMe, id);
        m.sidebarPosition = key;
        m.privateFolderID = std::move(folder);
        m.status = status;
        this->put(m);
    }

    void folderList(const QString& id, const QString& position)
    {
        ListRecord list = makeList(id, 5, QStringLiteral("sf"));
        list.position = position;
        this->put(list);
    }

    std::vector<Queued> queued()
    {
        return this->store->read([](sql::Handle& h) {
            std::vector<Queued> all;
            for (const sql::Row& r : h.query(QStringLiteral("SELECT entity_type, entity_id FROM pending ORDER BY seq")))
                all.emplace_back(r.text(QStringLiteral("entity_type")), r.text(QStringLiteral("entity_id")));
            return all;
        });
    }

    QString membershipKey(const QString& listID)
    {
        return this->store->template fetch<MembershipRecord>("m-" + listID)->sidebarPosition;
    }

    void clearQueue()
    {
        this->store->write([](sql::Handle& h) {
            h.execute(QStringLiteral("DELETE FROM pending"));
            h.execute(QStringLiteral("DELETE FROM bases"));
        });
    }
};

} // namespace tf::testing
