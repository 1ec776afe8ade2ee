#include "extensions/widget/CompleteTaskIntent.h"

#include "core/handoff/WidgetActions.h"
#include "core/net/ApiTransport.h"

#include "platform/error/TfError.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QPointer>

namespace tf::widget {
namespace {

Q_LOGGING_CATEGORY(widgetTickLog, "tallyforge.widget")

// The process's shared network access lives on the thread that first used
// it; a tick here brings its own.
QCoro::Task<std::shared_ptr<ApiTransport>> transportFor(CompleteTaskIntent::Setup setup, QNetworkAccessManager* network)
{
    if (setup.transport)
        co_return setup.transport(network);
    try {
        co_return co_await WidgetActions::savedTransport(setup.base, setup.secrets);
    } catch (const TfError& error) {
        qCWarning(widgetTickLog) << "the tick stays local:" << error.what();
        co_return std::shared_ptr<ApiTransport>();
    }
}

QCoro::Task<void> tick(QString taskID, CompleteTaskIntent::Setup setup, QNetworkAccessManager* network,
    QPointer<CompleteTaskIntent> intent)
{
    std::shared_ptr<ApiTransport> transport = co_await transportFor(setup, network);
    // Without a transport the files change and nothing else is tried.
    SecretStore* secrets = transport ? setup.secrets : nullptr;
    // complete() never fails; the answer is not needed, the files tell.
    co_await WidgetActions::complete(taskID, setup.base, std::move(transport), secrets);
    if (intent)
        QMetaObject::invokeMethod(intent.data(), [intent, taskID] {
            if (intent)
                emit intent->performed(taskID);
        });
}

} // namespace

CompleteTaskIntent::CompleteTaskIntent(Setup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), worker_(new QObject), network_(new QNetworkAccessManager(worker_))
{
    // Redirects stay on the server's origin, so the token never leaves it.
    network_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    thread_.setObjectName(QStringLiteral("widget ticks"));
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(this, &CompleteTaskIntent::performed, this, [this] { --running_; });
    thread_.start();
}

CompleteTaskIntent::~CompleteTaskIntent()
{
    thread_.quit();
    thread_.wait();
}

void CompleteTaskIntent::perform(const QString& taskID)
{
    ++running_;
    QPointer<CompleteTaskIntent> self(this);
    QMetaObject::invokeMethod(worker_,
        [taskID, setup = setup_, network = network_, self] { static_cast<void>(tick(taskID, setup, network, self)); });
}

} // namespace tf::widget
