// Subtasks and links made offline, pushed by one round to the stand-in
// server in this process, as the other member's walk finds them.

#include "testing/sync/ServerRoundFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace tf::testing;

// The shared list fixture provides the two devices and the task that the subtasks and links hang
// on.
class SyncRoundSubtasksServer : public SharedListFixture {};

TEST_F(SyncRoundSubtasksServer, SubtasksAndLinksMadeOfflineReachTheOtherMemberAsTheyWereLeft)
{
    // 300 letters and the 8 characters of " the end" make 308. Bob must get all of them, so a cut
    // anywhere on the way would show in the missing ending.
    const QString longTitle = QString(300, QLatin1Char('w')) + QStringLiteral(" the end");
    // The test picks the IDs itself, so that later edits and Bob's checks can name the rows
    // directly.
    const QString first = st::newId(), second = st::newId(), third = st::newId(), gone = st::newId();
    const QString link = st::newId(), otherLink = st::newId();

    annLaptop.engine->setOffline(true);
    annLaptop.engine->subtasks().addSubtask(task, QStringLiteral("Sand"), false, Placement::bottom(), first);
    annLaptop.engine->subtasks().addSubtask(task, longTitle, false, Placement::bottom(), second);
    annLaptop.engine->subtasks().addSubtask(task, QStringLiteral("Prime"), true, Placement::top(), third);
    annLaptop.engine->subtasks().addSubtask(task, QStringLiteral("Oops"), false, Placement::bottom(), gone);
    // Before this the order is third, first, second, gone, as "Prime" was put on top. Moving first
    // behind second gives third, second, first, gone.
    annLaptop.engine->subtasks().reorderSubtask(first, Placement::after(second));
    annLaptop.engine->subtasks().renameSubtask(third, QStringLiteral("Prime twice"));
    annLaptop.engine->subtasks().setSubtask(first, true);
    // This row is made and deleted before any push, so whatever the round sends for it, nothing
    // may be left for Bob to find.
    annLaptop.engine->subtasks().deleteSubtask(gone);
    LinkEdits::NewLink titled;
    titled.title = QStringLiteral("Paint");
    annLaptop.engine->links().addLink(task, QStringLiteral("https://example.org/paint"), titled, link);
    annLaptop.engine->links().addLink(task, QStringLiteral("https://example.org/brush"), {}, otherLink);
    annLaptop.engine->links().describeLink(otherLink, QStringLiteral("Brushes"), QStringLiteral("All sizes"), std::nullopt,
                                           QStringLiteral("Example"));
    // otherLink was added after link. Moving it in front turns the two round, which the last check
    // of the test reads from their positions.
    annLaptop.engine->links().reorderLink(otherLink, Placement::before(link));
    annLaptop.engine->setOffline(false);

    annLaptop.sync();
    EXPECT_EQ(queued(annLaptop), 0);

    bobPhone.sync(true);
    // Equal ID lists show that nothing is missing and also that nothing extra, such as the deleted
    // row, came along.
    EXPECT_EQ(bobPhone.ids(QStringLiteral("subtasks")), annLaptop.ids(QStringLiteral("subtasks")));
    for (const QString& id : {first, second, third}) {
        const std::optional<SubtaskRecord> mine = annLaptop.find<SubtaskRecord>(id);
        const std::optional<SubtaskRecord> theirs = bobPhone.find<SubtaskRecord>(id);
        ASSERT_TRUE(theirs) << id.toStdString();
        EXPECT_EQ(theirs->title, mine->title);
        // Positions are compared as they are and not only by the order they give: the keys chosen
        // offline must come through the server unchanged.
        EXPECT_EQ(theirs->position, mine->position);
        EXPECT_EQ(theirs->completed, mine->completed);
    }
    EXPECT_EQ(bobPhone.find<SubtaskRecord>(second)->title, longTitle);
    EXPECT_EQ(bobPhone.find<SubtaskRecord>(third)->title, QStringLiteral("Prime twice"));
    EXPECT_TRUE(bobPhone.find<SubtaskRecord>(first)->completed);
    EXPECT_FALSE(bobPhone.find<SubtaskRecord>(gone));

    for (const QString& id : {link, otherLink}) {
        const std::optional<LinkRecord> mine = annLaptop.find<LinkRecord>(id);
        const std::optional<LinkRecord> theirs = bobPhone.find<LinkRecord>(id);
        ASSERT_TRUE(theirs) << id.toStdString();
        EXPECT_EQ(theirs->url, mine->url);
        EXPECT_EQ(theirs->title, mine->title);
        EXPECT_EQ(theirs->position, mine->position);
    }
    // The fields set by describeLink are checked against literals, since agreement with the laptop
    // alone would not show that the edit took effect there.
    const LinkRecord described = *bobPhone.find<LinkRecord>(otherLink);
    EXPECT_EQ(described.title, QStringLiteral("Brushes"));
    EXPECT_EQ(described.description, QStringLiteral("All sizes"));
    EXPECT_EQ(described.siteName, QStringLiteral("Example"));
    EXPECT_LT(described.position, bobPhone.find<LinkRecord>(link)->position);
}

} // namespace
} // namespace tf
