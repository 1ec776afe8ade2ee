#pragma once

#include <QFont>
#include <QString>

namespace tf::app {

// How far to raise the glyphs of `font` so they sit centred on a line of
// `lineHeight`; never negative. Measured once per font, size and line height
// for the process (main thread).
double baselineOffset(const QFont& font, double lineHeight);
// The cache key: the font's face name, its size and the line height.
QString baselineKey(const QFont& font, double lineHeight);
// How many measurements the cache has laid out so far.
int baselineLayouts();

} // namespace tf::app
