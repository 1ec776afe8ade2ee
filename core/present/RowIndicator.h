#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

struct TaskRowContent;

// One of the small marks a to-do row carries; cases in the order they are listed.
class RowIndicator {
public:
    enum Case : std::uint8_t { here, subtasks, links, comments, date, assignee };

    constexpr RowIndicator(Case c) : case_(c) {}
    constexpr operator Case() const { return case_; }

    static const std::array<RowIndicator, 6>& allCases();
    QString rawValue() const;
    // Exactly one of the raw values; none for any other text.
    static std::optional<RowIndicator> fromRawValue(const QString& raw);

    // The marks whose flag is set, in allCases order.
    static std::vector<RowIndicator> shown(bool assignee, bool date, bool here, bool subtasks, bool links,
        bool comments);
    // A row's marks: unread comments, completion and the star play no part.
    static std::vector<RowIndicator> shown(const TaskRowContent& row, bool here);

    friend constexpr bool operator==(RowIndicator a, RowIndicator b) { return a.case_ == b.case_; }
    friend constexpr bool operator==(RowIndicator a, Case b) { return a.case_ == b; }

private:
    Case case_;
};

} // namespace tf
