#pragma once

// Test code only: Ann's window model over the stand-in server on 127.0.0.1,
// walked once so her Inbox and an "Errands" list are in the store, with the
// application home in a temporary folder, a scripted prompter and the
// model's toasts kept.

#include "app/capture/AddToInbox.h"
#include "app/shell/AppModel.h"
#include "core/net/NetworkWatcher.h"
#include "kit/actions/ScriptedPrompter.h"
#include "testing/app/AppModelFixture.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace tf::testing {

class AddToInboxFixture : public AnnAndBobFixture {
protected:
    QTemporaryDir folder;
    std::optional<QByteArray> savedHome =
        qEnvironmentVariableIsSet("TF_APP_HOME") ? std::optional(qgetenv("TF_APP_HOME")) : std::nullopt;
    FakeClock clock;
    QSettings defaults{folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    kit::ScriptedPrompter prompter;
    const QString errands = st::newId();
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<ModelSignals> seen;

    void SetUp() override
    {
        qputenv("TF_APP_HOME", folder.filePath(QStringLiteral("home")).toUtf8());
        ok(ann.createList(errands, QStringLiteral("Errands")));
        model = makeModel(QStringLiteral("ann.sqlite"));
        blockOn(model->engine().walk());
        seen = std::make_unique<ModelSignals>(*model);
    }
    ~AddToInboxFixture() override
    {
        if (model)
            blockOn(model->shutdown());
        if (savedHome)
            qputenv("TF_APP_HOME", *savedHome);
        else
            qunsetenv("TF_APP_HOME");
    }

    std::unique_ptr<app::AppModel> makeModel(const QString& storeName)
    {
        app::AppModel::Sources s;
        s.clock = &clock;
        s.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        s.timeZoneID = [] { return QStringLiteral("UTC"); };
        s.storePath = folder.filePath(storeName);
        s.settings = &defaults;
        s.prompter = &prompter;
        return std::make_unique<app::AppModel>(
            app::Account{harness.base(), annMail, QString::fromUtf8(ann.token), ann.userId}, s);
    }

    std::optional<TaskRecord> localTask(const QString& id) const
    {
        return model->store().read([&](sql::Handle& h) { return Store::find<TaskRecord>(id, h); });
    }
    // What the folders of additions hold now.
    static QStringList leftFolders()
    {
        return QDir(app::captureFolders()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
};

} // namespace tf::testing
