#pragma once

#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// The small closed vocabularies of the look (fonts, widget styles, sounds,
// appearance modes) are identified by lower-case raw texts. Each enumeration
// specialises RawTexts with its cases in order; the helpers below read that
// one table, so a case and its text are written in one place.
namespace tf {

template <class E>
struct RawTexts;

template <class E>
QString rawValue(E value)
{
    for (const auto& [e, text] : RawTexts<E>::table)
        if (e == value)
            return QString::fromLatin1(text);
    return {};
}

// Exactly the raw texts as written: any other text, a capitalised one
// included, names no case.
template <class E>
std::optional<E> fromRawValue(const QString& text)
{
    for (const auto& [e, raw] : RawTexts<E>::table)
        if (text == QLatin1String(raw))
            return e;
    return std::nullopt;
}

template <class E>
std::vector<E> allCases()
{
    std::vector<E> out;
    for (const auto& entry : RawTexts<E>::table)
        out.push_back(entry.first);
    return out;
}

// The raw text with its first letter upper-cased: "rounded" → "Rounded".
template <class E>
QString label(E value)
{
    QString text = rawValue(value);
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace tf
