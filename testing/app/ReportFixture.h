#pragma once

// Test code only: Bob's window model against the stand-in server on
// 127.0.0.1, with a scripted prompter, and people who invite him to lists
// and folders or comment on a list he shares; what the server keeps of
// reports and blocks.

#include "app/shell/AppModel.h"
#include "core/accounts/ReportPrompt.h"
#include "core/net/NetworkWatcher.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/ScriptedPrompter.h"
#include "platform/sql/Database.h"
#include "server/TfServer.h"
#include "testing/app/AppModelFixture.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace tf::testing {

class ReportFixture : public AnnAndBobFixture {
protected:
    FakeClock clock;
    QTemporaryDir folder;
    QSettings defaults{folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    kit::ScriptedPrompter prompter;
    std::unique_ptr<app::AppModel> bobModel = model(bob, harness.base());
    std::vector<std::unique_ptr<st::SyncTestClient>> people;

    std::unique_ptr<app::AppModel> model(const st::SyncTestClient& client, const QString& base)
    {
        app::AppModel::Sources s;
        s.clock = &clock;
        s.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        s.timeZoneID = [] { return QStringLiteral("UTC"); };
        s.storePath = folder.filePath(client.userId + QStringLiteral(".sqlite"));
        s.settings = &defaults;
        s.prompter = &prompter;
        const app::Account account{base, client.userId + QStringLiteral("@example.org"), QString::fromUtf8(client.token),
            client.userId};
        return std::make_unique<app::AppModel>(account, s);
    }

    // A new person on the server, signed in.
    st::SyncTestClient& person(const QString& email)
    {
        people.push_back(std::make_unique<st::SyncTestClient>(harness, email));
        return *people.back();
    }

    void walkBob() { blockOn(bobModel->engine().walk()); }

    // The sender's list with a pending invitation for Bob, walked in;
    // answers Bob's membership.
    MembershipRecord listInvitation(st::SyncTestClient& from)
    {
        const QString list = st::newId();
        ok(from.createList(list, QStringLiteral("Trip")));
        ok(from.post(QStringLiteral("/list_memberships"),
            JSONValue::object({{"id", st::newId()}, {"list_id", list}, {"email", bobMail}, {"role", "editor"}})));
        walkBob();
        for (const MembershipRecord& m : bobModel->store().myMemberships()) {
            if (m.listID == list)
                return m;
        }
        ADD_FAILURE() << "no invitation reached Bob";
        return {};
    }

    FolderMembershipRecord folderInvitation(st::SyncTestClient& from)
    {
        const QString shared = st::newId();
        ok(from.post(QStringLiteral("/shared_folders"), JSONValue::object({{"id", shared}, {"revision", 0},
            {"title", "House"}, {"membership_id", st::newId()}, {"sidebar_position", "a7"}})));
        ok(from.post(QStringLiteral("/folder_memberships"),
            JSONValue::object({{"id", st::newId()}, {"shared_folder_id", shared}, {"email", bobMail}, {"role", "editor"}})));
        walkBob();
        for (const FolderMembershipRecord& m : bobModel->store().myFolderMemberships()) {
            if (m.sharedFolderID == shared)
                return m;
        }
        ADD_FAILURE() << "no folder invitation reached Bob";
        return {};
    }

    // A comment of the sender on a list shared with Bob, walked in.
    CommentRecord comment(st::SyncTestClient& from, const QString& text)
    {
        const QString list = st::newId(), task = st::newId(), id = st::newId();
        ok(from.createList(list, QStringLiteral("Paint")));
        ok(from.createTask(task, list, QStringLiteral("Walls")));
        ok(from.post(QStringLiteral("/comments"),
            JSONValue::object({{"id", id}, {"revision", 0}, {"task_id", task}, {"list_id", list}, {"text", text}})));
        shareList(from, list, bob, bobMail);
        walkBob();
        const std::optional<CommentRecord> found = bobModel->store().fetch<CommentRecord>(id);
        EXPECT_TRUE(found) << "the comment did not reach Bob";
        return found.value_or(CommentRecord{});
    }

    // The server's reports by Bob: kind, target and note of each.
    std::vector<QStringList> serverReports()
    {
        return harness.server().database().read([&](sql::Handle& h) {
            std::vector<QStringList> found;
            for (const sql::Row& r : h.query(QStringLiteral("SELECT kind, target_id, note FROM reports WHERE reporter_id = ? "
                                                            "ORDER BY id"),
                     {bob.userId})) {
                found.push_back({r.text(QStringLiteral("kind")), r.text(QStringLiteral("target_id")),
                    r.text(QStringLiteral("note"))});
            }
            return found;
        });
    }

    // The user ids Bob has blocked, as the server has them.
    QStringList serverBlocked()
    {
        QStringList ids;
        for (const JSONValue& b : st::items(bob.get(QStringLiteral("/blocks")).body, "objects"))
            ids.append(st::textAt(b, "blocked_user_id"));
        ids.sort();
        return ids;
    }
};

} // namespace tf::testing
