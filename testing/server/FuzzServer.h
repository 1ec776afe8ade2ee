#pragma once

// The server of the fuzz targets: one TfServer in this process on
// 127.0.0.1:0 (no request limit), made once, with a signed-in account that
// has a list of its own. Inputs name the account's values by placeholders,
// so that seeds and mutations reach the signed-in routes.

#include "testing/fuzz/FuzzSupport.h"
#include "testing/server/SyncTestClient.h"

namespace tf::server::testing {

class FuzzServer {
public:
    static FuzzServer& instance()
    {
        fuzz::application();
        static FuzzServer server;
        return server;
    }

    Harness& harness() { return harness_; }
    SyncTestClient& client() { return client_; }

    // "$TOKEN", "$USER", "$LIST" and "$INBOX" replaced by the account's.
    QByteArray expand(QByteArray input) const
    {
        return input.replace("$TOKEN", client_.token)
            .replace("$USER", client_.userId.toUtf8())
            .replace("$LIST", listId_.toUtf8())
            .replace("$INBOX", inboxId_.toUtf8());
    }

private:
    FuzzServer()
        : harness_([](ServerOptions& options) { options.rateLimit = 0; }),
          client_(harness_, QStringLiteral("fuzz@example.com")),
          listId_(QStringLiteral("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"))
    {
        fuzz::require(!client_.token.isEmpty(), "the fuzz account could not sign in");
        client_.createList(listId_, QStringLiteral("Fuzz"));
        inboxId_ = client_.inboxId();
    }

    Harness harness_;
    SyncTestClient client_;
    QString listId_;
    QString inboxId_;
};

} // namespace tf::server::testing
