#pragma once

#include <QString>
#include <exception>
#include <string>

namespace tf {

// The one base of every failure the system throws. `message()` is the text
// for logs and developers; what a user sees comes from UserFacingError.
class TfError : public std::exception {
public:
    explicit TfError(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const char* what() const noexcept override { return utf8_.c_str(); }
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
    std::string utf8_;
};

} // namespace tf
