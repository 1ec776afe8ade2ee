#pragma once

// Test code only: Bob signed in on named devices of the stand-in server on
// 127.0.0.1, with a window model for any of them, a scripted prompter, and
// readers of what the devices and security window shows.

#include "app/shell/AppModel.h"
#include "app/sharing/SecurityWindowController.h"
#include "core/accounts/AccountRequests.h"
#include "core/net/NetworkWatcher.h"
#include "kit/actions/ScriptedPrompter.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/server/ServerHarness.h"
#include "testing/server/SyncTestClient.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace tf::testing {

// The texts of each row of a stack, label by label; a button counts by its
// title.
inline std::vector<QStringList> rowTexts(QWidget* stack)
{
    std::vector<QStringList> rows;
    for (int i = 0; i < stack->layout()->count(); ++i) {
        QWidget* row = stack->layout()->itemAt(i)->widget();
        QStringList texts;
        for (int j = 0; j < row->layout()->count(); ++j) {
            QWidget* part = row->layout()->itemAt(j)->widget();
            if (auto* label = qobject_cast<QLabel*>(part))
                texts.append(label->text());
            else if (auto* button = qobject_cast<QPushButton*>(part))
                texts.append(button->text());
        }
        rows.push_back(texts);
    }
    return rows;
}

// The "Sign Out…" buttons, in row order.
inline std::vector<QPushButton*> signOutButtons(QWidget* devicesStack)
{
    std::vector<QPushButton*> buttons;
    for (int i = 0; i < devicesStack->layout()->count(); ++i) {
        if (auto* b = devicesStack->layout()->itemAt(i)->widget()->findChild<QPushButton*>())
            buttons.push_back(b);
    }
    return buttons;
}

namespace st = server::testing;

class SecurityFixture : public ::testing::Test {
protected:
    st::Harness harness{[](server::ServerOptions& options) { options.dev = true; }};
    FakeClock clock;
    QTemporaryDir folder;
    QSettings defaults{folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    kit::ScriptedPrompter prompter;
    std::vector<std::unique_ptr<st::SyncTestClient>> sessions;
    std::vector<std::unique_ptr<app::AppModel>> models;

    ~SecurityFixture() override
    {
        app::SecurityWindowController::drop();
        for (const auto& m : models)
            blockOn(m->shutdown());
    }

    // Bob signs in on a device of this name.
    st::SyncTestClient& signIn(const QString& device, const QString& email = QStringLiteral("bob@example.org"))
    {
        harness.post(QStringLiteral("/api/sign_in"), JSONValue::object({{QStringLiteral("email"), email}}));
        const QString code = harness.lastMail().section(QStringLiteral("code is "), 1).left(6);
        const JSONValue signedIn = harness.post(QStringLiteral("/api/sign_in/verify"),
            JSONValue::object({{QStringLiteral("email"), email}, {QStringLiteral("code"), code},
                {QStringLiteral("device"), device}})).body;
        sessions.push_back(std::make_unique<st::SyncTestClient>(harness, st::textAt(signedIn, "token").toUtf8(),
            st::textAt(signedIn, "user_id")));
        return *sessions.back();
    }

    app::AppModel& model(const st::SyncTestClient& session, const QString& email = QStringLiteral("bob@example.org"))
    {
        app::AppModel::Sources s;
        s.clock = &clock;
        s.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        s.timeZoneID = [] { return QStringLiteral("UTC"); };
        s.storePath = folder.filePath(QStringLiteral("store-%1.sqlite").arg(models.size()));
        s.settings = &defaults;
        s.prompter = &prompter;
        models.push_back(std::make_unique<app::AppModel>(
            app::Account{harness.base(), email, QString::fromUtf8(session.token), session.userId}, s));
        return *models.back();
    }

    // What the server lists for the session, in its order.
    std::vector<Device> serverDevices(app::AppModel& on) { return blockOn(accounts::devices(on.engine())); }
    std::vector<SecurityEvent> serverEvents(app::AppModel& on) { return blockOn(accounts::securityEvents(on.engine())); }
};

} // namespace tf::testing
