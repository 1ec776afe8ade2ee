#pragma once

// Benchmark code only: a program home in a temporary folder whose store
// holds a large account, signed in with a saved token. Nobody answers at the
// server's address, so a session over it runs offline.

#include "app/shell/Account.h"
#include "app/shell/AppHome.h"
#include "core/store/Store.h"
#include "platform/async/Blocking.h"
#include "platform/keychain/MemorySecretStore.h"
#include "testing/store/LargeAccount.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace tf::testing {

struct SavedLargeAccount {
    QTemporaryDir dir;
    MemorySecretStore secrets;
    std::unique_ptr<QSettings> defaults;

    explicit SavedLargeAccount(int tasks)
    {
        qputenv("TF_APP_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        defaults = std::make_unique<QSettings>(dir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
        QDir().mkpath(app::appHomeDirectory());
        {
            Store store(app::AppHome::path(app::AppHome::storeFile()));
            LargeAccount::fill(store, tasks);
        }
        const app::Account account{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("me@example.com"),
            QStringLiteral("token"), LargeAccount::me};
        blockOn(account.save(secrets));
    }
};

} // namespace tf::testing
