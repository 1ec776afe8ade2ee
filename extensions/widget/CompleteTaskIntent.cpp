#include "extensions/widget/CompleteTaskIntent.h"

#include "core/handoff/WidgetActions.h"
#include "core/net/ApiTransport.h"

#include <QPointer>

namespace tf::widget {
namespace {

QCoro::Task<void> tick(QString taskID, CompleteTaskIntent::Setup setup, QPointer<CompleteTaskIntent> intent)
{
    // complete() never fails; the answer is not needed, the files tell.
    std::shared_ptr<ApiTransport> transport = setup.transport ? setup.transport() : nullptr;
    co_await WidgetActions::complete(taskID, setup.base, std::move(transport), setup.secrets);
    if (intent)
        QMetaObject::invokeMethod(intent.data(), [intent, taskID] {
            if (intent)
                emit intent->performed(taskID);
        });
}

} // namespace

CompleteTaskIntent::CompleteTaskIntent(Setup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)), worker_(new QObject)
{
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
    QMetaObject::invokeMethod(worker_, [taskID, setup = setup_, self] { static_cast<void>(tick(taskID, setup, self)); });
}

} // namespace tf::widget
