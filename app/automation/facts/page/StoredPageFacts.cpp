/*
 * Describes stored page blocks as short strings: their kinds, and the text under their marks. The
 * list functions keep the order of the blocks and leave the wording of an entry to the single-item
 * functions.
 */
#include "app/automation/facts/page/StoredPageFacts.h"

#include "core/model/values/Text.h"

#include <algorithm>

namespace tf::app::StoredPageFacts {

QString kindName(const PageBlock& block)
{
    const QString kind = PageBlock::rawValue(block.kind);
    return block.style ? kind + QLatin1Char('.') + PageBlock::rawValue(*block.style) : kind;
}

QStringList kindNames(const std::vector<PageBlock>& blocks)
{
    QStringList names;
    for (const PageBlock& block : blocks)
        names << kindName(block);
    return names;
}

QString markedText(const QString& text, std::int64_t start, std::int64_t end)
{
    const std::u32string scalars = Text::scalars(text);
    const auto size = std::int64_t(scalars.size());
    const std::int64_t from = std::clamp<std::int64_t>(start, 0, size);
    // The clamped start is the lower bound, so the length below can't be negative: 5 to 2 in
    // eleven scalars becomes 5 to 5, an empty string.
    const std::int64_t to = std::clamp<std::int64_t>(end, from, size);
    return QString::fromStdU32String(scalars.substr(std::size_t(from), std::size_t(to - from)));
}

QStringList markTexts(const std::vector<PageBlock>& blocks)
{
    QStringList texts;
    for (const PageBlock& block : blocks) {
        // A block without text still lists its marks, with nothing after the colon.
        const QString text = block.text.value_or(QString());
        for (const PageMark& mark : block.allMarks())
            texts << PageMark::rawValue(mark.name) + QLatin1Char(':') + markedText(text, mark.start, mark.end);
    }
    return texts;
}

} // namespace tf::app::StoredPageFacts
