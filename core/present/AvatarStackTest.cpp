#include "core/present/AgentAvatar.h"
#include "core/present/AvatarStack.h"
#include "core/present/TestPrinting.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace tf {
namespace {

using namespace PathSegment;

// Reads path text with relative lower-case commands (m, l, q, z and their
// absolute forms) into absolute segments.
std::vector<Segment> absolute(const QString& path)
{
    static const QRegularExpression token(QStringLiteral("[MmLlQqZz]|-?[0-9]*\\.?[0-9]+"));
    std::vector<QString> tokens;
    for (auto it = token.globalMatch(path); it.hasNext();)
        tokens.push_back(it.next().captured());
    std::vector<Segment> out;
    double x = 0, y = 0;
    std::size_t i = 0;
    const auto next = [&] { return tokens.at(i++).toDouble(); };
    while (i < tokens.size()) {
        const QChar command = tokens[i++].front();
        const bool rel = command.isLower();
        const double ox = rel ? x : 0, oy = rel ? y : 0;
        switch (command.toLower().unicode()) {
        case 'm':
        case 'l': {
            const double px = ox + next(), py = oy + next();
            out.push_back(command.toLower() == u'm' ? Segment(Move{px, py}) : Segment(Line{px, py}));
            x = px, y = py;
            break;
        }
        case 'q': {
            const double cx = ox + next(), cy = oy + next(), px = ox + next(), py = oy + next();
            out.push_back(Quad{cx, cy, px, py});
            x = px, y = py;
            break;
        }
        default:
            out.push_back(Close{});
        }
    }
    return out;
}

void expectNear(const std::vector<Segment>& got, const std::vector<Segment>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].index(), want[i].index()) << i;
        const auto numbers = [](const Segment& s) {
            return std::visit(Overloaded{
                                  [](const Move& m) { return std::vector<double>{m.x, m.y}; },
                                  [](const Line& l) { return std::vector<double>{l.x, l.y}; },
                                  [](const Quad& q) { return std::vector<double>{q.cx, q.cy, q.x, q.y}; },
                                  [](const Cubic& c) { return std::vector<double>{c.c1x, c.c1y, c.c2x, c.c2y, c.x, c.y}; },
                                  [](const Close&) { return std::vector<double>{}; },
                              },
                s);
        };
        const auto a = numbers(got[i]), b = numbers(want[i]);
        for (std::size_t k = 0; k < a.size(); ++k)
            EXPECT_NEAR(a[k], b[k], 1e-9) << "segment " << i << " value " << k;
    }
}

TEST(AgentAvatar, TheAbsoluteHexagonIsThePathText)
{
    EXPECT_EQ(AgentAvatar::hexagonPath().size(), 120);
    expectNear(AgentAvatar::hexagon(), absolute(AgentAvatar::hexagonPath()));
    ASSERT_EQ(AgentAvatar::hexagon().size(), 13u);
    EXPECT_EQ(AgentAvatar::hexagon().back(), Segment(Close{}));
}

TEST(AgentAvatar, HexagonAtTwoScales)
{
    EXPECT_EQ(AgentAvatar::hexagon(0, 0, 20), AgentAvatar::hexagon());
    EXPECT_EQ(svg(AgentAvatar::hexagon(0, 0, 40)),
        QStringLiteral("M37.32 26Q37.32 30 33.86 32L23.46 38Q20 40 16.54 38L6.14 32Q2.68 30 2.68 26L2.68 14Q2.68 10 6.14 "
                       "8L16.54 2Q20 0 23.46 2L33.86 8Q37.32 10 37.32 14Z"));
    // Placed: every point, control points included, moves with the square.
    const std::vector<Segment> placed = AgentAvatar::hexagon(25, -1.5, 28);
    ASSERT_EQ(placed.size(), 13u);
    EXPECT_NEAR(std::get<Move>(placed[0]).x, 25 + 18.66 * 1.4, 1e-12);
    EXPECT_NEAR(std::get<Quad>(placed[3]).cx, 25 + 10 * 1.4, 1e-12);
    EXPECT_NEAR(std::get<Quad>(placed[3]).cy, -1.5 + 20 * 1.4, 1e-12);
    EXPECT_EQ(placed.back(), Segment(Close{}));
}

TEST(AvatarStack, HeaderGeometry)
{
    const AvatarStack& s = AvatarStack::header;
    EXPECT_EQ(s.initialsSize(), 10);
    EXPECT_DOUBLE_EQ(s.uncovered(), 23.6);
    EXPECT_DOUBLE_EQ(s.uncovered(AvatarStack::Shape::circle), s.uncovered());
    EXPECT_NEAR(s.uncovered(AvatarStack::Shape::hexagon) - s.uncovered(), 28 * 1.34 / 20, 1e-12);
    EXPECT_NEAR(s.widestWholeInitials(), 19.2, 1e-12);
    EXPECT_EQ(s.next(), (AvatarStack::Square{25, 0, 28}));
    const AvatarStack::Square cut = s.cut();
    EXPECT_DOUBLE_EQ(cut.x, 23.6);
    EXPECT_DOUBLE_EQ(cut.y, -1.4);
    EXPECT_DOUBLE_EQ(cut.side, 30.8);
    EXPECT_TRUE(s.nextOutline(AvatarStack::Shape::circle).empty());
    EXPECT_EQ(s.nextOutline(AvatarStack::Shape::hexagon), AgentAvatar::hexagon(25, 0, 28));
    // Halves round away from zero.
    EXPECT_EQ((AvatarStack{25, 3, 1, 0.5}).initialsSize(), 13);
}

} // namespace
} // namespace tf
