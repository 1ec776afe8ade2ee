#pragma once

#include <QString>

namespace tf::browser {

// Where the host's lines go: the system log in the program, a recording in
// tests. Every argument is written as it is, page addresses included: they
// are what the user chose to capture.
class CaptureLog {
public:
    virtual ~CaptureLog() = default;
    virtual void info(const QString& line) = 0;
    virtual void error(const QString& line) = 0;
};

// The system log under the program's name, and a copy on standard error,
// which the browser keeps in its own log. Never standard output: that
// carries the replies.
class SystemCaptureLog final : public CaptureLog {
public:
    void info(const QString& line) override;
    void error(const QString& line) override;
};

} // namespace tf::browser
