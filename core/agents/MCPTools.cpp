/*
 * Serves the tool catalogue and reads the numeric arguments that come with calls. The list is
 * built once from MCPCatalogue::standard() and shared; offered() copies it, leaving out the
 * agent-only names for a person, and definition() turns one entry into the JSON a client receives.
 * clamp() stands apart from this: it reads a loosely typed value through candidate() and
 * wholeNumber() and bounds whatever comes out, so bad input ends as a usable number and not as an
 * error.
 */
#include "core/agents/MCPCatalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tf::MCPTools {

JSONValue Tool::definition() const
{
    JSONValue::Array names;
    for (const QString& name : required)
        names.emplace_back(name);
    // "required" is written even when no parameter is, as an empty array, and "properties"
    // likewise as an empty object.
    const JSONValue schema = JSONValue::Object{{QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("properties"), properties}, {QStringLiteral("required"), std::move(names)}};
    return JSONValue::Object{{QStringLiteral("name"), name}, {QStringLiteral("description"), description},
        {QStringLiteral("inputSchema"), schema},
        {QStringLiteral("annotations"), JSONValue::Object{{QStringLiteral("readOnlyHint"), readOnly}}}};
}

const QSet<QString>& agentOnly()
{
    static const QSet<QString> names{QStringLiteral("work_queue"), QStringLiteral("claim")};
    return names;
}

const JSONValue& taskParameter()
{
    static const JSONValue parameter = property(
        QStringLiteral("A to-do: its id, its link (tf://task/…, or its address on the web) or its exact title."),
        QStringLiteral("string"));
    return parameter;
}

const JSONValue& listParameter()
{
    static const JSONValue parameter =
        property(QStringLiteral("A list: its id or its exact title."), QStringLiteral("string"));
    return parameter;
}

const std::vector<Tool>& all()
{
    static const std::vector<Tool> tools = MCPCatalogue::standard();
    return tools;
}

std::vector<Tool> offered(bool toAgent)
{
    if (toAgent)
        return all();
    std::vector<Tool> tools;
    // copy_if keeps the catalogue's order, so a person sees the same sequence with gaps closed.
    std::copy_if(all().begin(), all().end(), std::back_inserter(tools),
        [](const Tool& tool) { return !agentOnly().contains(tool.name); });
    return tools;
}

namespace {

// Optional sign, then decimal digits only, within 64 bits.
std::optional<std::int64_t> wholeNumber(const QString& text)
{
    const QByteArray latin = text.toLatin1();
    if (text.size() != latin.size() || latin.isEmpty())
        return std::nullopt;
    const char* first = latin.constData();
    const char* last = first + latin.size();
    // from_chars reads a leading "-" but not a "+", so the plus is skipped by hand. The check
    // after it is needed because "+-5" would otherwise be read as -5, and a lone "+" leaves
    // nothing to read.
    if (*first == '+') {
        ++first;
        if (first == last || *first == '-')
            return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Both conditions count: "99999999999999999999" fails with a range error, while "2.5" parses
    // as 2 without error but stops at the point, short of the end.
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> candidate(const JSONValue& value)
{
    if (std::optional<QString> text = value.stringValue())
        return wholeNumber(*text);
    if (std::optional<double> number = value.numberValue()) {
        // Past the 64-bit range (or not finite) the default is taken.
        if (!std::isfinite(*number) || std::fabs(*number) >= 9.2e18)
            return std::nullopt;
        // The bound above lies just under 2^63 (about 9.223e18), so this cast cannot overflow. 2.9
        // becomes 2 and -2.9 becomes -2.
        return static_cast<std::int64_t>(std::trunc(*number));
    }
    return std::nullopt;
}

} // namespace

std::int64_t clamp(const std::optional<JSONValue>& value, std::int64_t fallback, std::int64_t maximum)
{
    std::int64_t n = fallback;
    if (value) {
        if (std::optional<std::int64_t> read = candidate(*value))
            n = *read;
    }
    // The fallback passes through here too: 0 becomes 1, and 900 with a maximum of 300 becomes
    // 300. The upper bound is applied last, so it wins if the two ever conflict.
    return std::min(std::max<std::int64_t>(n, 1), maximum);
}

JSONValue property(const QString& description, const QString& type)
{
    return JSONValue::Object{{QStringLiteral("type"), type}, {QStringLiteral("description"), description}};
}

} // namespace tf::MCPTools
