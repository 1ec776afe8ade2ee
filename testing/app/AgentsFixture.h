#pragma once

// Test code only: Ann's window model against the stand-in server with what
// the agents pane shows: her agents, an app connected as her through the
// connect page, a shared folder she owns (offered to agents) and one of
// Bob's where she may only read (not offered; inviting there is refused).

#include "app/agents/Agents.h"
#include "app/agents/AgentsNotice.h"
#include "testing/app/ServerWindowsFixture.h"
#include "testing/server/ConnectBrowser.h"

#include <QRandomGenerator>

namespace tf::testing {

class AgentsFixture : public ServerWindowsFixture {
protected:
    const QString annsFolder = st::newId();
    const QString bobsFolder = st::newId();
    // Every loader that told of a reload, in order.
    std::vector<const app::Agents*> told;
    QMetaObject::Connection listening = QObject::connect(&app::AgentsNotice::shared(),
        &app::AgentsNotice::agentsDidChange, [this](const app::Agents* loader) { told.push_back(loader); });

    ~AgentsFixture() override { QObject::disconnect(listening); }
    void TearDown() override
    {
        app::Agents::clear();
        drainEvents();
        ServerWindowsFixture::TearDown();
    }

    // Ann's agent made on the server; answers its id.
    QString serverAgent(const QString& name)
    {
        const st::HttpResult made = ann.post(QStringLiteral("/agents"), JSONValue::object({{"name", name}}));
        EXPECT_EQ(made.status, 200) << made.raw.toStdString();
        return st::textAt(st::at(made.body, "agent"), "id");
    }
    void annsSharedFolder(const QString& title)
    {
        ok(ann.post(QStringLiteral("/shared_folders"),
            JSONValue::object({{"id", annsFolder}, {"revision", 0}, {"title", title},
                {"membership_id", st::newId()}, {"sidebar_position", "a7"}})));
    }
    void bobsReadOnlyFolder()
    {
        ok(bob.post(QStringLiteral("/shared_folders"),
            JSONValue::object({{"id", bobsFolder}, {"revision", 0}, {"title", "Bob's"},
                {"membership_id", st::newId()}, {"sidebar_position", "a8"}})));
        st::inviteAccepted(bob, ann, annMail, "shared_folder_id", bobsFolder, "viewer");
    }
    // An outside app signs in and Ann allows it "as me" on the connect page.
    void connectAsAnn(const QString& appName)
    {
        QByteArray secret(32, Qt::Uninitialized);
        for (char& c : secret) {
            c = char(QRandomGenerator::global()->bounded(256));
        }
        const QString token = QString::fromLatin1(
            secret.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        const st::HttpResult started = harness.post(QStringLiteral("/api/sign_in/agent"),
            JSONValue::object({{"token", token}, {"agent", "tf"}, {"device", appName}}));
        EXPECT_EQ(started.status, 200) << started.raw.toStdString();
        const JSONValue asked = started.body;
        const QString code = st::textAt(asked, "code");
        st::Browser browser(harness);
        const st::Page page = browser.signIn(code, annMail);
        EXPECT_FALSE(st::Browser::formToken(page.html).isEmpty()) << page.status << page.html.toStdString();
        QUrlQuery form = st::Browser::form({{"action", QStringLiteral("allow")},
            {"form_token", st::Browser::formToken(page.html)}});
        form.addQueryItem(QStringLiteral("as"), QStringLiteral("me"));
        const st::Page allowed = browser.post(QStringLiteral("/connect/") + code, form);
        EXPECT_TRUE(allowed.html.contains(QLatin1String("allowed"))) << allowed.status << allowed.html.toStdString();
    }
    // Starts Ann's loader and waits for its first reload.
    std::shared_ptr<app::Agents> startLoaded()
    {
        const std::size_t before = told.size();
        app::Agents::start(*anns);
        EXPECT_TRUE(runUntil([&] { return told.size() > before; }));
        return app::Agents::current();
    }
};

} // namespace tf::testing
