/*
 * Runs the assignee picker, the related view and the file preview for two people whose separate
 * models sync through one server. SetUp() puts the list and the to-do on the server, then each
 * case calls start() to build the models and begin syncing. A case acts through one person's model
 * or window and polls until the result shows on the server or on the other side. A derived fixture
 * shares the list with Bob as a viewer, to see a refused change undone.
 */
#include "app/detail/assign/AssignPopover.h"
#include "app/detail/assign/AssignRow.h"
#include "app/detail/related/RelatedView.h"
#include "app/preview/QuickLooker.h"

#include "app/preview/PreviewPanel.h"
#include "core/net/SyncCoordinator.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/Popover.h"
#include "kit/text/ElidedLabel.h"
#include "testing/app/ServerWindowsFixture.h"
#include "testing/app/WidgetPixels.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::detail::AssignPopover;
using app::detail::AssignRow;
using app::detail::QuickLooker;
using app::detail::RelatedView;

// Ann's and Bob's windows over one shared list with one to-do.
class DetailServer : public ServerWindowsFixture {
protected:
    // Chosen here rather than by the server, so both SetUp() versions and the cases can name the
    // same records.
    const QString list = st::newId(), task = st::newId();

    void SetUp() override
    {
        ok(ann.createList(list, QStringLiteral("Home")));
        ok(ann.createTask(task, list, QStringLiteral("Paint the fence")));
        shareList(ann, list, bob, bobMail);
    }
    // Has to run before anns or bobs is used. It comes after SetUp(), so the shared list is
    // already on the server when the models start to sync.
    void start()
    {
        anns = model(ann);
        bobs = model(bob);
        startSyncing(*anns);
        startSyncing(*bobs);
    }
    // shown() and QuickLooker::shared() outlive a single case, so a window left open would carry
    // over into the next one. Both close before the base fixture tears down, as the picker's
    // content refers to a model.
    void TearDown() override
    {
        if (AssignPopover::shown()) {
            AssignPopover::shown()->close();
        }
        if (app::PreviewPanel* panel = QuickLooker::shared().panel()) {
            panel->close();
        }
        ServerWindowsFixture::TearDown();
    }

    // The record as the server holds it now; none once it is deleted.
    std::optional<JSONValue> onServer(const QString& path, const QString& id)
    {
        const JSONValue::Array objects = st::items(ann.getIds(path, {id}).body, "objects");
        return objects.empty() ? std::nullopt : std::optional<JSONValue>(objects.front());
    }
    // nullopt means either no such to-do or nobody assigned. The empty text is folded into it so
    // that the result compares directly with a record's assigneeID.
    std::optional<QString> serverAssignee()
    {
        const std::optional<JSONValue> record = onServer(QStringLiteral("/tasks"), task);
        if (!record) {
            return std::nullopt;
        }
        const QString id = st::textAt(*record, "assignee_id");
        return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    }
    // Reads one person's local store, which can trail the server until that model has synced.
    static std::optional<QString> assigneeIn(app::AppModel& m, const QString& taskID)
    {
        const std::optional<TaskRecord> found = m.store().fetch<TaskRecord>(taskID);
        return found ? found->assigneeID : std::nullopt;
    }
    // The rows a person sees in a picker opened on their own window now.
    static QStringList pickerRows(app::AppModel& m, const QString& taskID)
    {
        // Never shown; isHidden() reads the checkmark's own flag, so the rows can be read without
        // a window.
        AssignPopover picker(m, taskID);
        QStringList out;
        for (AssignRow* row : picker.rows()) {
            out.append(row->nameLabel().text() + (row->checkmark().isHidden() ? QString() : QStringLiteral(" ✓")));
        }
        return out;
    }
    // A related view that redraws on every store change, as the pane does.
    static RelatedView* relatedOf(app::AppModel& m, const QString& taskID, QWidget& window)
    {
        auto* view = new RelatedView(m, &window);
        view->refill(taskID, m.palette());
        // The view is the connection's context object, so the redraws stop when its window
        // destroys it.
        QObject::connect(&m, &app::AppModel::storeDidChange, view, [view, &m, taskID] { view->refill(taskID, m.palette()); });
        return view;
    }
    static QStringList rowTitles(const RelatedView& view)
    {
        QStringList out;
        for (QWidget* row : view.rows()) {
            // A row without a button named "title" is skipped, so the result can be shorter than
            // rows().
            if (auto* title = row->findChild<QAbstractButton*>(QStringLiteral("title"))) {
                out.append(title->text());
            }
        }
        return out;
    }
};

TEST_F(DetailServer, AnAssignmentMadeInThePickerReachesTheServerAndTheOtherWindow)
{
    start();
    ASSERT_TRUE(anns->store().fetch<UserRecord>(bob.userId)) << "Ann's walk brings the people she shares with";
    QWidget window;
    window.resize(400, 400);
    auto* chip = new QPushButton(QStringLiteral("Who"), &window);
    chip->setGeometry(20, 20, 80, 24);
    ASSERT_TRUE(activate(window));

    struct Case {
        const char* name;
        app::AppModel* picker; // whose window picks
        const st::SyncTestClient* picked; // null: "Unassign"
        app::AppModel* other;
    };
    // The second case needs the first: only because the to-do now belongs to Bob does his picker
    // have an "Unassign" row. Its picked is null, which makes the wanted id empty, and the empty
    // id is how that row is found.
    const Case cases[] = {
        {"Ann gives it to Bob", anns.get(), &bob, bobs.get()},
        {"Bob hands it back", bobs.get(), nullptr, anns.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Popover* popover = AssignPopover::open(chip, *c.picker, task);
        auto* content = qobject_cast<AssignPopover*>(popover->content());
        ASSERT_NE(content, nullptr);
        const QString wanted = c.picked ? c.picked->userId : QString();
        AssignRow* row = nullptr;
        for (AssignRow* candidate : content->rows()) {
            if (candidate->id() == wanted) {
                row = candidate;
            }
        }
        ASSERT_NE(row, nullptr);
        // The click may destroy the popover, so a guarded pointer is used; gone and hidden both
        // count as closed.
        const QPointer<kit::Popover> picker = popover;
        QTest::mouseClick(row, Qt::LeftButton, {}, {5, 5});
        EXPECT_TRUE(!picker || !picker->isVisible()) << "the picker closes at once";

        const std::optional<QString> expected = c.picked ? std::optional<QString>(c.picked->userId) : std::nullopt;
        // The other model learns of the change only through the server, so checking the server
        // first tells which half of the way failed.
        ASSERT_TRUE(syncUntil([&] { return serverAssignee() == expected; })) << "the change reaches the server";
        ASSERT_TRUE(syncUntil([&] { return assigneeIn(*c.other, task) == expected; })) << "and the other window";
    }
    EXPECT_TRUE(prompter.asked().empty());
    // Bob's picker, from what his window holds: he is "Me", the checkmark on nobody.
    const QStringList rows = pickerRows(*bobs, task);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.front(), QStringLiteral("Me"));
    EXPECT_FALSE(rows.join(QString()).contains(QStringLiteral("✓")));
}

TEST_F(DetailServer, AnUnlinkReachesTheServerAndTheRowLeavesTheOtherWindow)
{
    start();
    const QString quote = anns->engine().tasks().createTask(list, QStringLiteral("Get a quote"), {}).id;
    const QString link = anns->engine().itemLinks().linkItems(task, quote)->id;
    // Ann's sync is waited for and the server polled for the link, so that there is something for
    // Bob to fetch.
    blockOn(anns->coordinator().syncNow());
    ASSERT_TRUE(syncUntil([&] { return onServer(QStringLiteral("/item_links"), link).has_value(); }));

    QWidget annsWindow, bobsWindow;
    RelatedView* annsView = relatedOf(*anns, task, annsWindow);
    RelatedView* bobsView = relatedOf(*bobs, task, bobsWindow);
    annsWindow.show();
    bobsWindow.show();
    ASSERT_TRUE(syncUntil([&] { return rowTitles(*bobsView) == QStringList{QStringLiteral("Get a quote")}; }))
        << rowTitles(*bobsView).join(QStringLiteral(", ")).toStdString();
    // Ann made the link in her own store, so her view had the row from its first refill and needs
    // no waiting.
    ASSERT_EQ(rowTitles(*annsView), QStringList{QStringLiteral("Get a quote")});

    QTest::mouseClick(annsView->rows()[0]->findChild<QWidget*>(QStringLiteral("unlink")), Qt::LeftButton);
    // This was the only link, and a related view without rows is expected to hide itself.
    ASSERT_TRUE(syncUntil([&] { return annsView->isHidden(); })) << "Ann's row goes at once";
    ASSERT_TRUE(syncUntil([&] { return !onServer(QStringLiteral("/item_links"), link); })) << "the server forgets it";
    ASSERT_TRUE(syncUntil([&] { return bobsView->isHidden(); })) << "Bob's row goes too";
    EXPECT_TRUE(bobsView->rows().isEmpty());
    EXPECT_TRUE(prompter.asked().empty());
}

// Bob only views Ann's list: the server refuses his unlink and his row comes back.
class DetailServerViewer : public DetailServer {
protected:
    // Does not call the base version, which would create the same list and to-do ids again and
    // share through shareList(). Ann invites Bob by mail as a viewer, and Bob accepts by sending
    // the invitation back with its status changed.
    void SetUp() override
    {
        ok(ann.createList(list, QStringLiteral("Home")));
        ok(ann.createTask(task, list, QStringLiteral("Paint the fence")));
        const JSONValue invite = ok(ann.post(QStringLiteral("/list_memberships"),
            JSONValue::object({{"id", st::newId()}, {"list_id", list}, {"email", bobMail}, {"role", "viewer"}})));
        ok(bob.put(QStringLiteral("/list_memberships/") + st::textAt(invite, "id"),
            st::with(invite, {{"status", "accepted"}})));
    }
};

TEST_F(DetailServerViewer, AnUnlinkTheServerRefusesToastsAndTheRowComesBack)
{
    start();
    // Ann makes the link, since Bob's role would not let his own reach the server.
    const QString quote = anns->engine().tasks().createTask(list, QStringLiteral("Get a quote"), {}).id;
    const QString link = anns->engine().itemLinks().linkItems(task, quote)->id;
    blockOn(anns->coordinator().syncNow());
    ASSERT_TRUE(syncUntil([&] { return onServer(QStringLiteral("/item_links"), link).has_value(); }));

    QWidget bobsWindow;
    RelatedView* bobsView = relatedOf(*bobs, task, bobsWindow);
    bobsWindow.show();
    ASSERT_TRUE(syncUntil([&] { return rowTitles(*bobsView) == QStringList{QStringLiteral("Get a quote")}; }));
    // Listening starts before the click, so a toast raised at once is caught too.
    ModelSignals told(*bobs);

    QTest::mouseClick(bobsView->rows()[0]->findChild<QWidget*>(QStringLiteral("unlink")), Qt::LeftButton);
    ASSERT_TRUE(syncUntil([&] { return !told.toasts.empty(); })) << "the refusal is told";
    EXPECT_FALSE(told.toasts.front().isEmpty());
    // The view refills on store changes, so the row's return means Bob's store holds the link
    // again.
    ASSERT_TRUE(syncUntil([&] { return rowTitles(*bobsView) == QStringList{QStringLiteral("Get a quote")}; }))
        << "the refused unlink is undone";
    EXPECT_TRUE(onServer(QStringLiteral("/item_links"), link).has_value());
    EXPECT_TRUE(prompter.asked().empty()) << "nothing failed on Bob's side";
}

TEST_F(DetailServer, ThePreviewWindowShowsAFileDownloadedFromTheServer)
{
    start();
    const QString source = folder.filePath(QStringLiteral("colours.txt"));
    {
        // The inner scope closes the file, which writes out its buffer before addFileItem() is
        // given the path.
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("warm white\nnot grey\n");
    }
    // Bob adds the file and Ann previews it, so the content has to travel through the server.
    const QString item = bobs->engine().items().addFileItem(list, source, QStringLiteral("text/plain")).id;
    blockOn(bobs->coordinator().syncNow());
    ASSERT_TRUE(QFile::remove(source)) << "the preview cannot take Bob's own copy";

    std::vector<FileRecord> files;
    // Each poll refills files, so after the wait it holds the single ready record that preview()
    // is given.
    ASSERT_TRUE(syncUntil([&] {
        files = anns->store().files(item);
        return files.size() == 1 && files[0].state == FileRecord::ready;
    }));
    // The engine is passed as a weak pointer, so the shared looker is not handed ownership of it.
    blockOn(QuickLooker::shared().preview(files, anns->engine().weak_from_this()));
    drainEvents();

    app::PreviewPanel* panel = QuickLooker::shared().panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    ASSERT_EQ(QuickLooker::shared().count(), 1);
    // The source lay directly in folder, so a path under cache shows that the downloaded copy is
    // the one on display.
    EXPECT_TRUE(QuickLooker::shared().item(0).toLocalFile().startsWith(folder.filePath(QStringLiteral("cache"))));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("colours.txt"));
    // Stops here for another kind of content, since the cast below would then give null.
    ASSERT_EQ(panel->shown(), app::PreviewPanel::Shown::text);
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(panel->content())->toPlainText(), QStringLiteral("warm white\nnot grey\n"));
}

} // namespace
} // namespace tf::testing
