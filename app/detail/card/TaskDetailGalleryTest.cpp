// Pictures of the detail pane for review, light and dark, in
// gallery/detail-pane under the build folder: in the main window and at
// the detail window's size, with its chips set, overdue, each kind of item,
// and a thread folded below the first screenful and scrolled to.
#include "app/detail/card/TaskDetailViewController.h"

#include "app/detail/card/FadeView.h"
#include "app/detail/thread/LatestCommentBubble.h"
#include "app/views/controls/CardView.h"
#include "app/window/MainWindowController.h"
#include "kit/drawing/Pictures.h"
#include "testing/app/DetailPaneFixture.h"
#include "testing/app/Gallery.h"
#include "testing/app/MainWindowFixture.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

const char* const modes[] = {"light", "dark"};

// Saves each state of a pane once per mode, by changing the appearance setting while the pane
// stays open.
class DetailPaneGallery : public DetailPaneFixture {
protected:
    const Gallery gallery{QStringLiteral("detail-pane")};

    void setMode(const char* mode)
    {
        // The id is the same in every call, so the record stands for one setting of which only the
        // value differs.
        SettingRecord s = makeSetting(QStringLiteral("s-appearance"), account.userID);
        s.key = QStringLiteral("appearance");
        s.value = QString::fromLatin1(mode);
        put(s);
    }
    // The mode ends the picture's name, as in overdue-light and overdue-dark. The pane is left in
    // the last mode, dark. A picture that fails is reported by name and the others are still
    // taken.
    void saveBoth(app::TaskDetailViewController& p, const QString& name)
    {
        for (const char* mode : modes) {
            setMode(mode);
            EXPECT_TRUE(gallery.save(p, name + QLatin1Char('-') + QString::fromLatin1(mode))) << name.toStdString();
        }
    }
};

TEST_F(DetailPaneGallery, ChipsKindsAndTheThread)
{
    reduced = true;
    // The person is put in before a task names u-bo as its assignee.
    person(QStringLiteral("u-bo"), QStringLiteral("Bo Reyes"));
    const QString set = addTask(QStringLiteral("Book the ferry to the island #travel"));
    changeTask(set, [&](TaskRecord& t) {
        // Dates count from the fixture's clock, so one day ahead here and two days back below hold
        // on whatever day the test runs.
        t.dueDate = Store::localDate(clock.now(), 1);
        t.assigneeID = QStringLiteral("u-bo");
        t.starred = true;
    });
    const QString overdue = addTask(QStringLiteral("Renew the passport"));
    changeTask(overdue, [&](TaskRecord& t) { t.dueDate = Store::localDate(clock.now(), -2); });

    select({set});
    // This one pane serves for the pictures up to the detail window's; the selections below change
    // what it shows.
    app::TaskDetailViewController& p = open();
    saveBoth(p, QStringLiteral("chips-set"));
    select({overdue});
    saveBoth(p, QStringLiteral("overdue"));

    // Each kind gets a task of its own and two pictures, such as kind-page-light and
    // kind-page-dark.
    for (const char* kind : {"todo", "page", "link", "file"}) {
        const QString item = addTask(QStringLiteral("A %1 item").arg(QString::fromLatin1(kind)));
        changeTask(item, [&](TaskRecord& t) { t.kindValue = QString::fromLatin1(kind); });
        select({item});
        saveBoth(p, QStringLiteral("kind-%1").arg(QString::fromLatin1(kind)));
    }

    // The authors alternate, starting with u-bo, and the last argument falls from 3000 for comment
    // 0 to 1500 for comment 5.
    for (int i = 0; i < 6; ++i) {
        comment(set, i % 2 ? account.userID : QStringLiteral("u-bo"),
                QStringLiteral("Comment %1: the morning boat leaves at **seven**, see https://example.org").arg(i),
                3000 - i * 300);
    }
    // The loop over the kinds left its last item selected, so the task that now has comments is
    // selected again.
    select({set});
    // isVisibleTo() asks about the bubble within the pane, whether or not the pane's own window is
    // shown.
    ASSERT_TRUE(p.latestBubble()->isVisibleTo(&p));
    saveBoth(p, QStringLiteral("thread-folded"));
    p.scrollToComments();
    saveBoth(p, QStringLiteral("thread-scrolled-to"));

    app::TaskDetailViewController& window = open(true, QSize(420, 640));
    // The card takes the full 420 × 640, without the margin it keeps in the main window.
    EXPECT_EQ(window.card()->geometry(), QRect(0, 0, 420, 640));
    saveBoth(window, QStringLiteral("detail-window"));
}

class DetailInMainWindow : public MainWindowFixture {};

TEST_F(DetailInMainWindow, ThePaneSitsRightOfTheListWithItsCardInset)
{
    // These pictures go to the same folder as those above, so their names need a prefix of their
    // own.
    const Gallery gallery(QStringLiteral("detail-pane"));
    auto model = primary();
    const QString list = addList(*model, QStringLiteral("Trip"));
    const QString task = putTask(*model, list, QStringLiteral("Book the ferry"));
    model->setSelection(app::Selection::list(list));
    screens = {QRect(0, 0, 1280, 800)};
    // In the background the pane opens at once.
    windowActive = false;
    auto window = makeWindow(*model);
    window->showWindow();
    window->window()->resize(1100, 700);
    model->setSelectedTaskIDs({task});
    drainEvents();
    app::TaskDetailViewController* pane = window->detail();
    // The card is measured only once the pane is visible and at least 320 wide; a wait that runs
    // out ends the test here.
    ASSERT_TRUE(runUntil([&] { return pane->isVisible() && pane->width() >= 320; }));
    EXPECT_EQ(pane->task()->id, task);
    const QRect card = pane->card()->geometry();
    EXPECT_EQ(card.left(), 0);
    EXPECT_EQ(card.top(), 12);
    // QRect::right() is left + width - 1, and bottom() likewise, hence the extra 1 in both gaps.
    EXPECT_EQ(pane->width() - card.right() - 1, 12);
    EXPECT_EQ(pane->height() - card.bottom() - 1, 12);
    for (const char* mode : modes) {
        putSetting(*model, QStringLiteral("appearance"), QString::fromLatin1(mode));
        const QString name = QStringLiteral("main-window-") + QString::fromLatin1(mode);
        // With the old picture removed, the size check below cannot pass on a file from an earlier
        // run.
        QFile::remove(gallery.path(name));
        kit::Pictures::renderPNG(window->window(), gallery.path(name));
        EXPECT_TRUE(QFileInfo(gallery.path(name)).size() > 0);
    }
    // The window goes before the model it was made from is shut down.
    window.reset();
    blockOn(model->shutdown());
}

} // namespace
} // namespace tf::testing
