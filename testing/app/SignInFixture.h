#pragma once

// Test code only: a sign-in window over a temporary application home and an
// in-memory secret store, with what it signs in recorded, a web session the
// test ends by hand, and helpers to wait on the window's requests.

#include "app/signin/FilledButton.h"
#include "app/signin/QuietLink.h"
#include "app/signin/SignInRootView.h"
#include "app/signin/SignInWindowController.h"
#include "platform/async/OneShot.h"
#include "platform/keychain/MemorySecretStore.h"
#include "testing/app/AppHomeFixture.h"
#include "testing/server/ServerHarness.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <vector>

namespace tf::testing {

// A web session that only records: the test ends it.
class FakeWebSession : public app::WebAuthSession {
public:
    struct Log {
        std::vector<QUrl> pages;
        int cancels = 0;
        Done done;
    };
    explicit FakeWebSession(std::shared_ptr<Log> log) : log_(std::move(log)) {}

    void start(const QUrl& page, const QString&, Done done) override
    {
        log_->pages.push_back(page);
        log_->done = std::move(done);
    }
    void cancel() override
    {
        ++log_->cancels;
        if (Done done = std::exchange(log_->done, nullptr)) {
            done({Outcome::Kind::cancelled, {}, {}});
        }
    }

private:
    std::shared_ptr<Log> log_;
};

class SignInFixture : public AppHomeFixture {
protected:
    using Controller = app::SignInWindowController;

    struct SignIn {
        app::Account account;
        bool newAccount = false;
        std::optional<QString> name;
    };

    ~SignInFixture() override
    {
        // Windows go before the store their requests save into, and no
        // request may outlive the test.
        waitFor([this] { return optionsInFlight == 0; });
        controller.reset();
    }

    // The real server calls, the options request counted so that a test
    // can wait for it to end.
    Controller::Calls realCalls()
    {
        Controller::Calls calls = Controller::Calls::real();
        calls.options = [this](QUrl url) -> QCoro::Task<EmailAuth::SignInOptions> {
            ++optionsInFlight;
            const EmailAuth::SignInOptions answer = co_await EmailAuth::signInOptions(url);
            --optionsInFlight;
            co_return answer;
        };
        return calls;
    }

    // The setup every window of a test starts from: fake options unless a
    // test puts the real ones back.
    Controller::Setup setup(std::optional<QString> preset = std::nullopt)
    {
        Controller::Setup s;
        s.secrets = &secrets;
        s.serverPreset = std::move(preset);
        s.webSessions = [log = web] { return std::make_unique<FakeWebSession>(log); };
        s.calls.options = [this](QUrl url) -> QCoro::Task<EmailAuth::SignInOptions> {
            optionAsks.push_back(url);
            if (!holdOptions) {
                co_return options;
            }
            OneShot<EmailAuth::SignInOptions> answer;
            heldOptions.push_back(answer);
            co_return co_await answer;
        };
        return s;
    }

    Controller& open(Controller::Setup s)
    {
        waitFor([this] { return optionsInFlight == 0; });
        controller = std::make_unique<Controller>(std::move(s));
        controller->onSignIn = [this](const app::Account& account, bool newAccount, std::optional<QString> name) {
            signIns.push_back({account, newAccount, std::move(name)});
        };
        controller->window()->show();
        return *controller;
    }
    Controller& open(std::optional<QString> preset = std::nullopt) { return open(setup(std::move(preset))); }

    static bool waitFor(const std::function<bool()>& done) { return server::testing::spinUntil(done); }

    // Lets queued events and finished replies run.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }

    bool inStep(int index) const { return controller->step.index() == std::size_t(index); }
    static constexpr int emailStep = 0;
    static constexpr int codeStep = 1;
    static constexpr int nameStep = 2;

    // Whether the view is shown as the window is now.
    static bool shown(const QWidget* view) { return view && view->isVisible(); }

    MemorySecretStore secrets;
    std::unique_ptr<Controller> controller;
    std::vector<SignIn> signIns;
    std::shared_ptr<FakeWebSession::Log> web = std::make_shared<FakeWebSession::Log>();

    EmailAuth::SignInOptions options;
    bool holdOptions = false;
    std::vector<QUrl> optionAsks;
    std::vector<OneShot<EmailAuth::SignInOptions>> heldOptions;
    int optionsInFlight = 0;
};

} // namespace tf::testing
