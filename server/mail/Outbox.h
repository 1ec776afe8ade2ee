#pragma once

#include "platform/error/TfError.h"

#include <QDateTime>
#include <QString>

namespace tf::server {

class OutboxError : public TfError {
public:
    using TfError::TfError;
};

// The stand-in for mail delivery: one text file per mail (To:, Subject:,
// body) in a folder the operator reads.
class Outbox {
public:
    explicit Outbox(QString folder);

    // Returns the path of the file written; throws OutboxError.
    QString send(const QString& to, const QString& subject, const QString& body, const QDateTime& now);

    const QString& folder() const { return folder_; }

private:
    QString folder_;
    int sent_ = 0;
};

} // namespace tf::server
