/*
 * Checks the section word around the one-day boundary, the exact scope words, and which events
 * count as an agent's last activity. The activity tests run against the fixture's store, while
 * changes to assignee or assignment are made on local copies of the task records.
 */
#include "core/present/AgentsList.h"

#include "core/present/TestPrinting.h"
#include "platform/error/TfError.h"

#include "testing/present/AgentPrinting.h"
#include "testing/present/RowsFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace testing::rows;

TEST(AgentsListSection, WorkingTurnsQuietAfterADay)
{
    const QDateTime last = at(2, 12);
    struct Case {
        AgentWorkStatus status;
        std::optional<QDateTime> lastActivity;
        QDateTime now;
        const char* word;
    };
    // Quiet starts at 86400 seconds exactly: 86399.999 is still working. Activity 60 seconds ahead
    // of now, or none at all, is working too, and queued stays queued even after seven days.
    const Case cases[] = {
        {AgentWorkStatus::working, last, last.addSecs(86399), "working"},
        {AgentWorkStatus::working, last, last.addSecs(86400), "quiet"},
        {AgentWorkStatus::working, last, last.addMSecs(86399999), "working"},
        {AgentWorkStatus::working, last, last.addSecs(-60), "working"},
        {AgentWorkStatus::working, std::nullopt, last.addDays(30), "working"},
        {AgentWorkStatus::queued, last, last.addDays(7), "queued"},
        {AgentWorkStatus::queued, std::nullopt, last, "queued"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgentsList::section(c.status, c.lastActivity, c.now), QString::fromLatin1(c.word))
            << c.word << " at " << c.now.toString(Qt::ISODateWithMs).toStdString();
}

TEST(AgentsListScope, RawValuesAreMatchedExactly)
{
    using Scope = AgentsList::Scope;
    // The order is compared as well, with mine first.
    EXPECT_EQ(AgentsList::allScopes(), (std::array<Scope, 2>{Scope::mine, Scope::everyone}));
    EXPECT_EQ(AgentsList::rawValue(Scope::mine), QStringLiteral("mine"));
    EXPECT_EQ(AgentsList::rawValue(Scope::everyone), QStringLiteral("everyone"));
    EXPECT_EQ(AgentsList::label(Scope::mine), QStringLiteral("My agents"));
    EXPECT_EQ(AgentsList::label(Scope::everyone), QStringLiteral("Everyone's"));
    EXPECT_EQ(AgentsList::scopeFromRawValue(QStringLiteral("everyone")), Scope::everyone);
    for (const char* other : {"Mine", "mine ", "everyones", ""})
        EXPECT_EQ(AgentsList::scopeFromRawValue(QString::fromLatin1(other)), std::nullopt) << other;
}

class AgentLastActivityTest : public RowsFixture {};

TEST_F(AgentLastActivityTest, TheAssignmentAndTheAssigneesOwnWorkOnly)
{
    TaskRecord plan = *stored("t01");
    // The agent's web link at 11:00 is its latest; Bob's later comment and
    // link and the user's subtask do not count.
    EXPECT_EQ(present::agentLastActivity(store, plan), at(2, 11));

    // Only the copy changes; the children are still read from the store by id. The assignment at
    // 23:30:00.500 now beats the link at 11:00, and its half second must survive parsing.
    plan.assignedAt = QStringLiteral("2026-03-02T23:30:00.500Z");
    EXPECT_EQ(present::agentLastActivity(store, plan), at(2, 23, 30).addMSecs(500));
    // Text that is no time counts as no assignment, so the link is the latest again.
    plan.assignedAt = QStringLiteral("not a time");
    EXPECT_EQ(present::agentLastActivity(store, plan), at(2, 11));

    // Only a comment of the agent's own.
    TaskRecord call = *stored("t07");
    call.assigneeID = kAgent;
    comment("t07", kAgent, at(1, 8));
    // Bob's comment is an hour later than the agent's, so a missing check of the author would show
    // as 09:00.
    comment("t07", kBob, at(1, 9));
    EXPECT_EQ(present::agentLastActivity(store, call), at(1, 8));

    TaskRecord quiet = *stored("t08");
    quiet.assigneeID = kAgent;
    // An assignee with nothing of its own on the to-do has no last activity.
    EXPECT_EQ(present::agentLastActivity(store, quiet), std::nullopt);
    TaskRecord nobody = *stored("t02");
    // Broken only now, because the lookups above read comments.
    breakTable("comments");
    // Without an assignee nothing is read, so nothing fails.
    EXPECT_EQ(present::agentLastActivity(store, nobody), std::nullopt);
    // The same broken table does fail a to-do that has an assignee.
    EXPECT_THROW(present::agentLastActivity(store, plan), TfError);
}

} // namespace
} // namespace tf
