/*
 * Points TF_APP_HOME at a temporary path while the fixture lives and runs the delegate's launch to
 * its end on a Setup that borrows the fixture's own members. A test prepares the home with put()
 * or the secrets with saveAnn(), calls launch(), then reads the outcome through inSession(),
 * synced(), file() and quits. closeDelegate() has to end the delegate while those members still
 * exist; the destructor calls it too.
 */
#pragma once

// Test code only: the program's delegate over a temporary application home,
// an in-memory secret store, scripted prompts and the stand-in server on
// 127.0.0.1 in development mode; what it quits with is recorded.

#include "app/launch/AppDelegate.h"
#include "app/shell/AppHome.h"
#include "app/signin/SignInWindowController.h"
#include "app/window/MainWindowController.h"
#include "core/net/EmailAuth.h"
#include "core/net/NetworkWatcher.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/ScriptedPrompter.h"
#include "platform/async/Blocking.h"
#include "platform/keychain/MemorySecretStore.h"
#include "testing/app/AppModelFixture.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace tf::testing {

class AppDelegateFixture : public AnnAndBobFixture {
protected:
    AppDelegateFixture()
        : savedHome_(qEnvironmentVariableIsSet("TF_APP_HOME") ? std::optional(qgetenv("TF_APP_HOME")) : std::nullopt)
    {
        // Only names the path; put() makes the folder, so a launch without a home can be tested
        // too.
        home = folder.filePath(QStringLiteral("home"));
        qputenv("TF_APP_HOME", home.toUtf8());
    }
    ~AppDelegateFixture() override
    {
        // Comes before the variable is put back, so that work done while closing still finds the
        // temporary home.
        closeDelegate();
        if (savedHome_) {
            qputenv("TF_APP_HOME", *savedHome_);
        } else {
            qunsetenv("TF_APP_HOME");
        }
    }

    app::AppDelegate::Setup setup()
    {
        app::AppDelegate::Setup s;
        s.environment = QProcessEnvironment();
        s.environment.insert(QStringLiteral("TF_SERVER_URL"), harness.base());
        s.secrets = &secrets;
        s.prompter = &prompter;
        s.router = &router;
        s.sources.clock = &clock;
        s.sources.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        s.sources.timeZoneID = [] { return QStringLiteral("UTC"); };
        s.sources.settings = &defaults;
        s.signIn.serverPreset = harness.base();
        // Counted, so that no sign-in window's request outlives the test.
        s.signIn.calls.options = [this](QUrl url) -> QCoro::Task<EmailAuth::SignInOptions> {
            // After the co_await the coroutine still uses the captured fixture, so closeDelegate()
            // waits for this count to fall to 0 before anything is destroyed.
            ++optionsInFlight;
            const EmailAuth::SignInOptions answer = co_await EmailAuth::signInOptions(url);
            --optionsInFlight;
            co_return answer;
        };
        s.quit = [this] { ++quits; };
        s.container = group.path();
        return s;
    }

    app::AppDelegate& launch(app::AppDelegate::Setup s)
    {
        // Assigning over a running delegate would destroy it without its shutdown; call
        // closeDelegate() first to launch twice in one test.
        delegate = std::make_unique<app::AppDelegate>(std::move(s));
        blockOn(delegate->applicationDidFinishLaunching());
        return *delegate;
    }
    app::AppDelegate& launch() { return launch(setup()); }

    // Ends the program's delegate as quitting would, after its requests.
    void closeDelegate()
    {
        // With nothing in flight this returns at once, so a second call, as from the destructor,
        // does no harm.
        runUntil([this] { return optionsInFlight == 0; });
        if (delegate) {
            blockOn(delegate->signOutFinished());
            // There may be no model, and a sign-out may change that, so it is looked up only once
            // the sign-out has finished.
            if (delegate->model()) {
                blockOn(delegate->model()->shutdown());
            }
        }
        delegate.reset();
        drainEvents();
    }

    // Ann's account saved as a sign-in would have saved it.
    app::Account saveAnn()
    {
        const app::Account account{harness.base(), annMail, QString::fromUtf8(ann.token), ann.userId};
        blockOn(account.save(secrets));
        return account;
    }

    // Needs a launched delegate. A model beside a sign-in window that is still there does not
    // count.
    bool inSession() const { return delegate->model() && delegate->mainWindow() && !delegate->signInWindow(); }
    bool synced() const
    {
        return delegate->model() && delegate->model()->syncStatus().kind() == SyncStatus::Kind::idle;
    }

    std::optional<QByteArray> file(const QString& name) const
    {
        // A missing file gives none, an empty one gives empty bytes.
        QFile f(QDir(home).filePath(name));
        if (!f.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        return f.readAll();
    }
    void put(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(home);
        QFile f(QDir(home).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    FakeClock clock;
    QTemporaryDir folder;
    QString home;
    // Stands in for the folder shared with the extensions.
    QTemporaryDir group;
    // Declared after folder, whose path its initializer uses.
    QSettings defaults{folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    MemorySecretStore secrets;
    kit::ScriptedPrompter prompter;
    kit::ActionRouter router;
    int quits = 0;
    int optionsInFlight = 0;
    std::unique_ptr<app::AppDelegate> delegate;

private:
    // None means the variable was unset, which is kept apart from set but empty.
    std::optional<QByteArray> savedHome_;
};

} // namespace tf::testing
