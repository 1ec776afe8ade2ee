/*
 * Checks in the real detail pane that clicking the When chip opens the popover for the selected
 * task, tied to that chip, and that closing it clears the shared shown pointer.
 */
#include "app/detail/card/TaskDetailViewController.h"
#include "app/due/DueDatePopover.h"
#include "app/views/people/ChipButton.h"
#include "testing/app/DetailPaneFixture.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::testing;

namespace {

class DueDatePopoverPaneTest : public DetailPaneFixture {};

} // namespace

TEST_F(DueDatePopoverPaneTest, TheWhenChipOpensThePopoverOfTheShownToDo)
{
    const QString task = addTask(QStringLiteral("Taxes"));
    app::TaskDetailViewController& p = open();
    select({task});
    QTest::mouseClick(p.whenChip(), Qt::LeftButton);
    QPointer<kit::Popover> shown = app::DueDatePopover::shown();
    ASSERT_TRUE(shown);
    // The cast gives null for any other content, which the assertion below turns into a failure
    // before it is used.
    auto* content = qobject_cast<app::DueDatePopover*>(shown->content());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->taskID(), task);
    EXPECT_EQ(content->chip(), p.whenChip());
    EXPECT_EQ(content->heading()->text(), QStringLiteral("When"));
    shown->close();
    // Lets the work that closing leaves behind finish before the pointer is checked.
    drainEvents();
    EXPECT_FALSE(app::DueDatePopover::shown());
}
