// Ann's sidebar against the stand-in server on 127.0.0.1 in development
// mode, over the real socket: renames and new lists reach the server, and
// Bob's invitations and sharing arrive in her rows live.

#include "app/shell/AppModel.h"
#include "app/sidebar/SidebarRenameField.h"
#include "core/net/NetworkWatcher.h"
#include "core/net/SyncCoordinator.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/app/SidebarFixture.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using namespace std::chrono_literals;

class SidebarServer : public AnnAndBobFixture {
protected:
    FakeClock clock;
    QTemporaryDir folder;
    QSettings defaults{folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<app::SidebarViewController> sidebar;

    void SetUp() override
    {
        app::AppModel::Sources s;
        s.clock = &clock;
        s.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        s.timeZoneID = [] { return QStringLiteral("UTC"); };
        s.storePath = folder.filePath(QStringLiteral("ann.sqlite"));
        s.settings = &defaults;
        model = std::make_unique<app::AppModel>(
            app::Account{harness.base(), annMail, QString::fromUtf8(ann.token), ann.userId}, s);
        blockOn(model->startSync());
        ASSERT_TRUE(runUntil([&] { return model->syncStatus().kind() == SyncStatus::Kind::idle; }));
        sidebar = std::make_unique<app::SidebarViewController>(*model);
        sidebar->resize(248, 720);
        sidebar->show();
        QApplication::setActiveWindow(sidebar.get());
    }
    void TearDown() override
    {
        sidebar.reset();
        blockOn(model->shutdown());
    }

    void syncNow()
    {
        blockOn(model->coordinator().syncNow());
        drainEvents();
    }
    // Lets live changes, their debounced rounds and the row animations run.
    bool until(const std::function<bool()>& done)
    {
        return runUntil([&] {
            clock.advance(100ms);
            return done();
        });
    }
    QString serverTitle(const QString& listID)
    {
        const JSONValue::Array found = st::items(ann.getIds(QStringLiteral("/lists"), {listID}).body, "objects");
        return found.empty() ? QString() : st::textAt(found.front(), "title");
    }
    void rename(const QString& key, const QString& typed)
    {
        sidebar->beginRename(key, 0);
        app::SidebarRenameField* field = sidebar->cellFor(key)->textField();
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

TEST_F(SidebarServer, RenamesAndNewListsReachTheServer)
{
    const QString list = st::newId();
    ok(ann.createList(list, QStringLiteral("Groceries")));
    ASSERT_TRUE(until([&] { return sidebar->outline().rowOf(QStringLiteral("list:") + list) >= 0; }));

    rename(QStringLiteral("list:") + list, QStringLiteral("  Errands  "));
    syncNow();
    EXPECT_EQ(serverTitle(list), QStringLiteral("Errands"));

    sidebar->newList();
    drainEvents();
    ASSERT_TRUE(model->selection().has_value());
    const QString made = *model->selection()->listID();
    QTest::keyClicks(sidebar->cellFor(QStringLiteral("list:") + made)->textField(), QStringLiteral("Trip"));
    QTest::keyClick(sidebar->cellFor(QStringLiteral("list:") + made)->textField(), Qt::Key_Return);
    syncNow();
    EXPECT_EQ(serverTitle(made), QStringLiteral("Trip"));
}

TEST_F(SidebarServer, InvitationsAndTheSharedMarkArriveLive)
{
    const QString invited = st::newId(), shared = st::newId(), house = st::newId();
    ok(bob.createList(invited, QStringLiteral("Trip")));
    ok(bob.post(QStringLiteral("/list_memberships"),
        JSONValue::object({{"id", st::newId()}, {"list_id", invited}, {"email", annMail}, {"role", "editor"}})));
    ok(bob.post(QStringLiteral("/shared_folders"), JSONValue::object({{"id", house}, {"revision", 0}, {"title", "House"},
        {"membership_id", st::newId()}, {"sidebar_position", "a7"}})));
    ok(bob.post(QStringLiteral("/folder_memberships"),
        JSONValue::object({{"id", st::newId()}, {"shared_folder_id", house}, {"email", annMail}, {"role", "editor"}})));
    ok(bob.createList(shared, QStringLiteral("Paint")));
    shareList(bob, shared, ann, annMail);

    const auto hasRow = [&](const QString& title, bool dot, bool mark) {
        for (const QString& key : sidebar->outline().rows()) {
            app::SidebarCell* cell = sidebar->cellFor(key);
            if (cell && cell->node() && cell->node()->title == title) {
                return (cell->count()->text() == QString(QChar(0x25CF))) == dot && !cell->sharedMark()->isHidden() == mark;
            }
        }
        return false;
    };
    ASSERT_TRUE(until([&] {
        return hasRow(QStringLiteral("Trip"), true, false) && hasRow(QStringLiteral("House"), true, false)
            && hasRow(QStringLiteral("Paint"), false, true);
    })) << sidebar->outline().rows().join(QLatin1Char(' ')).toStdString();
}

} // namespace
} // namespace tf::testing
