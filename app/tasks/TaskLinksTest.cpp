/*
 * Checks what copying links leaves on the pasteboard, what the toast says and which to-dos a Copy
 * Link command takes. The fixture makes two to-dos in Groceries, shows the list and then starts
 * recording the model's signals, so the toasts heard come from the tests themselves. The program's
 * pasteboard is shared and outlives a single case, which is why known text is put there before a
 * copy is judged. The test of replaced contents writes to a pasteboard of its own.
 */
#include "app/tasks/TaskLinks.h"

#include "app/shell/ProgramPasteboard.h"
#include "core/present/TaskLink.h"
#include "core/store/Store.h"
#include "kit/desktop/AppPasteboard.h"
#include "testing/app/TaskActionsFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::testing;
using app::Selection;
namespace TaskLinks = app::TaskLinks;

namespace {

class TaskLinksTest : public TaskActionsFixture {
protected:
    QString groceries;
    QStringList ids;
    std::unique_ptr<ModelSignals> heard;

    TaskLinksTest()
    {
        groceries = list(QStringLiteral("Groceries"));
        // The second title holds markup and an ampersand, which have to come through unescaped in
        // text and toast.
        for (const char* title : {"Buy milk", "Call <b>Ann</b> & Bob"}) {
            ids.append(task(groceries, QString::fromUtf8(title)));
        }
        show(Selection::list(groceries));
        heard = std::make_unique<ModelSignals>(*model);
    }

    // Keeps the order of the given ids, which must be in the store, since the fetched optional is
    // dereferenced at once.
    std::vector<TaskRecord> records(const QStringList& which) const
    {
        std::vector<TaskRecord> out;
        for (const QString& id : which) {
            out.push_back(*model->store().fetch<TaskRecord>(id));
        }
        return out;
    }

    static QString typeText(const QString& type)
    {
        return QString::fromUtf8(app::ProgramPasteboard::shared().data(type));
    }
};

TEST_F(TaskLinksTest, TheCopiedItemHoldsTheFormatsForOneSeveralOrNoToDos)
{
    // One to-do is copied as its bare link, several as one line each with title, dash and link.
    // The two are given in reverse, so a copy in the order they were made would fail.
    const QString milk = TaskLink::string(ids[0]);
    const QString call = TaskLink::string(ids[1]);
    const struct {
        const char* what;
        QStringList copied;
        QString text;
        bool address;
        QString toast;
    } cases[] = {
        {"one", {ids[0]}, milk, true, QStringLiteral("Copied a link to \u201cBuy milk\u201d")},
        {"one with markup in its title", {ids[1]}, call, true,
            QStringLiteral("Copied a link to \u201cCall <b>Ann</b> & Bob\u201d")},
        {"two, in the given order", {ids[1], ids[0]},
            QStringLiteral("Call <b>Ann</b> & Bob \u2014 ") + call + QStringLiteral("\nBuy milk \u2014 ") + milk, false,
            QStringLiteral("Copied links to 2 to-dos")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The marker text and the cleared toasts keep an earlier case from satisfying this one.
        app::ProgramPasteboard::shared().setText(QStringLiteral("before"));
        heard->toasts.clear();
        const std::vector<TaskRecord> tasks = records(c.copied);
        TaskLinks::copyTaskLinks(tasks, *model);
        kit::AppPasteboard& pasteboard = app::ProgramPasteboard::shared();
        EXPECT_EQ(pasteboard.text(), c.text);
        EXPECT_EQ(pasteboard.has(TaskLinks::uriListType), c.address);
        EXPECT_EQ(pasteboard.has(TaskLinks::urlNameType), c.address);
        if (c.address) {
            // The uri-list format ends its line with a break, which is trimmed before comparing.
            EXPECT_EQ(typeText(TaskLinks::uriListType).trimmed(), c.text);
            EXPECT_EQ(typeText(TaskLinks::urlNameType), tasks.front().title);
        }
        EXPECT_EQ(heard->toasts, std::vector<QString>{c.toast});
    }

    app::ProgramPasteboard::shared().setText(QStringLiteral("before"));
    heard->toasts.clear();
    TaskLinks::copyTaskLinks({}, *model);
    EXPECT_EQ(app::ProgramPasteboard::shared().text(), QStringLiteral("before")) << "nothing copied";
    EXPECT_TRUE(heard->toasts.empty());
}

TEST_F(TaskLinksTest, WritingReplacesWhatThePasteboardHeld)
{
    kit::MemoryPasteboard pasteboard;
    auto held = std::make_unique<QMimeData>();
    // Neither of these formats is set by writeTaskLinks, so they go away just if the old item is
    // cleared, not if it is overwritten format by format.
    held->setData(QStringLiteral("com.corvane.tallyforge.tasks"), "ids");
    held->setHtml(QStringLiteral("<p>old</p>"));
    pasteboard.write(std::move(held));
    TaskLinks::writeTaskLinks(records({ids[0], ids[1]}), pasteboard);
    EXPECT_FALSE(pasteboard.has(QStringLiteral("com.corvane.tallyforge.tasks")));
    EXPECT_FALSE(pasteboard.has(QStringLiteral("text/html")));
    EXPECT_FALSE(pasteboard.has(TaskLinks::uriListType));
    EXPECT_TRUE(pasteboard.text().value_or(QString()).startsWith(QStringLiteral("Buy milk \u2014 tf://task/")));
}

TEST_F(TaskLinksTest, CopyLinkOfTheContextMenuCopiesItsRowsElseTheSelection)
{
    // The selection is the second to-do while the menu opens on the first, so the copied link
    // shows which of the two counts.
    select({ids[1]});
    withMenu(rowOf(ids[0]), [&](QMenu& menu) {
        QAction* copyLink = item(menu, QStringLiteral("Copy Link"));
        ASSERT_TRUE(copyLink);
        EXPECT_TRUE(copyLink->isEnabled());
        choose(menu, QStringLiteral("Copy Link"));
    });
    drainEvents();
    EXPECT_EQ(pasteboardText(), TaskLink::string(ids[0])) << "the row the menu was opened on";
    EXPECT_EQ(heard->toasts, std::vector<QString>{QStringLiteral("Copied a link to \u201cBuy milk\u201d")});

    // Run without a menu, the command takes the selection, here both to-dos.
    select(ids);
    run(QStringLiteral("copyLink:"));
    EXPECT_EQ(heard->toasts.back(), QStringLiteral("Copied links to 2 to-dos"));

    // The same item is validated twice; what changes in between is the selection alone.
    const std::unique_ptr<QAction> outside = mainItem(QStringLiteral("Copy Link"), QStringLiteral("copyLink:"));
    EXPECT_TRUE(actions().validate(outside.get()));
    select({});
    EXPECT_FALSE(actions().validate(outside.get())) << "nothing to copy";
}

// The automation mode's pasteboard lives in the process: copying leaves the
// desktop's clipboard as it was.
TEST_F(TaskLinksTest, CopyingInMemoryLeavesTheDesktopClipboardAlone)
{
    QClipboard* desktop = QGuiApplication::clipboard();
    desktop->setText(QStringLiteral("the user's own text"));
    TaskLinks::copyTaskLinks(records({ids[0]}), *model);
    EXPECT_EQ(app::ProgramPasteboard::shared().text(), TaskLink::string(ids[0]));
    EXPECT_EQ(desktop->text(), QStringLiteral("the user's own text"));
    // A copy of one to-do carries an address, so reaching the desktop's clipboard would show here
    // as a url too.
    EXPECT_FALSE(desktop->mimeData()->hasUrls());
}

} // namespace
