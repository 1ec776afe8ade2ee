#include "core/store/PlainKey.h"

#include "core/model/Text.h"

#include <algorithm>
#include <string_view>

namespace tf {

namespace {

std::u16string_view units(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.constData()), static_cast<std::size_t>(text.size())};
}

} // namespace

PlainKey::PlainKey(const QString& text)
    : composed_(Text::composedForm(text)),
      belowSurrogates_(std::all_of(composed_.cbegin(), composed_.cend(), [](QChar c) { return c.unicode() < 0xD800; }))
{
}

int PlainKey::compare(const PlainKey& other) const
{
    // Keys are short and compared often: a plain loop over the code units
    // beats the general comparison's set-up.
    if (belowSurrogates_ && other.belowSurrogates_)
        return units(composed_).compare(units(other.composed_));
    return Text::compareCodePoints(composed_, other.composed_);
}

} // namespace tf
