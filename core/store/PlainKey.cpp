#include "core/store/PlainKey.h"

#include "core/model/values/Text.h"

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
    // A missing unit counts as 0: a text that ends where the other has a
    // unit above 0 sorts first; a 0 unit ties and the full texts decide.
    for (qsizetype i = 0; i < std::min<qsizetype>(composed_.size(), 8); ++i)
        head_[i / 4] |= std::uint64_t(composed_[i].unicode()) << (16 * (3 - i % 4));
}

int PlainKey::compare(const PlainKey& other) const
{
    // Keys are short and compared often: a plain loop over the code units
    // beats the general comparison's set-up.
    if (belowSurrogates_ && other.belowSurrogates_) {
        for (int w = 0; w < 2; ++w) {
            if (head_[w] != other.head_[w])
                return head_[w] < other.head_[w] ? -1 : 1;
        }
        return units(composed_).compare(units(other.composed_));
    }
    return Text::compareCodePoints(composed_, other.composed_);
}

} // namespace tf
