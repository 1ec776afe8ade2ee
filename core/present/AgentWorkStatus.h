#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

// Where an agent stands on a to-do assigned to it: yet to take the work, or on it.
class AgentWorkStatus {
public:
    enum Case : std::uint8_t { queued, working };

    constexpr AgentWorkStatus(Case c) : case_(c) {}
    constexpr operator Case() const { return case_; }

    // Exactly "queued" or "working", letter case counting; none otherwise.
    static std::optional<AgentWorkStatus> fromRawValue(const QString& raw);
    QString rawValue() const;
    // "Waiting" or "Working".
    QString label() const;

    friend constexpr bool operator==(AgentWorkStatus a, AgentWorkStatus b) { return a.case_ == b.case_; }
    friend constexpr bool operator==(AgentWorkStatus a, Case b) { return a.case_ == b; }

private:
    Case case_;
};

} // namespace tf
