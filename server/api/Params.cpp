/*
 * Turns request parameters into one JSON object, checked against the specs a route declares.
 * fromQuery and fromJson walk the specs rather than the input, so an undeclared name is never
 * looked at. Each value found goes through fromText or fromMember, where nullopt means "as if not
 * given" and a wrong type throws the failure built by wrongType. fromMember hands text for numbers
 * and booleans on to fromText, so both forms follow the same rules for it.
 */
#include "server/api/Params.h"

#include "server/request/ApiFailure.h"

#include <cmath>

namespace tf::server::Params {

namespace {

ApiFailure wrongType(const QString& name, const QString& text)
{
    // The toast prints the message, so a refusal of a parameter carries one.
    return ApiFailure::invalidField(name, text, QStringLiteral("The parameter \"%1\" %2").arg(name, text));
}

JSONValue idsValue(const QString& name, const QStringList& ids)
{
    // Exactly 100 ids pass and 101 are refused. Duplicates count, since nothing removes them.
    if (ids.size() > maxIds)
        throw wrongType(name, QStringLiteral("holds more than %1 ids").arg(maxIds));
    JSONValue::Array out;
    out.reserve(ids.size());
    for (const QString& id : ids)
        out.emplace_back(id);
    return JSONValue(std::move(out));
}

QStringList splitIds(const QString& text)
{
    // Empty parts vanish: "a,,b" gives two ids, and an empty text gives an empty list rather than
    // one empty id.
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

std::optional<JSONValue> fromText(const Spec& spec, const QString& text)
{
    switch (spec.type) {
    case Type::Text:
        return JSONValue(text);
    case Type::Ids:
        return idsValue(spec.name, splitIds(text));
    case Type::Integer: {
        // The word null stands for a JSON null here and under Bool. Text has no such rule: there
        // "null" stays a four-letter string.
        if (text == QLatin1String("null"))
            return std::nullopt;
        bool ok = false;
        // ok turns false for an empty text, for "1.5" and for a number beyond 64 bits, so all of
        // these are refused instead of being read as 0.
        const qlonglong n = text.toLongLong(&ok);
        if (!ok)
            throw wrongType(spec.name, QStringLiteral("must be a whole number"));
        return JSONValue(static_cast<long long>(n));
    }
    case Type::Bool:
        if (text == QLatin1String("true"))
            return JSONValue(true);
        if (text == QLatin1String("false"))
            return JSONValue(false);
        if (text == QLatin1String("null"))
            return std::nullopt;
        throw wrongType(spec.name, QStringLiteral("must be true or false"));
    }
    return std::nullopt;
}

std::optional<JSONValue> fromMember(const Spec& spec, const JSONValue& value)
{
    // Tested before the type, so a null member counts as not given whatever the spec asks for.
    if (value.isNull())
        return std::nullopt;
    switch (spec.type) {
    case Type::Text:
        if (auto s = value.stringValue())
            return JSONValue(*s);
        throw wrongType(spec.name, QStringLiteral("must be text"));
    case Type::Ids:
        if (auto s = value.stringValue())
            return idsValue(spec.name, splitIds(*s));
        if (const JSONValue::Array* items = value.arrayValue()) {
            QStringList ids;
            for (const JSONValue& item : *items) {
                auto s = item.stringValue();
                if (!s)
                    throw wrongType(spec.name, QStringLiteral("must be a list of ids"));
                ids.append(*s);
            }
            return idsValue(spec.name, ids);
        }
        throw wrongType(spec.name, QStringLiteral("must be a list of ids"));
    case Type::Integer: {
        if (auto s = value.stringValue())
            return fromText(spec, *s);
        auto d = value.numberValue();
        // 1.5 fails because trunc makes it 1. Up to 1e15 a double still holds every whole number
        // exactly; NaN and the infinities are refused here too.
        if (!d || std::trunc(*d) != *d || std::fabs(*d) > 1e15)
            throw wrongType(spec.name, QStringLiteral("must be a whole number"));
        return JSONValue(*d);
    }
    case Type::Bool:
        if (auto b = value.boolValue())
            return JSONValue(*b);
        if (auto s = value.stringValue())
            return fromText(spec, *s);
        throw wrongType(spec.name, QStringLiteral("must be true or false"));
    }
    return std::nullopt;
}

} // namespace

JSONValue fromQuery(const QUrlQuery& query, const std::vector<Spec>& specs)
{
    JSONValue::Object out;
    for (const Spec& spec : specs) {
        if (!query.hasQueryItem(spec.name))
            continue;
        // Decoding comes before fromText splits the ids, so "a%2Cb" gives the two ids a and b,
        // just as "a,b" does.
        const QString text = query.queryItemValue(spec.name, QUrl::FullyDecoded);
        if (auto value = fromText(spec, text))
            out.emplace(spec.name, std::move(*value));
    }
    return JSONValue(std::move(out));
}

JSONValue fromJson(const JSONValue& params, const std::vector<Spec>& specs)
{
    JSONValue::Object out;
    for (const Spec& spec : specs) {
        const JSONValue* member = params.find(spec.name);
        if (!member)
            continue;
        if (auto value = fromMember(spec, *member))
            out.emplace(spec.name, std::move(*value));
    }
    return JSONValue(std::move(out));
}

} // namespace tf::server::Params
