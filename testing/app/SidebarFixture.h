#pragma once

// Test code only: a sidebar on screen over a window model of
// AppModelFixture, with the records the sidebar shows written straight into
// the store, told to the pane as store changes, and the rows read as a
// person sees them.

#include "app/sidebar/SidebarCell.h"
#include "app/sidebar/SidebarViewController.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"
#include "kit/tables/RowFields.h"
#include "testing/app/AppModelFixture.h"
#include "testing/store/PutRecord.h"
#include "testing/store/RecordMakers.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace tf::testing {

// The item titled `title` of `menu` or of one of its submenus; null when
// there is none.
inline QAction* findMenuItem(const QMenu& menu, const QString& title)
{
    for (QAction* item : menu.actions()) {
        if (item->menu()) {
            if (QAction* inner = findMenuItem(*item->menu(), title)) {
                return inner;
            }
        } else if (kit::ActionRouter::title(item) == title) {
            return item;
        }
    }
    return nullptr;
}

class SidebarFixture : public AppModelFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();
    std::unique_ptr<app::SidebarViewController> sidebar;

    ~SidebarFixture() override
    {
        sidebar.reset();
        model.reset();
    }

    app::SidebarViewController& show()
    {
        sidebar = std::make_unique<app::SidebarViewController>(*model);
        sidebar->resize(248, 720);
        sidebar->show();
        QApplication::setActiveWindow(sidebar.get());
        settle();
        return *sidebar;
    }

    // Lets queued store changes and row animations finish.
    void settle()
    {
        drainEvents();
        clock.advance(std::chrono::milliseconds(250));
        drainEvents();
    }
    void changed()
    {
        model->noteStoreChange();
        settle();
    }

    template <class R>
    void put(const R& record)
    {
        putRecord(model->store(), record);
    }
    // A list of mine at sidebar position `position`, in a private folder
    // when given.
    QString putList(const QString& id, const QString& title, const QString& position,
                    std::optional<QString> folder = std::nullopt)
    {
        putOwnList(model->store(), account.userID, id, title, position, std::move(folder));
        return id;
    }
    void putFolder(const QString& id, const QString& title, const QString& position)
    {
        put(PrivateFolderRecord(id, 5, account.userID, title, position));
    }
    // A shared folder I belong to with `role`, holding lists `ids`.
    void putSharedFolder(const QString& id, const QString& title, const QString& role, const QStringList& ids,
                         std::optional<QString> position = std::nullopt)
    {
        SharedFolderRecord folder = makeSharedFolder(id);
        folder.title = title;
        put(folder);
        FolderMembershipRecord m = makeFolderMembership(QStringLiteral("fm-") + id, account.userID, id);
        m.role = role;
        m.sidebarPosition = position.value_or(QStringLiteral("z") + id);
        put(m);
        for (const QString& listID : ids) {
            ListRecord list = makeList(listID, 5, id);
            put(list);
        }
    }
    void putInvite(const QString& membershipID, const QString& listID)
    {
        MembershipRecord m = makeMembership(membershipID, account.userID, listID);
        m.status = QStringLiteral("pending");
        put(m);
    }
    void putMe(const QString& name)
    {
        UserRecord me = makeUser(account.userID);
        me.name = name;
        put(me);
    }
    void putSetting(const QString& key, const QString& value)
    {
        SettingRecord s = makeSetting(QStringLiteral("s-") + key, account.userID);
        s.key = key;
        s.value = value;
        put(s);
    }

    // In this order: my Groceries; Paint in my private folder "Home &
    // Garden"; my empty private folder Work; the shared folder Club where I
    // edit, with Rota; the shared folder Team I own with Plans in it; Bob's
    // list Trip where I edit.
    void putEveryKindOfRow()
    {
        putList(QStringLiteral("groceries"), QStringLiteral("Groceries"), QStringLiteral("a1"));
        putFolder(QStringLiteral("home"), QStringLiteral("Home & Garden"), QStringLiteral("a2"));
        putList(QStringLiteral("paint"), QStringLiteral("Paint"), QStringLiteral("a3"), QStringLiteral("home"));
        putFolder(QStringLiteral("work"), QStringLiteral("Work"), QStringLiteral("a4"));
        putSharedFolder(QStringLiteral("club"), QStringLiteral("Club"), QStringLiteral("editor"), {QStringLiteral("rota")},
            QStringLiteral("a5"));
        putSharedFolder(QStringLiteral("team"), QStringLiteral("Team"), QStringLiteral("owner"), {QStringLiteral("plans")},
            QStringLiteral("a6"));
        ListRecord trip = makeList(QStringLiteral("trip"));
        trip.title = QStringLiteral("Trip");
        put(trip);
        MembershipRecord editor = makeMembership(QStringLiteral("m-trip"), account.userID, QStringLiteral("trip"));
        editor.role = QStringLiteral("editor");
        editor.sidebarPosition = QStringLiteral("a7");
        put(editor);
    }

    // The item titled `title` (in a submenu too) of the menu for the row
    // `key` (none: the background), filled into `menu`; null when absent.
    QAction* menuItem(QMenu& menu, const std::optional<QString>& key, const QString& title)
    {
        const app::SidebarNode* node = key ? sidebar->node(*key) : nullptr;
        if (key && !node) {
            return nullptr;
        }
        sidebar->fillMenu(menu, node ? std::optional<app::SidebarNode>(*node) : std::nullopt);
        return findMenuItem(menu, title);
    }
    kit::OutlineTable& outline() { return sidebar->outline(); }
    QStringList rows() { return outline().rows(); }
    app::SidebarCell* cell(const QString& key) { return sidebar->cellFor(key); }
    QString field(const QString& key, const QString& name) { return kit::RowFields::value(cell(key), name); }
    QPoint centreOf(const QString& key)
    {
        const kit::RowTable& table = outline().table();
        return table.rectOfRow(outline().rowOf(key)).center() - QPoint(0, table.verticalScrollBar()->value());
    }
    void click(const QString& key)
    {
        QTest::mouseClick(outline().table().viewport(), Qt::LeftButton, {}, centreOf(key));
        settle();
    }
    // As the desktop sends one: a click, then the double press.
    void doubleClick(const QString& key)
    {
        QTest::mouseClick(outline().table().viewport(), Qt::LeftButton, {}, centreOf(key));
        QTest::mouseDClick(outline().table().viewport(), Qt::LeftButton, {}, centreOf(key));
        settle();
    }
    QStringList selectedRows() { return outline().selectedItems(); }
};

} // namespace tf::testing
