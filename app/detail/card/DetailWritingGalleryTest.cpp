// Pictures of the comment bar for review, light and dark, in
// gallery/detail-writing under the build folder: at rest, writing with
// people offered, and a grown well with Send; and where the keyboard goes
// when writing ends in the main window.
#include "app/detail/card/TaskDetailViewController.h"

#include "app/detail/card/DetailTitleField.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/window/MainWindowController.h"
#include "testing/app/DetailPaneFixture.h"
#include "testing/app/Gallery.h"
#include "testing/app/MainWindowFixture.h"

#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class DetailWritingGallery : public DetailPaneFixture {
protected:
    const Gallery gallery{QStringLiteral("detail-writing")};

    // Saves one state of the pane twice, as "at-rest-light" and "at-rest-dark" for the name
    // "at-rest". The mode is switched through a stored setting, not on the widgets, and stays dark
    // afterwards until the next call sets light again.
    void saveBoth(app::TaskDetailViewController& p, const QString& name)
    {
        for (const char* mode : {"light", "dark"}) {
            // Both rounds use the same record id, so the account has one appearance setting with a
            // changing value.
            SettingRecord s = makeSetting(QStringLiteral("s-appearance"), account.userID);
            s.key = QStringLiteral("appearance");
            s.value = QString::fromLatin1(mode);
            put(s);
            EXPECT_TRUE(gallery.save(p, name + QLatin1Char('-') + QString::fromLatin1(mode))) << name.toStdString();
        }
    }
};

TEST_F(DetailWritingGallery, RestOffersAndAGrownWell)
{
    reduced = true;
    // All three names start with B, so "@b" further down has people to offer. Three letters keep
    // the ids apart: two would give "u-be" twice, three give "u-bea" and "u-ben".
    for (const char* name : {"Bo Reyes", "Bea Arthur", "Ben Ode"}) {
        const QString id = QStringLiteral("u-") + QString::fromLatin1(name).left(3).toLower();
        person(id, QString::fromLatin1(name));
        put(makeMembership(QStringLiteral("m-") + id, id, list));
    }
    const QString task = addTask(QStringLiteral("Book the ferry"));
    select({task});
    app::TaskDetailViewController& p = open();
    p.activateWindow();
    // A widget gets the keyboard focus only in an active window, and activation may take some
    // turns of the event loop.
    ASSERT_TRUE(runUntil([&] { return p.isActiveWindow(); }));
    saveBoth(p, QStringLiteral("at-rest"));

    p.commentField()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(runUntil([&] { return p.commentBarWriting(); }));
    p.commentField()->insertPlainText(QStringLiteral("Ask @b"));
    // The checks ahead of a picture stop the test before a state is saved under a name that does
    // not fit it.
    ASSERT_FALSE(p.mentionBar()->isHidden());
    saveBoth(p, QStringLiteral("writing-with-offers"));

    // Removes the unfinished mention, so the last picture starts from an empty field.
    p.commentField()->clear();
    p.commentField()->insertPlainText(QStringLiteral("The morning boat leaves at seven.\nThe evening one at six.\nBring the tickets."));
    ASSERT_GT(p.commentWellHeight(), 36);
    ASSERT_TRUE(p.sendComment()->isVisibleTo(&p));
    saveBoth(p, QStringLiteral("grown-well-with-send"));
}

class DetailWritingInMainWindow : public MainWindowFixture {};

// Ends writing in three ways and expects the list's table to have the focus after each, so the
// arrow keys would work on the list again.
TEST_F(DetailWritingInMainWindow, EndingAnEditGivesTheKeyboardToTheListsTable)
{
    reduced = true;
    auto model = primary();
    const QString list = addList(*model, QStringLiteral("Trip"));
    const QString task = putTask(*model, list, QStringLiteral("Book the ferry"));
    model->setSelection(app::Selection::list(list));
    screens = {QRect(0, 0, 1280, 800)};
    auto window = makeWindow(*model);
    window->showWindow();
    window->window()->resize(1100, 700);
    model->setSelectedTaskIDs({task});
    drainEvents();
    app::TaskDetailViewController* pane = window->detail();
    // The pane follows the selection with a delay, so both its visibility and its to-do are waited
    // for before its fields are used.
    ASSERT_TRUE(runUntil([&] { return pane->isVisible() && pane->task(); }));
    window->window()->activateWindow();
    ASSERT_TRUE(runUntil([&] { return window->window()->isActiveWindow(); }));
    QWidget* table = window->tasks()->table();

    struct Case {
        QWidget* field;
        Qt::Key key;
    };
    // Return is tried in the title alone, because in the comment field that key posts the text.
    const Case cases[] = {
        {pane->titleField(), Qt::Key_Escape},
        {pane->titleField(), Qt::Key_Return},
        {pane->commentField(), Qt::Key_Escape},
    };
    for (const Case& c : cases) {
        c.field->setFocus(Qt::MouseFocusReason);
        // The round before left the focus in the table. Without this wait the check below could
        // pass on that old focus.
        ASSERT_TRUE(runUntil([&] { return c.field->hasFocus(); }));
        QTest::keyClick(c.field, c.key);
        EXPECT_TRUE(runUntil([&] { return table->hasFocus(); })) << c.field->accessibleName().toStdString();
    }
    // Focusing the title and ending the edit without typing must leave the stored title as it was.
    EXPECT_EQ(model->store().fetch<TaskRecord>(task)->title, QStringLiteral("Book the ferry"));
    // The window was built on the model, so it is destroyed before the model shuts down.
    window.reset();
    blockOn(model->shutdown());
}

} // namespace
} // namespace tf::testing
