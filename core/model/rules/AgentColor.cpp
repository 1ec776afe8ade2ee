/*
 * Gives agents one of six colours and turns colours into words, names and hex shades. Both of()
 * overloads end in the same choice: a stored word is parsed by fromRawValue(), and failing that
 * the id's hash indexes allCases(). next() chooses by how often a colour is already used, and
 * rgb() reads hex text through hexNumber().
 */
#include "core/model/rules/AgentColor.h"

#include "core/model/records/UserRecord.h"
#include "core/model/values/StableHash.h"
#include "core/model/values/Text.h"

#include <algorithm>

namespace tf {

namespace {

struct Shades {
    const char* light;
    const char* dark;
};

Shades shades(AgentColor::Case c)
{
    switch (c) {
    case AgentColor::violet: return {"#8968DF", "#A792F2"};
    case AgentColor::amber: return {"#CC841D", "#E3A54A"};
    case AgentColor::teal: return {"#28998A", "#52C2B1"};
    case AgentColor::coral: return {"#DB5D48", "#F08672"};
    case AgentColor::blue: return {"#4989D5", "#7FB0EE"};
    case AgentColor::pink: return {"#CF5999", "#EB8CC0"};
    }
    return {"#000000", "#000000"};
}

// Hexadecimal digits only, at least one, within 32 bits.
std::optional<std::uint32_t> hexNumber(const QString& digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const QChar c : digits) {
        const std::optional<int> digit = Text::hexDigitValue(c);
        if (!digit)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(*digit);
        // Checked after each digit, so value stays below 36 bits and the 64-bit sum can't wrap
        // however long the text is. Leading zeros don't count towards the limit.
        if (value > 0xFFFFFFFFULL)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

const std::array<AgentColor, AgentColor::count>& AgentColor::allCases()
{
    // The order is part of the result: of() uses a hash remainder as an index here and next()
    // settles ties by it. Moving an entry would recolour agents that have no valid stored word.
    static const std::array<AgentColor, count> cases{violet, amber, teal, coral, blue, pink};
    return cases;
}

std::optional<AgentColor> AgentColor::fromRawValue(const QString& raw)
{
    for (AgentColor color : allCases()) {
        if (color.rawValue() == raw)
            return color;
    }
    return std::nullopt;
}

QString AgentColor::rawValue() const
{
    switch (case_) {
    case violet: return QStringLiteral("violet");
    case amber: return QStringLiteral("amber");
    case teal: return QStringLiteral("teal");
    case coral: return QStringLiteral("coral");
    case blue: return QStringLiteral("blue");
    case pink: return QStringLiteral("pink");
    }
    return {};
}

QString AgentColor::name() const
{
    const QString raw = rawValue();
    return raw.left(1).toUpper() + raw.mid(1);
}

QString AgentColor::hex(bool dark) const
{
    const Shades s = shades(case_);
    return QString::fromLatin1(dark ? s.dark : s.light);
}

QString AgentColor::eyesHex(bool dark)
{
    return dark ? QStringLiteral("#1D2320") : QStringLiteral("#FFFFFF");
}

AgentColor AgentColor::of(const std::optional<QString>& key, const QString& id)
{
    if (key) {
        if (const std::optional<AgentColor> stored = fromRawValue(*key))
            return *stored;
    }
    // With a remainder of 1, as for the id "ag-1", this gives amber.
    return allCases()[StableHash::fnv1a(id) % count];
}

AgentColor AgentColor::of(const UserRecord& user)
{
    return of(user.agentColor, user.id);
}

AgentColor AgentColor::next(const std::vector<AgentColor>& used)
{
    const auto uses = [&](AgentColor color) { return std::count(used.begin(), used.end(), color); };
    // Starting at violet and replacing only on a strictly smaller count sends ties to the earlier
    // colour. For violet, violet, amber the best moves to amber (1 against 2), then to teal (0),
    // and coral's 0 no longer beats it.
    AgentColor best = violet;
    for (AgentColor candidate : allCases()) {
        if (uses(candidate) < uses(best))
            best = candidate;
    }
    return best;
}

AgentColor::RGB AgentColor::rgb(const QString& text)
{
    const std::uint32_t bits = hexNumber(text.mid(Text::offsetAfterCharacters(text, 1))).value_or(0);
    // The masks ignore bits above 23, so eight digits such as FF1D2320 read as 1D2320.
    return {static_cast<double>((bits >> 16) & 0xFF) / 255, static_cast<double>((bits >> 8) & 0xFF) / 255,
        static_cast<double>(bits & 0xFF) / 255};
}

} // namespace tf
