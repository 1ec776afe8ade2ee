#pragma once

#include "platform/error/TfError.h"

#include <QString>

#include <optional>

namespace tf {

// Order keys compared as plain text: a key after the last item, before the
// first, or strictly between two neighbours, without renumbering the others.
// A key is an integer part (a head letter that gives its length, then
// base-62 digits) followed by a fraction that never ends in "0".
namespace FractionalIndex {

// The one failure of these functions; nothing is changed when it is thrown.
class InvalidKey : public TfError {
public:
    explicit InvalidKey(QString reason);
    const QString& reason() const noexcept { return message(); }
    bool operator==(const InvalidKey& other) const { return reason() == other.reason(); }
};

// A key strictly after `a` and strictly before `b`; an absent key is the
// open end.
QString keyBetween(const std::optional<QString>& a, const std::optional<QString>& b);
QString keyAfter(const std::optional<QString>& key);
QString keyBefore(const std::optional<QString>& key);

// The steps above, shared with other callers in the core.
void validate(const QString& key);
// The length of the integer part that `head` starts, head included.
int integerLength(char32_t head);
// The place of `digit` among the 62 digits.
int digitValue(char32_t digit);
// A non-empty fraction M with a < M and, when b is present, M < b.
QString midpoint(const QString& a, const std::optional<QString>& b);
std::optional<QString> incrementInteger(const QString& integer);
std::optional<QString> decrementInteger(const QString& integer);

} // namespace FractionalIndex
} // namespace tf
