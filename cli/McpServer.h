#pragma once

#include "cli/ToolCaller.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace tf::cli {

// JSON-RPC 2.0 over lines, as an MCP server: the handshake, ping, the tool
// list, and tool calls run one at a time in arrival order while every
// other message is answered at once. Bad input is answered with its error
// and never ends the server. Ids are kept as parsed (integers exactly) and
// echoed as they came.
class McpServer : public QObject {
    Q_OBJECT
public:
    static constexpr const char* newestVersion = "2025-06-18";
    static const std::vector<QString>& versions();

    McpServer(ToolCaller& tools, std::function<void(const QByteArray&)> write, QObject* parent = nullptr);
    ~McpServer() override;

    void handleLine(const QByteArray& line);
    // A line past the cap was dropped.
    void handleOverlong();
    // No more input: the calls already read still run, then finished().
    void endOfInput();

    const QString& protocolVersion() const { return version_; }

signals:
    void finished();

private:
    struct Batch;
    struct Call {
        nlohmann::json id;
        QString name;
        JSONValue::Object arguments;
        std::shared_ptr<Batch> batch;
        std::size_t slot = 0;
        bool cancelled = false;
    };

    // One message: its reply, none for a notification or a queued call.
    std::optional<QByteArray> handle(const nlohmann::json& message, const std::shared_ptr<Batch>& batch, std::size_t slot);
    std::optional<QByteArray> request(const nlohmann::json& id, const QString& method, const nlohmann::json* params,
        const std::shared_ptr<Batch>& batch, std::size_t slot);
    void notification(const QString& method, const nlohmann::json* params);
    QByteArray initialize(const nlohmann::json& id, const nlohmann::json* params);
    QByteArray toolList(const nlohmann::json& id, const nlohmann::json* params);
    std::optional<QByteArray> toolCall(const nlohmann::json& id, const nlohmann::json* params,
        const std::shared_ptr<Batch>& batch, std::size_t slot);
    void deliver(const QByteArray& reply, const std::shared_ptr<Batch>& batch, std::size_t slot);
    void runCalls();
    static QCoro::Task<void> drain(QPointer<McpServer> self);
    void finishIfDone();

    ToolCaller& tools_;
    std::function<void(const QByteArray&)> write_;
    QString version_;
    bool initialized_ = false;
    bool ending_ = false;
    bool running_ = false;
    // The message just handled became a queued call (it answers later).
    bool queued_ = false;
    std::deque<std::shared_ptr<Call>> queue_;
    std::shared_ptr<Call> current_;
};

} // namespace tf::cli
