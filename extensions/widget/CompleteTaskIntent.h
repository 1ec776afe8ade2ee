#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

namespace tf {
class ApiTransport;
class SecretStore;
} // namespace tf

namespace tf::widget {

// A ticked checkbox: queues the to-do for the main program, takes it out
// of the snapshot file and completes it on the server with the widget's
// sign-in data (WidgetActions::complete), then says so. It works on a
// thread of its own, so a widget never waits for the disk, the secret
// store or the server; ticks run one after another there.
class CompleteTaskIntent : public QObject {
    Q_OBJECT

public:
    struct Setup {
        // The group container's stand-in; none: the container.
        std::optional<QString> base;
        // The widget's token lives here; it must work from any thread.
        SecretStore* secrets = nullptr;
        // Made on the intent's thread over its network access; none: one
        // from the saved sign-in data.
        std::function<std::shared_ptr<ApiTransport>(QNetworkAccessManager*)> transport;
    };

    explicit CompleteTaskIntent(Setup setup, QObject* parent = nullptr);
    ~CompleteTaskIntent() override;

    void perform(const QString& taskID);
    // Ticks started and not yet performed.
    int running() const { return running_; }

signals:
    // On the intent's owner thread, once the files and the server had
    // their turn, whatever the server said.
    void performed(const QString& taskID);

private:
    Setup setup_;
    QThread thread_;
    QObject* worker_;
    QNetworkAccessManager* network_;
    int running_ = 0;
};

} // namespace tf::widget
