/*
 * Feeds faces to an announcer one after another and checks both what is read out and what is
 * recorded. The first test walks one to-do through its statuses, the second starts from a to-do
 * without a face.
 */
#include "core/present/AgentAnnouncements.h"

#include "core/present/TestTexts.h"

#include "testing/present/AgentPrinting.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// Colour and the last member are fixed, since only the status and the label matter to the
// announcer.
AgentFace face(std::optional<AgentWorkStatus> status, const char* label)
{
    return AgentFace{AgentColor::teal, status, QString::fromLatin1(label), std::nullopt};
}

TEST(AgentAnnouncements, OnlyChangesToAStatusOfAToDoSeenBefore)
{
    using testing::opt;
    const QString task = QStringLiteral("t-1");
    // Each step is judged against the one before, so the order matters. The first is silent as a
    // first sight, the third because nothing changed, the fourth because the status went away; the
    // fifth speaks since going from none to queued is a change. A null announced stands for
    // silence.
    struct Step {
        std::optional<AgentFace> face;
        const char* announced;
    } steps[] = {
        {face(AgentWorkStatus::queued, "Waiting for Ann's Scout"), nullptr},
        {face(AgentWorkStatus::working, "Ann's Scout, working"), "Ann's Scout, working"},
        {face(AgentWorkStatus::working, "Ann's Scout, working"), nullptr},
        {std::nullopt, nullptr},
        {face(AgentWorkStatus::queued, "Waiting for Ann's Scout"), "Waiting for Ann's Scout"},
        // A face without a status is no status, like no face.
        {face(std::nullopt, "Ann's Scout"), nullptr},
        {face(std::nullopt, "Ann's Scout"), nullptr},
    };
    AgentAnnouncements announcements;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(announcements.update(task, steps[i].face), opt(steps[i].announced));
        // Asserted first because at() throws for a missing key; the entry must be there even after
        // a step with no face.
        ASSERT_EQ(announcements.known().count(task), 1u);
        EXPECT_EQ(announcements.known().at(task), steps[i].face ? steps[i].face->status : std::nullopt);
    }
}

TEST(AgentAnnouncements, AToDoFirstSeenWithoutAFaceIsKnown)
{
    AgentAnnouncements announcements;
    const QString a = QStringLiteral("t-a");
    const QString b = QStringLiteral("t-b");
    EXPECT_EQ(announcements.update(a, std::nullopt), std::nullopt);
    // The count tells a recorded "no status" from a to-do that was never seen, which the value
    // alone could not.
    ASSERT_EQ(announcements.known().count(a), 1u);
    EXPECT_EQ(announcements.known().at(a), std::nullopt);
    // Known without a status: the first status after it is a change.
    EXPECT_EQ(announcements.update(a, face(AgentWorkStatus::working, "Scout, working")), QStringLiteral("Scout, working"));
    // Each to-do on its own: another to-do's first sight stays silent.
    EXPECT_EQ(announcements.update(b, face(AgentWorkStatus::working, "Scout, working")), std::nullopt);
    EXPECT_EQ(announcements.known().size(), 2u);
}

} // namespace
} // namespace tf
