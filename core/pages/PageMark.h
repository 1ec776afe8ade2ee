#pragma once

#include "core/model/values/JSONValue.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

// An inline format over the scalars start..end (end exclusive) of a block's
// text. Offsets count Unicode scalars, never UTF-16 units or characters.
struct PageMark {
    enum class Name { bold, italic, code, underline };

    Name name = Name::bold;
    std::int64_t start = 0;
    std::int64_t end = 0;

    PageMark() = default;
    PageMark(Name name, std::int64_t start, std::int64_t end) : name(name), start(start), end(end) {}

    static const std::array<Name, 4>& allNames();
    static QString rawValue(Name name);
    // Exact, case-sensitive match of the four raw values.
    static std::optional<Name> nameFromRawValue(QStringView raw);
    // The order of the raw values as text: "bold", "code", "italic", "underline".
    static bool rawOrderLess(Name a, Name b);

    // Per name: empty and inverted ranges dropped, overlapping and touching
    // ranges merged; then all ordered by start, a shared start by raw name.
    // No clamping. Absent when nothing remains.
    static std::optional<std::vector<PageMark>> normalized(const std::vector<PageMark>& marks);

    // The marks moved to fit a text change from `oldText` to `newText`:
    // text typed at either edge of a range stays outside it, text typed
    // inside joins it, a replaced stretch cuts the ranges it touches. Not
    // normalised; no mark ends before its start.
    static std::vector<PageMark> carried(const std::vector<PageMark>& marks, const QString& oldText,
        const QString& newText);

    JSONValue toJSON() const;
    // Throws PageDecodeError; `path` names the value in the message.
    static PageMark fromJSON(const JSONValue& value, const QString& path = {});

    bool operator==(const PageMark&) const = default;
};

inline size_t qHash(const PageMark& mark, size_t seed = 0) noexcept
{
    return qHashMulti(seed, static_cast<int>(mark.name), mark.start, mark.end);
}

} // namespace tf
