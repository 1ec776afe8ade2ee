#pragma once

// Test code only: the program's own web sockets with a hand on the
// channel's replies. The request still reaches the real server; only the
// reply to the one method and path a test names comes back as the test
// says (a refusal with a status, say), so one call can fail while the
// socket and every other call go on as they are.
//
//   auto replies = std::make_shared<ReplyRewritingConnector>();
//   replies->answer("GET", "/connections", ReplyRewritingConnector::refusal(503));
//   ... replies->passAll();

#include "core/model/values/JSONValue.h"
#include "core/net/WebSocketConnector.h"

#include <QSet>

#include <memory>
#include <optional>

namespace tf::testing {

class ReplyRewritingConnector final : public WebSocketConnector {
public:
    // A reply's payload: the server refused with this status.
    static JSONValue refusal(int status)
    {
        return JSONValue::object({{"status", "error"},
            {"response", JSONValue::object({{"status", status},
                             {"body", JSONValue::object({{"error", "refused"}, {"message", "Refused by the test"}})}})}});
    }

    // From now on the replies to this request carry `payload` instead.
    void answer(QString method, QString path, JSONValue payload)
    {
        rule_->method = std::move(method);
        rule_->path = std::move(path);
        rule_->payload = std::move(payload);
    }
    void passAll() { rule_->payload.reset(); }
    // Replies the test's payload stood in for, so far.
    int rewritten() const { return rule_->rewritten; }

    QCoro::Task<std::shared_ptr<WebSocketConnection>> connect(QUrl url) override
    {
        std::shared_ptr<WebSocketConnection> real = co_await inner_->connect(std::move(url));
        co_return std::make_shared<Connection>(std::move(real), rule_);
    }

private:
    struct Rule {
        QString method;
        QString path;
        std::optional<JSONValue> payload;
        // The refs of the requests whose replies are rewritten, waiting.
        QSet<QByteArray> refs;
        int rewritten = 0;
    };

    // [join_ref, ref, topic, event, payload]
    static JSONValue part(const JSONValue& message, std::size_t index)
    {
        const JSONValue::Array* parts = message.arrayValue();
        return parts && parts->size() > index ? parts->at(index) : JSONValue();
    }

    class Connection final : public WebSocketConnection {
    public:
        Connection(std::shared_ptr<WebSocketConnection> real, std::shared_ptr<Rule> rule)
            : real_(std::move(real)), rule_(std::move(rule))
        {
        }
        QCoro::Task<void> send(QString text) override
        {
            noteRequest(text);
            co_await real_->send(std::move(text));
        }
        QCoro::Task<QString> receive() override
        {
            const QString text = co_await real_->receive();
            co_return rewrite(text);
        }
        void close() override { real_->close(); }

    private:
        void noteRequest(const QString& text)
        {
            const std::optional<JSONValue> message = JSONValue::tryParse(text.toUtf8());
            if (!message || !rule_->payload || part(*message, 3) != JSONValue("request")) {
                return;
            }
            const JSONValue asked = part(*message, 4);
            if (asked[QStringLiteral("method")] == JSONValue(rule_->method)
                && asked[QStringLiteral("path")] == JSONValue(rule_->path)) {
                rule_->refs.insert(part(*message, 1).serialize());
            }
        }
        QString rewrite(const QString& text)
        {
            const std::optional<JSONValue> message = JSONValue::tryParse(text.toUtf8());
            if (!message || part(*message, 3) != JSONValue("phx_reply")
                || !rule_->refs.remove(part(*message, 1).serialize()) || !rule_->payload) {
                return text;
            }
            ++rule_->rewritten;
            const JSONValue::Array& parts = *message->arrayValue();
            return QString::fromUtf8(JSONValue::array({parts[0], parts[1], parts[2], parts[3], *rule_->payload}).serialize());
        }

        std::shared_ptr<WebSocketConnection> real_;
        std::shared_ptr<Rule> rule_;
    };

    std::shared_ptr<WebSocketConnector> inner_ = defaultWebSocketConnector();
    std::shared_ptr<Rule> rule_ = std::make_shared<Rule>();
};

} // namespace tf::testing
