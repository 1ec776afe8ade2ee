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
//
// It also keeps every request the channel carried, rewritten or not, so a
// test can read the body sent or count the calls to a path.

#include "core/model/values/JSONValue.h"
#include "core/net/WebSocketConnector.h"

#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace tf::testing {

class ReplyRewritingConnector final : public WebSocketConnector {
public:
    // A reply's payload: the server refused with this status.
    static JSONValue refusal(int status)
    {
        return refusal(status, JSONValue::object({{"error", "refused"}, {"message", "Refused by the test"}}));
    }
    // The same with the server's error body as the test writes it.
    static JSONValue refusal(int status, JSONValue body)
    {
        return JSONValue::object({{"status", "error"},
            {"response", JSONValue::object({{"status", status}, {"body", std::move(body)}})}});
    }
    // A reply's payload: the server took the request and answered `response`.
    static JSONValue accepted(JSONValue response)
    {
        return JSONValue::object({{"status", "ok"}, {"response", std::move(response)}});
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

    struct Request {
        QString method;
        QString path;
        JSONValue params;
    };
    // Every request sent so far, in order.
    const std::vector<Request>& requests() const { return rule_->sent; }
    // The requests sent so far to `method` and `path`.
    std::vector<Request> requestsTo(const QString& method, const QString& path) const
    {
        std::vector<Request> out;
        for (const Request& r : rule_->sent) {
            if (r.method == method && r.path == path) {
                out.push_back(r);
            }
        }
        return out;
    }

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
        std::vector<Request> sent;
    };

    // [join_ref, ref, topic, event, payload]
    static JSONValue part(const JSONValue& message, std::size_t index)
    {
        const JSONValue::Array* parts = message.arrayValue();
        return parts && parts->size() > index ? parts->at(index) : JSONValue();
    }

    static QString textOf(const JSONValue& object, const char* key)
    {
        const std::optional<JSONValue> value = object[QString::fromLatin1(key)];
        return value ? value->stringValue().value_or(QString()) : QString();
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
            if (!message || part(*message, 3) != JSONValue("request")) {
                return;
            }
            const JSONValue asked = part(*message, 4);
            rule_->sent.push_back({textOf(asked, "method"), textOf(asked, "path"), asked[QStringLiteral("params")].value_or(JSONValue())});
            if (rule_->payload && asked[QStringLiteral("method")] == JSONValue(rule_->method)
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
