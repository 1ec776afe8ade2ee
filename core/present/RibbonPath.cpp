/*
 * Holds the ribbon and star shapes as fixed coordinates and turns them into SVG path text. Shapes
 * and texts are function-local statics, built on the first call and returned by reference, so
 * later calls cost nothing and the references stay valid while the program runs.
 */
#include "core/present/RibbonPath.h"

namespace tf::RibbonPath {

using namespace PathSegment;

const std::vector<Segment>& outline()
{
    static const std::vector<Segment> segments{
        Move{0, 1.6},
        Quad{0, 0, 1.6, 0},
        Line{24.4, 0},
        Quad{26, 0, 26, 1.6},
        Line{26, 49.2},
        Quad{26, 51, 24.4, 50.4},
        Line{13, 46.1}, // the apex of the notch
        Line{1.6, 50.4},
        Quad{0, 51, 0, 49.2},
        Close{},
    };
    return segments;
}

const std::array<Point, 10>& star()
{
    // Outer tips and inner corners alternate, clockwise from the top tip. The star mirrors about x
    // = 13, the ribbon's middle: 14.56 and 11.44 both lie 1.56 away.
    static const std::array<Point, 10> points{{
        {13, 21.2},
        {14.56, 25.26},
        {18.9, 25.48},
        {15.52, 28.22},
        {16.64, 32.42},
        {13, 30.05},
        {9.36, 32.42},
        {10.48, 28.22},
        {7.1, 25.48},
        {11.44, 25.26},
    }};
    return points;
}

QString svg(const std::vector<Segment>& segments)
{
    return PathSegment::svg(segments);
}

const QString& svg()
{
    static const QString text = PathSegment::svg(outline());
    return text;
}

const QString& starSVG()
{
    static const QString text = [] {
        std::vector<Segment> polygon;
        for (const Point& p : star()) {
            // The first point opens the path and the other nine are joined by lines; Close then
            // draws the tenth edge.
            if (polygon.empty())
                polygon.push_back(Move{p.x, p.y});
            else
                polygon.push_back(Line{p.x, p.y});
        }
        polygon.push_back(Close{});
        return PathSegment::svg(polygon);
    }();
    return text;
}

const std::vector<Segment>& rowOutline()
{
    // Left and right mirror about x = 12, so paired x values add up to 24, as 22.15 and 1.85 do;
    // change both together.
    static const std::vector<Segment> segments{
        Move{0, 1},
        Cubic{0, 0, 0.5, 0, 1, 0},
        Line{23, 0},
        Cubic{23.5, 0, 24, 0, 24, 1},
        Line{24, 37},
        Cubic{24, 38.3333, 23.3833, 38.7433, 22.15, 38.23},
        Line{12, 34},
        Line{1.85, 38.23},
        Cubic{0.616667, 38.7433, 0, 38.3333, 0, 37},
        Close{},
    };
    return segments;
}

const std::vector<Segment>& phoneOutline()
{
    // Mirrored about x = 13: 24.18 and 1.82 add up to 26.
    static const std::vector<Segment> segments{
        Move{0, 2},
        Quad{0, 0, 2, 0},
        Line{24, 0},
        Quad{26, 0, 26, 2},
        Line{26, 46},
        Quad{26, 48, 24.18, 47.16},
        Line{13, 42},
        Line{1.82, 47.16},
        Quad{0, 48, 0, 46},
        Close{},
    };
    return segments;
}

} // namespace tf::RibbonPath
