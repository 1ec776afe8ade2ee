/*
 * Implements the sharing of attribute maps: reads go through map(), while changes go through
 * own(), which copies a map that others hold too.
 */
#include "kit/text/TextAttributes.h"

#include <utility>

namespace tf::kit {

TextAttributes::TextAttributes(std::initializer_list<value_type> entries)
{
    if (entries.size() > 0)
        map_ = std::make_shared<Map>(entries);
}

TextAttributes::TextAttributes(Map entries)
{
    if (!entries.empty())
        map_ = std::make_shared<Map>(std::move(entries));
}

const TextAttributes::Map& TextAttributes::map() const
{
    // One empty map serves all objects without their own, so their begin() and end() belong
    // together.
    static const Map none;
    return map_ ? *map_ : none;
}

TextAttributes::Map& TextAttributes::own()
{
    if (!map_)
        map_ = std::make_shared<Map>();
    else if (map_.use_count() > 1)
        map_ = std::make_shared<Map>(*map_);
    return *map_;
}

std::size_t TextAttributes::erase(const QString& name)
{
    // Asked first, as own() could copy a shared map for nothing.
    if (!contains(name))
        return 0;
    return own().erase(name);
}

} // namespace tf::kit
