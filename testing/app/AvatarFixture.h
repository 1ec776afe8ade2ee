#pragma once

// Test code only: avatar views over a window model whose store holds the
// users the test writes; reloads and frames of each view are counted.

#include "app/views/people/AvatarView.h"
#include "platform/async/Blocking.h"
#include "testing/app/MainWindowFixture.h"

#include <QWidget>

#include <memory>

namespace tf::testing {

class AvatarFixture : public MainWindowFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();
    QWidget host;
    int reloads = 0;
    int ticks = 0;

    ~AvatarFixture() override { blockOn(model->shutdown()); }

    void putUser(const UserRecord& user)
    {
        model->store().write([&](sql::Handle& h) {
            if (!RowCoding::update(h, user)) {
                RowCoding::insert(h, user);
            }
        });
        model->noteStoreChange();
        drainEvents();
    }
    static UserRecord person(const QString& id, const QString& name, std::optional<QString> key = std::nullopt)
    {
        UserRecord user = makeUser(id);
        user.name = name;
        user.avatarKey = std::move(key);
        return user;
    }
    static UserRecord agent(const QString& id, const QString& name)
    {
        UserRecord user = makeUser(id);
        user.name = name;
        user.kind = QStringLiteral("agent");
        user.agentColor = QStringLiteral("teal");
        return user;
    }
    // A view in the shown host window, counted.
    app::AvatarView& view(int size = 40)
    {
        auto* v = new app::AvatarView(*model, size, &host);
        QObject::connect(v, &app::AvatarView::reloaded, [this] { ++reloads; });
        QObject::connect(v, &app::AvatarView::ticked, [this] { ++ticks; });
        host.resize(200, 200);
        host.show();
        drainEvents();
        return *v;
    }
};

} // namespace tf::testing
