/*
 * Builds a theme's full palette in two stages: completed() adds the basic entries that can be
 * copied or computed, then resolved() gives the missing accents the values of their fallback
 * sources. Both leave the set itself unchanged, so it can serve as a cache key.
 */
#include "core/themes/ColorSet.h"

#include "core/themes/ColorSetColors.h"
#include "core/themes/ColorsCache.h"

#include <QHash>

namespace tf {
namespace {

using ColorSystem::Palette;

// A missing source leaves the key missing too, rather than adding an empty text.
void fillFrom(Palette& map, const char* key, const char* source)
{
    const QString k = QString::fromLatin1(key);
    const QString s = QString::fromLatin1(source);
    if (!map.contains(k) && map.contains(s))
        map.insert(k, map.value(s));
}

} // namespace

ColorSet::ColorSet(bool dark, const Palette& values) : dark_(dark)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        values_.insert(it.key(), it.value().toUpper());
}

// Each step sees what the earlier ones added; entries the palette gives are
// never changed.
ColorSet ColorSet::completed() const
{
    Palette map = values_;
    fillFrom(map, "bg.selected", "fill.base");
    fillFrom(map, "border.selected", "border.base");
    if (!map.contains(QStringLiteral("solid.hover")))
        map.insert(QStringLiteral("solid.hover"),
            ColorSystem::M::mixOk(map.value(QStringLiteral("solid.base")), map.value(QStringLiteral("fg.primary")), 0.15));
    if (!map.contains(QStringLiteral("on.solid")))
        map.insert(QStringLiteral("on.solid"), ColorSystem::onColor(map, map.value(QStringLiteral("solid.base"))));
    if (!map.contains(QStringLiteral("fg.danger")))
        map.insert(QStringLiteral("fg.danger"), ColorSystem::dangerColor(map));
    return ColorSet(dark_, map);
}

// A fallback source is never an accent the palette leaves out, so the
// result does not depend on the order of the accents.
Palette ColorSet::resolved() const
{
    Palette map = completed().values();
    for (const QString& accent : ColorSystem::accents()) {
        if (map.contains(accent))
            continue;
        // Looks in the given values, not in map, where accents filled in earlier in this loop
        // would count as present. With neither buttons nor navActive given, navActive thus leads
        // to fg.secondary, the same source that fallbacks() reports.
        const QString source = ColorSystem::fallbackSource(accent, values_);
        if (map.contains(source))
            map.insert(accent, map.value(source));
    }
    return map;
}

QMap<QString, QString> ColorSet::fallbacks() const
{
    QMap<QString, QString> out;
    for (const QString& accent : ColorSystem::accents())
        if (!values_.contains(accent))
            out.insert(accent, ColorSystem::fallbackSource(accent, values_));
    return out;
}

ColorSet::Colors ColorSet::colors() const
{
    return ColorsCache::shared().colors(*this);
}

std::size_t ColorSet::hash() const
{
    std::size_t seed = qHash(dark_);
    // QMap runs in key order, so two equal sets feed the seed the same sequence however they were
    // filled.
    for (auto it = values_.begin(); it != values_.end(); ++it)
        seed = qHashMulti(seed, it.key(), it.value());
    return seed;
}

} // namespace tf
