#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tf::kit::SymbolArt {

// Our own drawing of a symbol the desktop theme has nothing close to, as SVG
// text on a 16 × 16 grid in black (tinted when painted); empty when we draw
// none.
QByteArray svg(const QString& name);

// Every name we draw.
QStringList names();

} // namespace tf::kit::SymbolArt
