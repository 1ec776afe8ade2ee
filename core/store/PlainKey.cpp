#include "core/store/PlainKey.h"

#include "core/model/Text.h"

#include <algorithm>

namespace tf {

PlainKey::PlainKey(const QString& text)
    : composed_(Text::composedForm(text)),
      belowSurrogates_(std::all_of(composed_.cbegin(), composed_.cend(), [](QChar c) { return c.unicode() < 0xD800; }))
{
}

int PlainKey::compare(const PlainKey& other) const
{
    if (belowSurrogates_ && other.belowSurrogates_)
        return QStringView(composed_).compare(QStringView(other.composed_), Qt::CaseSensitive);
    return Text::compareCodePoints(composed_, other.composed_);
}

} // namespace tf
