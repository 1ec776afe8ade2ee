#pragma once

#include "core/net/DiagnosticReportProblem.h"

#include <QDateTime>
#include <QString>

#include <exception>
#include <mutex>
#include <vector>

namespace tf {

// The newest problems the running program met, in memory only, for the
// diagnostic report. Safe to use from any thread.
class DiagnosticLog {
public:
    static constexpr std::size_t capacity = 50;

    static DiagnosticLog& shared();

    DiagnosticLog() = default;
    DiagnosticLog(const DiagnosticLog&) = delete;
    DiagnosticLog& operator=(const DiagnosticLog&) = delete;

    void record(const QString& kind, const QString& message, const QDateTime& at);
    void record(const QString& kind, const std::exception& error, const QDateTime& at);
    // Oldest first.
    std::vector<DiagnosticReport::Problem> entries() const;
    void clear();

    // A short problem text without user content: statuses, codes and the kind of failure.
    static QString describe(const std::exception& error);
    static QString describe(const std::exception_ptr& error);

private:
    mutable std::mutex lock_;
    std::vector<DiagnosticReport::Problem> ring_;
};

} // namespace tf
