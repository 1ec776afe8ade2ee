#pragma once

// Test code only: Ann's window model against a stand-in server in this
// process, on 127.0.0.1 in development mode, that each test starts with
// the options it needs; over the real socket, on the system's clock.

#include "core/net/WebSocketConnector.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/server/ServerHarness.h"
#include "testing/server/SyncTestClient.h"

#include <functional>
#include <memory>

namespace tf::testing {

class OwnServerFixture : public AppModelFixture {
protected:
    const QString annMail = QStringLiteral("ann@example.org");
    std::unique_ptr<server::testing::Harness> harness;
    // Ann on the server, beside her window model.
    std::unique_ptr<server::testing::SyncTestClient> ann;
    std::unique_ptr<app::AppModel> model;
    // The model's web sockets; none: the program's own.
    std::shared_ptr<WebSocketConnector> socketConnector;

    void start(const std::function<void(server::ServerOptions&)>& configure = {})
    {
        harness = std::make_unique<server::testing::Harness>([configure](server::ServerOptions& options) {
            options.dev = true;
            if (configure) {
                configure(options);
            }
        });
        ann = std::make_unique<server::testing::SyncTestClient>(*harness, annMail);
        account = app::Account{harness->base(), annMail, QString::fromUtf8(ann->token), ann->userId};
        app::AppModel::Sources real = sources();
        real.clock = &Clock::system();
        real.connector = socketConnector;
        model = std::make_unique<app::AppModel>(account, real);
    }
    void TearDown() override
    {
        if (model) {
            blockOn(model->shutdown());
        }
    }
};

} // namespace tf::testing
