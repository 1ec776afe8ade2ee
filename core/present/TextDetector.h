#pragma once

#include <QString>

#include <vector>

namespace tf {

// Finds what typed text can link to: addresses written with their scheme,
// phone numbers, US street addresses with city, state and ZIP code, and
// flight numbers of the larger airlines. The rules are deliberately narrow,
// since a wrong link is worse than a missed one. Positions count UTF-16 units.
namespace TextDetector {

struct Match {
    enum class Kind { link, phoneNumber, address, transit };
    Kind kind = Kind::link;
    qsizetype location = 0;
    qsizetype length = 0;
    bool operator==(const Match&) const = default;
};

// Non-overlapping matches in text order; where two would overlap, a link
// wins over an address, an address over a phone number, and a phone number
// over a flight.
std::vector<Match> find(const QString& text);

} // namespace TextDetector
} // namespace tf
