/*
 * Checks the avatar's outline, eyes, phase, movement rules and labels against fixed numbers and
 * texts. The outline is held in two forms, so a small path reader turns the text into segments to
 * compare with the list. The two expectNear() helpers do the comparing of computed numbers, with a
 * coarse tolerance for eyes and a fine one for segments. No clock runs: times are passed in,
 * negative ones included.
 */
#include "core/present/AgentAvatar.h"

#include "core/present/TestTexts.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

namespace tf {
namespace {

using namespace PathSegment;
using AgentAvatar::Eye;
using AgentAvatar::Eyes;

const std::optional<AgentWorkStatus> working = AgentWorkStatus::working;
const std::optional<AgentWorkStatus> queued = AgentWorkStatus::queued;
const std::optional<AgentWorkStatus> none = std::nullopt;

// The expected eyes are written to four decimals, so the tolerance matches that rounding.
void expectNear(const Eyes& actual, const Eyes& expected)
{
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "left eye" : "right eye");
        EXPECT_NEAR(actual[i].cx, expected[i].cx, 1e-4);
        EXPECT_NEAR(actual[i].cy, expected[i].cy, 1e-4);
        EXPECT_NEAR(actual[i].halfWidth, expected[i].halfWidth, 1e-4);
        EXPECT_NEAR(actual[i].halfHeight, expected[i].halfHeight, 1e-4);
        EXPECT_NEAR(actual[i].radius, expected[i].radius, 1e-4);
    }
}

// Reads path text with relative lower-case commands (m, l, q, z and their
// absolute forms) into absolute segments.
std::vector<Segment> absolute(const QString& path)
{
    // Numbers in the path may follow each other with no separator, so a minus sign starts a new
    // one: "2-1.73" gives 2 and -1.73.
    static const QRegularExpression token(QStringLiteral("[MmLlQqZz]|-?[0-9]*\\.?[0-9]+"));
    std::vector<QString> tokens;
    for (auto it = token.globalMatch(path); it.hasNext();)
        tokens.push_back(it.next().captured());
    std::vector<Segment> out;
    double x = 0, y = 0;
    std::size_t i = 0;
    // Each call uses up one token. at() throws if the path ends in the middle of a command, so a
    // cut-off text fails the test.
    const auto next = [&] { return tokens.at(i++).toDouble(); };
    while (i < tokens.size()) {
        const QChar command = tokens[i++].front();
        const bool rel = command.isLower();
        // Relative numbers count from the current point, absolute ones from zero.
        const double ox = rel ? x : 0, oy = rel ? y : 0;
        switch (command.toLower().unicode()) {
        case 'm':
        case 'l': {
            // The declarators are evaluated from left to right, so x is read before y. Putting
            // both calls into one function's arguments would lose that order.
            const double px = ox + next(), py = oy + next();
            out.push_back(command.toLower() == u'm' ? Segment(Move{px, py}) : Segment(Line{px, py}));
            x = px, y = py;
            break;
        }
        case 'q': {
            const double cx = ox + next(), cy = oy + next(), px = ox + next(), py = oy + next();
            out.push_back(Quad{cx, cy, px, py});
            // Moved only after all four numbers are read, since control point and end are both
            // relative to where the curve starts.
            x = px, y = py;
            break;
        }
        default:
            out.push_back(Close{});
        }
    }
    return out;
}

// Adding up relative steps leaves tiny rounding differences, hence a tolerance in place of
// equality. A failed assertion leaves this helper only, and the calling test goes on.
void expectNear(const std::vector<Segment>& got, const std::vector<Segment>& want)
{
    // Without equal sizes the loop could index past the end of want.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The same kind of segment means number lists of the same length, which keeps b[k] below
        // in range.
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
    // Pins the text's length, so that an edit which keeps the shape but rewrites the path shows up
    // too.
    EXPECT_EQ(AgentAvatar::hexagonPath().size(), 120);
    expectNear(AgentAvatar::hexagon(), absolute(AgentAvatar::hexagonPath()));
    ASSERT_EQ(AgentAvatar::hexagon().size(), 13u);
    EXPECT_EQ(AgentAvatar::hexagon().back(), Segment(Close{}));
}

TEST(AgentAvatar, HexagonAtTwoScales)
{
    // A scale of 1 and a shift of 0 leave each number exactly as it was, so plain equality holds.
    EXPECT_EQ(AgentAvatar::hexagon(0, 0, 20), AgentAvatar::hexagon());
    // At side 40 each design number doubles, as 18.66 to 37.32.
    EXPECT_EQ(svg(AgentAvatar::hexagon(0, 0, 40)),
        QStringLiteral("M37.32 26Q37.32 30 33.86 32L23.46 38Q20 40 16.54 38L6.14 32Q2.68 30 2.68 26L2.68 14Q2.68 10 6.14 "
                       "8L16.54 2Q20 0 23.46 2L33.86 8Q37.32 10 37.32 14Z"));
    // Placed: every point, control points included, moves with the square.
    const std::vector<Segment> placed = AgentAvatar::hexagon(25, -1.5, 28);
    ASSERT_EQ(placed.size(), 13u);
    // Side 28 is a scale of 1.4. The bottom corner's control point (10, 20) lands at 25 + 14 = 39
    // and -1.5 + 28 = 26.5.
    EXPECT_NEAR(std::get<Move>(placed[0]).x, 25 + 18.66 * 1.4, 1e-12);
    EXPECT_NEAR(std::get<Quad>(placed[3]).cx, 25 + 10 * 1.4, 1e-12);
    EXPECT_NEAR(std::get<Quad>(placed[3]).cy, -1.5 + 20 * 1.4, 1e-12);
    EXPECT_EQ(placed.back(), Segment(Close{}));
    const std::vector<Segment> half = AgentAvatar::hexagon(5, 5, 10);
    ASSERT_EQ(half.size(), 13u);
    EXPECT_EQ(half.front(), Segment(Move{14.33, 11.5}));
    EXPECT_EQ(half[3], Segment(Quad{10, 15, 9.135, 14.5}));
    EXPECT_EQ(half.back(), Segment(Close{}));
}

TEST(AgentAvatar, StillEyesAndTheirRectangles)
{
    const Eyes dots{Eye{7.35, 10, 1.3, 1.3, 1.3}, Eye{12.65, 10, 1.3, 1.3, 1.3}};
    const Eyes pills{Eye{7.35, 9.55, 0.95, 1.9, 0.95}, Eye{12.65, 9.55, 0.95, 1.9, 0.95}};
    EXPECT_EQ(AgentAvatar::stillEyes(working), dots);
    EXPECT_EQ(AgentAvatar::stillEyes(queued), pills);
    EXPECT_EQ(AgentAvatar::stillEyes(none), pills);
    // The right pill, from its centre and half sizes: 12.65 - 0.95 = 11.7 and 9.55 - 1.9 = 7.65,
    // then twice 0.95 by twice 1.9.
    const QRectF rect = pills[1].rect();
    EXPECT_NEAR(rect.x(), 11.7, 1e-12);
    EXPECT_NEAR(rect.y(), 7.65, 1e-12);
    EXPECT_NEAR(rect.width(), 1.9, 1e-12);
    EXPECT_NEAR(rect.height(), 3.8, 1e-12);

    // No status and reduced motion hold still whatever the time.
    for (double t : {0.0, 0.4, 1.515, 2.3, 97.25, -3.0}) {
        EXPECT_EQ(AgentAvatar::eyes(none, t, false, 0.3), pills) << t;
        EXPECT_EQ(AgentAvatar::eyes(queued, t, true, 0.3), pills) << t;
        EXPECT_EQ(AgentAvatar::eyes(working, t, true, 0.3), dots) << t;
    }
}

TEST(AgentAvatar, MovingEyesAtFixedTimes)
{
    // The rows are chosen to reach each stretch of both loops. Working at time 0 is already 0.49 s
    // into its turn, so the dots have passed the halfway point. Phase 0.5 adds 0.69 s to 0.3 s
    // and, with the 0.49 s, wraps past 1.38 to 0.10 s, where the turn has barely begun. Queued
    // eyes start 0.62 s into their loop, so 1.515 falls at 2.135, where the blink is fully shut
    // and each eye is wider (1.19) than high (0.57).
    struct Case {
        const char* what;
        std::optional<AgentWorkStatus> status;
        double t;
        double phase;
        Eyes expected;
    } cases[] = {
        {"working at the start", working, 0, 0, {Eye{10.7738, 6.7960, 1.3, 1.3, 1.3}, Eye{9.2262, 13.2040, 1.3, 1.3, 1.3}}},
        {"working, the phase shifts the loop", working, 0.3, 0.5,
            {Eye{7.3675, 9.6157, 1.3, 1.3, 1.3}, Eye{12.6325, 10.3843, 1.3, 1.3, 1.3}}},
        // Before the clock's start: the turn has just ended, the dots have changed places.
        {"working, negative time", working, -1.0, 0, {Eye{12.65, 10, 1.3, 1.3, 1.3}, Eye{7.35, 10, 1.3, 1.3, 1.3}}},
        {"working at a loop's start", working, -0.49, 0, {Eye{7.35, 10, 1.3, 1.3, 1.3}, Eye{12.65, 10, 1.3, 1.3, 1.3}}},
        {"queued at the start", queued, 0, 0,
            {Eye{9.0677, 8.9596, 0.98, 1.8367, 0.98}, Eye{14.3677, 8.5192, 0.98, 2.2419, 0.98}}},
        {"queued in the middle of the blink", queued, 1.515, 0,
            {Eye{8.1198, 10.8777, 1.19, 0.57, 0.57}, Eye{13.4198, 10.6803, 1.19, 0.57, 0.57}}},
        {"queued, closing", queued, 1.45, 0,
            {Eye{8.3184, 10.9756, 1.0094, 1.5173, 0.9226}, Eye{13.6184, 10.7273, 1.0094, 1.7138, 0.9226}}},
        {"queued, opening, negative time", queued, -3.0, 0,
            {Eye{7.8295, 10.7059, 1.0381, 1.4267, 0.8666}, Eye{13.1295, 10.5830, 1.0381, 1.5085, 0.8666}}},
        {"queued with a phase", queued, 2.0, 0.25,
            {Eye{5.5036, 9.3862, 0.98, 2.1510, 0.98}, Eye{10.8036, 9.8596, 0.98, 1.7155, 0.98}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectNear(AgentAvatar::eyes(c.status, c.t, false, c.phase), c.expected);
    }
}

TEST(AgentAvatar, EachLoopEndsAsItStarts)
{
    // Three whole loops are added, so the wrap has to bring the eyes back to the same place. The
    // sum is not exact in floating point, which is why the eyes are compared with a tolerance.
    for (double t : {0.0, 0.2, 0.7, 1.1}) {
        SCOPED_TRACE(t);
        expectNear(AgentAvatar::eyes(queued, t + AgentAvatar::queuedLoop * 3, false, 0.1),
            AgentAvatar::eyes(queued, t, false, 0.1));
        // A whole phase is one loop later.
        expectNear(AgentAvatar::eyes(working, t, false, 1.0), AgentAvatar::eyes(working, t, false, 0.0));
    }
}

TEST(AgentAvatar, PhaseFromTheAgentAndTheTodo)
{
    // FNV-1a of "ag-1" is 673983 modulo a million, of "ag-1 t-1" 868489.
    EXPECT_DOUBLE_EQ(AgentAvatar::phase(QStringLiteral("ag-1"), std::nullopt), 0.673983);
    // With a to-do, its id is hashed after the agent's, so one agent gets another offset on each
    // of these to-dos.
    EXPECT_DOUBLE_EQ(AgentAvatar::phase(QStringLiteral("ag-1"), QStringLiteral("t-1")), 0.868489);
    EXPECT_NE(AgentAvatar::phase(QStringLiteral("ag-1"), QStringLiteral("t-2")),
        AgentAvatar::phase(QStringLiteral("ag-1"), QStringLiteral("t-1")));
}

TEST(AgentAvatar, AnimatesAndMoves)
{
    EXPECT_TRUE(AgentAvatar::animates(working, false));
    // Queued eyes animate as well, though moves() below turns queued work down.
    EXPECT_TRUE(AgentAvatar::animates(queued, false));
    EXPECT_FALSE(AgentAvatar::animates(none, false));
    EXPECT_FALSE(AgentAvatar::animates(working, true));

    const QDateTime until(QDate(2026, 12, 5), QTime(9, 40, 0, 250), QTimeZone::utc());
    // One millisecond short of the limit, to show that the comparison is strict and goes down to
    // milliseconds.
    const QDateTime before = until.addMSecs(-1);
    struct Case {
        std::optional<AgentWorkStatus> status;
        std::optional<QDateTime> liveUntil;
        QDateTime at;
        bool reducedMotion;
        bool moves;
    } cases[] = {
        {working, until, before, false, true},
        {working, until, until, false, false},
        {working, until, until.addSecs(60), false, false},
        {working, until, before, true, false},
        {working, std::nullopt, before, false, false},
        {queued, until, before, false, false},
        {none, until, before, false, false},
    };
    // The time is printed on failure because the rows have no names; several share it, so the
    // other values may be needed to find the row.
    for (const Case& c : cases)
        EXPECT_EQ(AgentAvatar::moves(c.status, c.liveUntil, c.at, c.reducedMotion), c.moves)
            << c.at.toString(Qt::ISODateWithMs).toStdString();
}

TEST(AgentAvatar, Labels)
{
    using testing::opt;
    // A null owner means there is none, while "" and "   " are owners without a word; all three
    // leave the agent's name bare. "ANN LEE" matches "ann's scout" because case is ignored, and
    // the name keeps its own spelling. An empty agent name still gets the owner's word, as an
    // empty text does not begin with "ann".
    struct Case {
        const char* agent;
        const char* owner;
        std::optional<AgentWorkStatus> status;
        const char* label;
    } cases[] = {
        {"Scout", "Ann Lee", working, "Ann's Scout, working"},
        {"Scout", "Ann Lee", queued, "Waiting for Ann's Scout"},
        {"Scout", "Ann Lee", none, "Ann's Scout"},
        // The name begins with the owner's word, though not as a whole word.
        {"Annabel", "Ann Lee", none, "Annabel"},
        {"ann's scout", "ANN LEE", working, "ann's scout, working"},
        {"Scout", nullptr, working, "Scout, working"},
        {"Scout", "   ", queued, "Waiting for Scout"},
        {"Scout", "", none, "Scout"},
        // Split at spaces only: the tab stays in the owner's word.
        {"Scout", "\tAnn Lee", none, "\tAnn's Scout"},
        {"Scout", "  Ann", none, "Ann's Scout"},
        {"", "Ann", working, "Ann's , working"},
        {"🤖", "😀 Smile", none, "😀's 🤖"},
        {"סקאוט", "שרה לוי", queued, "Waiting for שרה's סקאוט"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(AgentAvatar::label(QString::fromUtf8(c.agent), opt(c.owner), c.status), QString::fromUtf8(c.label));
    }
}

} // namespace
} // namespace tf
