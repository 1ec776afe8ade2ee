#pragma once

#include "app/page/PromiseReceiver.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <QUrl>

#include <gtest/gtest.h>

namespace tf::testing {

// A receiver of promised files that writes and reports them only when the
// test says, from the drop's own queue.
class FakePromiseReceiver : public app::PromiseReceiver {
public:
    explicit FakePromiseReceiver(QStringList types) : types_(std::move(types)) {}

    QStringList fileTypes() const override { return types_; }
    void receive(const QString& folder, QThreadPool& queue, Reader reader) override
    {
        folder_ = folder;
        queue_ = &queue;
        reader_ = std::move(reader);
        ++asked;
    }

    // Writes `name` into its folder and reports it, or reports a failure.
    void deliver(const QString& name, bool failed = false)
    {
        const QString path = QDir(folder_).filePath(name);
        if (!failed) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("promised");
        }
        queue_->start([reader = reader_, path, failed] { reader(QUrl::fromLocalFile(path), failed); });
        queue_->waitForDone();
    }

    const QString& folder() const { return folder_; }
    int asked = 0;

private:
    QStringList types_;
    QString folder_;
    QThreadPool* queue_ = nullptr;
    Reader reader_;
};

} // namespace tf::testing
