#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

struct UserRecord;

// The six colours an agent's hexagon comes in. An agent keeps the colour
// word stored with it; without a valid one, its id picks the colour, alike on
// every device. New agents get the least used colour, by the same rule in the
// client and the server.
class AgentColor {
public:
    enum Case : std::uint8_t { violet, amber, teal, coral, blue, pink };
    static constexpr int count = 6;

    // Red, green and blue from 0 to 1.
    struct RGB {
        double r = 0, g = 0, b = 0;
        bool operator==(const RGB&) const = default;
    };

    constexpr AgentColor(Case c) : case_(c) {}
    constexpr operator Case() const { return case_; }

    // In index order, violet first.
    static const std::array<AgentColor, count>& allCases();
    // Exactly one of the six lower-case words; none for any other text.
    static std::optional<AgentColor> fromRawValue(const QString& raw);
    QString rawValue() const;
    // The word with its first letter in upper case.
    QString name() const;
    // "#" and six upper-case hexadecimal digits.
    QString hex(bool dark) const;
    // The eyes are drawn alike on every colour.
    static QString eyesHex(bool dark);

    // The stored word when it is one of the six, else the colour the id's
    // FNV-1a hash picks.
    static AgentColor of(const std::optional<QString>& key, const QString& id);
    static AgentColor of(const UserRecord& user);
    // The least used colour, ties going to the earlier one.
    static AgentColor next(const std::vector<AgentColor>& used);
    // The components of "#RRGGBB"; black when the text after its first
    // character is empty or not hexadecimal.
    static RGB rgb(const QString& text);

    friend constexpr bool operator==(AgentColor a, AgentColor b) { return a.case_ == b.case_; }
    friend constexpr bool operator==(AgentColor a, Case b) { return a.case_ == b; }

private:
    Case case_;
};

} // namespace tf
