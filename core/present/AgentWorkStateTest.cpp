/*
 * Pins the status words and labels, the choice between queued and working, and the edges of the
 * live window. Ids are mostly generated from fixed moments on one UTC day, so the expected results
 * can be computed from the same moments. A few hand-written ids cover what counts as a time inside
 * an id.
 */
#include "core/present/AgentWorkState.h"

#include "core/model/values/UUIDv7.h"

#include "testing/present/AgentPrinting.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace tf {
namespace {

QDateTime onTheFifth(int h, int mi, int s, int ms)
{
    return QDateTime(QDate(2026, 12, 5), QTime(h, mi, s, ms), QTimeZone::utc());
}

TEST(AgentWorkStatus, RawValuesExactAndLabels)
{
    EXPECT_EQ(AgentWorkStatus::fromRawValue(QStringLiteral("queued")), AgentWorkStatus::queued);
    EXPECT_EQ(AgentWorkStatus::fromRawValue(QStringLiteral("working")), AgentWorkStatus::working);
    // Different case, surrounding spaces, the empty string and the label word "waiting" must all
    // give none, as matching neither trims nor folds case.
    for (const char* other : {"Working", "QUEUED", " working", "working ", "", "waiting"})
        EXPECT_EQ(AgentWorkStatus::fromRawValue(QString::fromLatin1(other)), std::nullopt) << other;
    EXPECT_EQ(AgentWorkStatus(AgentWorkStatus::queued).rawValue(), QStringLiteral("queued"));
    EXPECT_EQ(AgentWorkStatus(AgentWorkStatus::working).rawValue(), QStringLiteral("working"));
    EXPECT_EQ(AgentWorkStatus(AgentWorkStatus::queued).label(), QStringLiteral("Waiting"));
    EXPECT_EQ(AgentWorkStatus(AgentWorkStatus::working).label(), QStringLiteral("Working"));
}

TEST(AgentWorkState, ActsOfTheAssigneeFromTheAssignmentsMillisecond)
{
    const QString agent = QStringLiteral("ag-1");
    const QDateTime assigned = onTheFifth(9, 30, 0, 250);
    // Builds an act whose id carries the given moment; the cases need it to read back exactly to
    // the millisecond.
    const auto by = [](const QString& who, const QDateTime& when) {
        return AgentWorkState::Act{who, UUIDv7::generate(when)};
    };
    // The expected state for a latest act: 600 seconds are written out here, not taken from
    // window, so a changed window fails the cases.
    const auto working = [](const QDateTime& last) {
        return AgentWorkState{AgentWorkStatus::working, last.addSecs(600)};
    };
    const AgentWorkState queued{AgentWorkStatus::queued, std::nullopt};
    struct Case {
        const char* what;
        std::optional<QDateTime> assignedAt;
        bool claimed;
        std::vector<AgentWorkState::Act> acts;
        AgentWorkState expected;
    };
    // Assignment is at 09:30:00.250, so the edge cases sit at that millisecond and one before it.
    // In the any-order case the latest act, 09:50:00.001, stands in the middle, so neither taking
    // the first nor the last act would pass. Of the ids without a time, one has only ten hex
    // digits and another starts with letters that are not hex.
    const std::vector<Case> cases{
        {"nothing done", assigned, false, {}, queued},
        {"claimed only: working, not live", assigned, true, {}, {AgentWorkStatus::working, std::nullopt}},
        {"in the same millisecond", assigned, false, {by(agent, assigned)}, working(assigned)},
        {"a millisecond before", assigned, false, {by(agent, assigned.addMSecs(-1))}, queued},
        {"claimed, acted before", assigned, true, {by(agent, assigned.addMSecs(-1))},
            {AgentWorkStatus::working, std::nullopt}},
        {"another user's act", assigned, false, {by(QStringLiteral("u-ann"), assigned.addSecs(60))}, queued},
        {"the latest act counts, in any order", assigned, false,
            {by(agent, onTheFifth(9, 35, 0, 0)), by(agent, onTheFifth(9, 50, 0, 1)), by(agent, onTheFifth(9, 40, 0, 0))},
            working(onTheFifth(9, 50, 0, 1))},
        {"no assignment moment: every act counts", std::nullopt, false, {by(agent, onTheFifth(1, 0, 0, 0))},
            working(onTheFifth(1, 0, 0, 0))},
        {"ids without a time", std::nullopt, false,
            {{agent, QStringLiteral("abc")}, {agent, QStringLiteral("0193-8f2a-3b")}, {agent, QString()},
                {agent, QStringLiteral("zz938f2a3b4c-7000")}},
            queued},
        {"an id's time is its first twelve digits, dashes aside", std::nullopt, false,
            {{agent, QStringLiteral("0193-8F2A-3B4C-zzzz")}},
            working(QDateTime::fromMSecsSinceEpoch(0x01938F2A3B4CLL, QTimeZone::utc()))},
    };
    // The trace names the failing case, since all of them share one expectation.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AgentWorkState::of(agent, c.assignedAt, c.claimed, c.acts), c.expected);
    }
}

TEST(AgentWorkState, LiveStrictlyBeforeTheEndOfTheWindow)
{
    EXPECT_EQ(AgentWorkState::window, 600.0);
    const QDateTime comment = onTheFifth(9, 33, 0, 250);
    const AgentWorkState state = AgentWorkState::of(QStringLiteral("ag-1"), onTheFifth(9, 30, 0, 250), false,
        {{QStringLiteral("ag-1"), UUIDv7::generate(comment)}});
    // Asserted rather than expected, because the checks below rest on this end, 09:43:00.250.
    ASSERT_EQ(state.liveUntil, comment.addSecs(600));
    EXPECT_TRUE(state.isLive(comment));
    EXPECT_TRUE(state.isLive(comment.addSecs(599)));
    // The last live millisecond; one more reaches the end itself, which is no longer live.
    EXPECT_TRUE(state.isLive(comment.addMSecs(599'999)));
    EXPECT_FALSE(state.isLive(comment.addSecs(600)));
    EXPECT_FALSE(state.isLive(comment.addSecs(3600)));
    EXPECT_FALSE(AgentWorkState::isLive(std::nullopt, comment));
    const AgentWorkState queued{AgentWorkStatus::queued, std::nullopt};
    // Even a very early moment is not live when there is no end to compare with.
    EXPECT_FALSE(queued.isLive(QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc())));
}

} // namespace
} // namespace tf
