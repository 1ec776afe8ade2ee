// Pictures of the to-do links' toasts for review, in gallery/task-links
// under the build folder: one link copied, several, and a link to a to-do
// this account does not hold.
#include "app/launch/OpenTaskLinks.h"
#include "app/tasks/TaskLinks.h"

#include "app/shell/ProgramPasteboard.h"
#include "app/window/MainWindowController.h"
#include "testing/app/Gallery.h"
#include "testing/app/MainWindowFixture.h"

#include <QFileInfo>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using namespace std::chrono_literals;

class TaskLinkGalleryTest : public MainWindowFixture {};

// Takes one picture for each toast, moving the fixture's clock by hand instead of waiting. The
// first two toasts come from really copying links; the third text is emitted on the model
// directly, so opening a missing to-do's link is not exercised here.
TEST_F(TaskLinkGalleryTest, TheLinksToasts)
{
    const Gallery gallery(QStringLiteral("task-links"));
    app::ProgramPasteboard::useMemory();
    auto model = primary();
    const QString list = addList(*model, QStringLiteral("Groceries"));
    std::vector<TaskRecord> tasks;
    // The markup in the first title has to come out as typed: the toast's message below is
    // expected to hold the tags and the ampersand unchanged.
    for (const char* title : {"Buy <b>milk</b> & eggs", "Call the plumber"}) {
        tasks.push_back(*model->store().fetch<TaskRecord>(putTask(*model, list, QString::fromLatin1(title))));
    }
    model->setSelection(app::Selection::list(list));
    screens = {QRect(0, 0, 1280, 800)};
    auto window = makeWindow(*model);
    window->showWindow();
    window->window()->resize(1000, 640);
    const auto picture = [&](const QString& name) {
        clock.advance(300ms);
        // A picture from an earlier run is removed first, or the size check would pass even if
        // nothing was written now.
        QFile::remove(gallery.path(name));
        kit::Pictures::renderPNG(window->window(), gallery.path(name));
        EXPECT_GT(QFileInfo(gallery.path(name)).size(), 0) << name.toStdString();
        clock.advance(7s);
    };

    app::TaskLinks::copyTaskLinks({tasks.front()}, *model);
    EXPECT_EQ(window->toast()->message(), QStringLiteral("Copied a link to \u201cBuy <b>milk</b> & eggs\u201d"));
    picture(QStringLiteral("copied-one"));
    app::TaskLinks::copyTaskLinks(tasks, *model);
    EXPECT_EQ(window->toast()->message(), QStringLiteral("Copied links to 2 to-dos"));
    picture(QStringLiteral("copied-several"));
    emit model->showToast(app::OpenTaskLinks::notInAccountText(), false);
    picture(QStringLiteral("not-in-this-account"));
}

} // namespace
} // namespace tf::testing
