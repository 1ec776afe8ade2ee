/*
 * Checks closure menu items and the report item built from them: titles, symbol, parent, and when
 * the dialog opens. The fixture supplies a live model, an owner for the items and a counter for
 * the done callback.
 */
#include "app/sharing/ReportMenuItem.h"

#include "app/sharing/ClosureMenuItem.h"
#include "kit/desktop/Symbols.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

TEST(ClosureMenuItem, RunsItsClosureAndShowsDataTitlesWithoutMnemonics)
{
    int runs = 0;
    app::ClosureMenuItem item(QStringLiteral("Tom & Jerry's list"), [&] { ++runs; });
    // Qt reads a single ampersand as a mnemonic marker, so the action's text doubles it, while
    // plainTitle gives back the title as it was passed.
    EXPECT_EQ(item.text().toStdString(), "Tom && Jerry's list");
    EXPECT_EQ(item.plainTitle().toStdString(), "Tom & Jerry's list");
    EXPECT_TRUE(item.shortcut().isEmpty());
    item.fire();
    QMenu menu;
    menu.addAction(&item);
    item.trigger();
    // One run comes from fire and one from trigger, so both ways of choosing the item reach the
    // closure.
    EXPECT_EQ(runs, 2);
}

class ReportMenuItem : public AppModelFixture {
protected:
    std::unique_ptr<app::AppModel> model = primary();
    QObject owner;
    int done = 0;

    ~ReportMenuItem() override
    {
        // Null in the test that has already shut its model down and reset it.
        if (model)
            blockOn(model->shutdown());
    }
    static ReportPrompt prompt(ReportTarget target)
    {
        // The result is dereferenced unchecked, so a target passed here has to be one that yields
        // a prompt.
        return *ReportPrompt::make(target, QStringLiteral("u-bo"), QStringLiteral("Bo"), QStringLiteral("u-ann"), false);
    }
    app::ClosureMenuItem* item(const std::optional<ReportPrompt>& p)
    {
        return app::reportMenuItem(p, *model, [this] { ++done; }, &owner);
    }
};

TEST_F(ReportMenuItem, NoneWithoutAPromptAndTheTitleAndSymbolOfEachTarget)
{
    EXPECT_EQ(item(std::nullopt), nullptr);
    struct Case {
        ReportTarget target;
        const char* title;
    };
    const Case cases[] = {
        {ReportTarget::comment("c-1"), "Report Comment…"},
        {ReportTarget::listInvitation("m-1"), "Report or Block…"},
        {ReportTarget::folderInvitation("fm-1"), "Report or Block…"},
        {ReportTarget::person("u-bo"), "Report or Block…"},
    };
    // QIcon has no equality operator, so rendered pixels are compared. The item uses inkIcon and
    // this uses icon, which must match at 16 by 16.
    const QImage symbol = kit::Symbols::icon(QStringLiteral("exclamationmark.bubble")).pixmap(16, 16).toImage();
    for (const Case& c : cases) {
        app::ClosureMenuItem* made = item(prompt(c.target));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->plainTitle().toStdString(), c.title);
        EXPECT_EQ(made->icon().pixmap(16, 16).toImage(), symbol);
        EXPECT_TRUE(made->shortcut().isEmpty());
        EXPECT_EQ(made->parent(), &owner);
    }
}

TEST_F(ReportMenuItem, ChoosingItReturnsAtOnceAndOpensTheDialogOnTheNextTurn)
{
    app::ClosureMenuItem* made = item(prompt(ReportTarget::person("u-bo")));
    // Set before the choice, because the dialog asks its question while drainEvents runs.
    prompter.answer("Cancel");
    made->fire();
    // Nothing asked yet shows that fire only posted the dialog.
    EXPECT_TRUE(prompter.asked().empty());
    drainEvents();
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].message.toStdString(), "Report Bo to the people who run Tallyforge?");
    EXPECT_EQ(done, 0);
}

TEST_F(ReportMenuItem, AnItemThatOutlivesItsModelDoesNothing)
{
    // The item's parent is the fixture's owner, not the model, so it is still alive after the
    // reset below.
    app::ClosureMenuItem* made = item(prompt(ReportTarget::person("u-bo")));
    blockOn(model->shutdown());
    model.reset();
    made->fire();
    drainEvents();
    EXPECT_TRUE(prompter.asked().empty());
}

} // namespace
} // namespace tf::testing
