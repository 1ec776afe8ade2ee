/*
 * Keeps a fixed table of small SVG drawings and hands them out by symbol name. Each entry gives
 * only its shapes, and a shared wrapper adds the root element with the common stroke style. The
 * table is built on first use and not changed afterwards, so the lookup and the name list read the
 * same entries. Symbols.cpp turns the text into an icon and tints it, so what counts here is shape
 * and alpha, not the black.
 */
#include "kit/desktop/SymbolArt.h"

#include <QHash>

namespace tf::kit::SymbolArt {

namespace {

// Strokes of 1.5 px with round ends, like the theme's symbolic icons.
QByteArray drawn(const char* body)
{
    // Shapes inherit these attributes, so a solid one must set its own fill, and also
    // stroke='none' if the pen is not to widen it. The pen adds 0.75 on each side: a circle of
    // radius 6.5 around 8 reaches from 0.75 to 15.25, just inside the grid. The body goes in
    // unchecked and has to be well-formed SVG.
    return QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16' "
                      "fill='none' stroke='#000' stroke-width='1.5' stroke-linecap='round' "
                      "stroke-linejoin='round'>")
        + body + "</svg>";
}

// The table is a local static, so the reference stays valid after the call and no other static has
// to be set up first.
const QHash<QString, QByteArray>& art()
{
    // With the evenodd rule a point inside two outlines stays clear: in plus.circle.fill, (8, 8)
    // lies in both disc and plus, while (4, 4) lies in the disc alone and is painted.
    static const QHash<QString, QByteArray> table = {
        {"plus.circle", drawn("<circle cx='8' cy='8' r='6.5'/><path d='M8 5v6M5 8h6'/>")},
        // The plus is cut out of the disc, so that tinting keeps it clear.
        {"plus.circle.fill",
         drawn("<path fill='#000' stroke='none' fill-rule='evenodd' d='M8 .75a7.25 7.25 0 1 0 0 14.5 "
               "7.25 7.25 0 1 0 0-14.5zM7.25 4.5h1.5v2.75h2.75v1.5H8.75v2.75h-1.5V8.75H4.5v-1.5h2.75z'/>")},
        {"calendar.badge.minus",
         drawn("<rect x='1.75' y='3' width='10.5' height='10.5' rx='2'/><path d='M1.75 6.5h10.5M4.5 1.5v2.5M9.5 1.5v2.5'/>"
               "<path d='M11 12.5h4'/>")},
        {"calendar.day.timeline.right",
         drawn("<rect x='1.75' y='3' width='12.5' height='11' rx='2'/><path d='M1.75 6.5h12.5M5 1.5v2.5M11 1.5v2.5'/>"
               "<path d='M5 10.25h6M9 8.25l2 2-2 2'/>")},
        {"ellipsis.circle",
         drawn("<circle cx='8' cy='8' r='6.5'/><circle cx='5' cy='8' r='.6' fill='#000'/>"
               "<circle cx='8' cy='8' r='.6' fill='#000'/><circle cx='11' cy='8' r='.6' fill='#000'/>")},
        {"bell.badge.fill",
         drawn("<path d='M3.5 11.5V7a4.5 4.5 0 0 1 6-4.2M3 11.5h10M6.5 13.75h3' /><path d='M12.5 8v3.5'/>"
               "<circle cx='12.5' cy='3.5' r='2.5' fill='#000' stroke='none'/>")},
        {"at",
         drawn("<circle cx='8' cy='8' r='2.75'/><path d='M10.75 8v1.25a1.75 1.75 0 0 0 3.5 0V8A6.25 6.25 0 1 0 11 13.4'/>")},
        {"circle", drawn("<circle cx='8' cy='8' r='6.5'/>")},
        {"checkmark.circle", drawn("<circle cx='8' cy='8' r='6.5'/><path d='M5.25 8.25l2 2 3.5-4'/>")},
        {"chevron.up.chevron.down", drawn("<path d='M5 6l3-3 3 3M5 10l3 3 3-3'/>")},
        {"circle.lefthalf.filled",
         drawn("<circle cx='8' cy='8' r='6.5'/><path d='M8 1.5a6.5 6.5 0 0 0 0 13z' fill='#000' stroke='none'/>")},
        {"exclamationmark.bubble",
         drawn("<path d='M2 3.5A2 2 0 0 1 4 1.5h8a2 2 0 0 1 2 2v6a2 2 0 0 1-2 2H7l-3.5 3v-3H4a2 2 0 0 1-2-2z'/>"
               "<path d='M8 4v3.25'/><circle cx='8' cy='9.25' r='.5' fill='#000'/>")},
        {"xmark.circle", drawn("<circle cx='8' cy='8' r='6.5'/><path d='M5.75 5.75l4.5 4.5M10.25 5.75l-4.5 4.5'/>")},
        {"star.slash",
         drawn("<path d='M8 1.75l1.9 3.85 4.25.62-3.08 3 .73 4.23L8 11.45l-3.8 2 .73-4.23-3.08-3 4.25-.62z'/>"
               "<path d='M2 2l12 12'/>")},
        {"sparkles",
         drawn("<path d='M6.5 2v0c.5 2.5 1.5 3.5 4 4-2.5.5-3.5 1.5-4 4-.5-2.5-1.5-3.5-4-4 2.5-.5 3.5-1.5 4-4z'/>"
               "<path d='M12 9.5c.25 1.25.75 1.75 2 2-1.25.25-1.75.75-2 2-.25-1.25-.75-1.75-2-2 1.25-.25 1.75-.75 2-2z'/>")},
        {"exclamationmark.arrow.triangle.2.circlepath",
         drawn("<path d='M13.5 6.5A5.75 5.75 0 0 0 3 4.5M2.5 9.5A5.75 5.75 0 0 0 13 11.5'/>"
               "<path d='M3 1.75V4.5h2.75M13 14.25V11.5h-2.75'/><path d='M8 5.25v3'/>"
               "<circle cx='8' cy='10.5' r='.5' fill='#000'/>")},
        {"tray", drawn("<path d='M1.75 9l2-6.25h8.5l2 6.25v3.25a1.5 1.5 0 0 1-1.5 1.5h-9a1.5 1.5 0 0 1-1.5-1.5z'/>"
                       "<path d='M1.75 9h3.5l1 1.5h3.5l1-1.5h3.5'/>")},
        {"tray.full",
         drawn("<path d='M1.75 9l2-6.25h8.5l2 6.25v3.25a1.5 1.5 0 0 1-1.5 1.5h-9a1.5 1.5 0 0 1-1.5-1.5z'/>"
               "<path d='M1.75 9h3.5l1 1.5h3.5l1-1.5h3.5M5 5h6M4.5 7h7'/>")},
        {"hexagon", drawn("<path d='M8 1.5l5.6 3.25v6.5L8 14.5l-5.6-3.25v-6.5z'/>")},
        {"text.quote", drawn("<path d='M2.5 3v10M5.5 4.5h8M5.5 8h8M5.5 11.5h5'/>")},
    };
    return table;
}

} // namespace

// Symbols.cpp asks here only after no theme icon was found for the name. The match is exact, case
// included.
QByteArray svg(const QString& name)
{
    // value() adds no entry for a missing name.
    return art().value(name);
}

} // namespace tf::kit::SymbolArt

namespace tf::kit::SymbolArt {

QStringList names()
{
    // A QHash keeps no order, so callers that need one must sort, as Symbols::names() does after
    // merging.
    return art().keys();
}

} // namespace tf::kit::SymbolArt
