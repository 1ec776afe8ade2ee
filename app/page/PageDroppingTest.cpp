/*
 * Drops onto real page editors and checks what ends up in the text, in the to-do's links and in
 * the store. Most tests set the page's blocks, open an editor, offer a drag at a text offset, drop
 * it there and compare the page's shape. Others call `drop` directly, to reach content no desktop
 * drag carries or to fix the position. The store outlives each editor, so tests that loop over
 * cases must clear the links they made.
 */
#include "app/page/PageDrop.h"

#include "app/page/PromiseReceiver.h"
#include "core/present/ItemLinkStore.h"
#include "core/sync/TaskEdits.h"
#include "testing/app/DragData.h"
#include "testing/app/FakePromiseReceiver.h"
#include "testing/app/ForeignDrag.h"
#include "testing/app/PageDragOver.h"
#include "testing/app/PageEditorFixture.h"

#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;

// Holds two more to-dos in the same list as the page's own, so both pass the check that a dropped
// to-do is in a list the user sees.
class PageDropping : public PageEditorFixture {
protected:
    // Links are never read from the web here.
    PageDropping() { model->engine().setLinkPreviewSource(nullptr); }
    // The capture is static and would otherwise still be in place for the next test.
    ~PageDropping() override { app::PageDrop::setMailCapture({}); }

    QTemporaryDir folder;
    const QString brushes = model->engine().tasks().createTask(list, QStringLiteral("Buy brushes"), {}).id;
    const QString ladder = model->engine().tasks().createTask(list, QStringLiteral("Borrow a ladder"), {}).id;

    // Makes a real file, so that the drop has something to read.
    QUrl file(const QString& name)
    {
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("some bytes");
        return QUrl::fromLocalFile(f.fileName());
    }

    // The other ends of the page's item links, sorted so that the order of linking doesn't matter.
    std::vector<QString> linkedTitles() const
    {
        std::vector<QString> titles;
        for (const present::LinkedItem& each : present::linkedItems(model->store(), task))
            titles.push_back(each.item.title);
        std::sort(titles.begin(), titles.end());
        return titles;
    }

    // The page's link records as "address|title", in page order.
    std::vector<QString> links(app::PageEditor& editor) const
    {
        std::vector<QString> out;
        // Each link line is matched to its record by id. A line without a reference or a record
        // adds nothing, so a lost record shows up as a shorter list.
        for (const PageKeys::Line& line : editor.keyState(false).state.lines) {
            if (line.kind != Kind::link || !line.ref)
                continue;
            for (const LinkRecord& link : model->store().links(task))
                if (link.id == *line.ref)
                    out.push_back(link.url + QLatin1Char('|') + link.title.value_or(QString()));
        }
        return out;
    }
};

// Runs each kind of drag against the same two-line page. The action offered under the pointer and
// the result of the drop are checked apart, because they can differ: the page's own to-do or a
// folder is offered an action, since the ids and paths are only sifted at the drop, which then
// refuses it.
TEST_F(PageDropping, WhatADragCarriesLandsWhereThePointerIs)
{
    const QString folderPath = folder.filePath(QStringLiteral("photos"));
    QDir().mkpath(folderPath);
    struct Case {
        const char* name;
        // A function, so that a case's data is made only when its turn comes; QMimeData can't be
        // copied into the table.
        std::function<std::unique_ptr<QMimeData>()> data;
        Qt::DropAction offered;
        bool taken;
        std::vector<QString> lines;
        std::vector<QString> linked;
        std::vector<QString> links;
    };
    // The link must keep this address as it was dragged, brackets encoded, even though its title
    // is found through the decoded id.
    const QString mail = QStringLiteral("message://%3Cm1@example.com%3E");
    const Case cases[] = {
        {"the page's own to-do alone", [&] { return dragData({task}, {}); }, Qt::LinkAction, false,
            {"text:one", "text:two"}, {}, {}},
        {"its own to-do with others and an unknown id",
            [&] { return dragData({brushes, task, QStringLiteral("no-such-to-do"), ladder}, {}); }, Qt::LinkAction,
            true, {"text:one", "text:two"}, {"Borrow a ladder", "Buy brushes"}, {}},
        {"ids of no to-do at all", [&] { return dragData({QStringLiteral("../lists"), QStringLiteral("?x")}, {}); },
            Qt::LinkAction, false, {"text:one", "text:two"}, {}, {}},
        {"files with a web address",
            [&] { return dragData({}, {QUrl(QStringLiteral("https://example.com/a")), file(QStringLiteral("plan.pdf"))}); },
            Qt::CopyAction, true, {"text:one", "file:", "text:two"}, {}, {}},
        {"a folder", [&] { return dragData({}, {QUrl::fromLocalFile(folderPath)}); }, Qt::CopyAction, false,
            {"text:one", "text:two"}, {}, {}},
        {"two web addresses in order",
            [&] {
                // The words beside the addresses must be ignored, and the second link must land
                // behind the first although both are dropped at one position.
                return dragData({}, {QUrl(QStringLiteral("https://example.com/a")), QUrl(QStringLiteral("https://example.com/b"))},
                    QStringLiteral("the page's words"));
            },
            Qt::CopyAction, true, {"text:one", "link:", "link:", "text:two"}, {},
            {"https://example.com/a|", "https://example.com/b|"}},
        {"a mail message with encoded brackets",
            [&] { return foreignDrag({{QStringLiteral("text/uri-list"), (mail + QStringLiteral("\r\n")).toUtf8()}}); },
            Qt::CopyAction, true, {"text:one", "link:", "text:two"}, {}, {mail + QStringLiteral("|Invoice")}},
        {"plain text", [&] { return dragData({}, {}, QStringLiteral("Sand first ")); }, Qt::CopyAction, true,
            {"text:one", "text:Sand first two"}, {}, {}},
        {"an address no link may hold stays words",
            [&] { return dragData({}, {QUrl(QStringLiteral("javascript:alert(1)"))}); }, Qt::CopyAction, true,
            {"text:one", "text:javascript:alert(1)two"}, {}, {}},
        {"nothing a text takes", [&] { return foreignDrag({{QStringLiteral("image/png"), "\x89PNG"}}); },
            Qt::IgnoreAction, false, {"text:one", "text:two"}, {}, {}},
    };
    // Stays set for all cases but matters just for the mail one, as only "message:" addresses ask
    // for a title.
    app::PageDrop::setMailCapture([] {
        return SharedInbox::Item::make({.title = QStringLiteral("Email from Ann"),
            .url = LinkRecord::mailURL(QStringLiteral("m1@example.com")), .linkTitle = QStringLiteral("Invoice")});
    });
    for (const Case& c : cases) {
        // Item links belong to the to-do, not to the editor, so those of the case before are still
        // there.
        for (const ItemLinkRecord& link : model->store().itemLinks(task))
            model->engine().itemLinks().unlink(link.id);
        setPage({blockOf("b1", "one"), blockOf("b2", "two")});
        app::PageEditor* editor = open();
        const DragOver drag{*editor->textView()};
        const std::unique_ptr<QMimeData> data = c.data();
        // Offset 4 is the start of "two", after "one" and its paragraph break. Files and links
        // therefore land between the lines, and the words "Sand first " go in front of "two".
        const QPoint two = drag.at(4);
        EXPECT_EQ(drag.offer(*data, two), c.offered) << c.name;
        EXPECT_EQ(drag.drop(*data, two), c.taken) << c.name;
        EXPECT_EQ(shape(*editor), c.lines) << c.name;
        EXPECT_EQ(linkedTitles(), c.linked) << c.name;
        EXPECT_EQ(links(*editor), c.links) << c.name;
        // A refused drop is silent too: no case may raise an alert.
        EXPECT_TRUE(prompter.asked().empty()) << c.name;
        delete editor;
        // Deleting the editor leaves the link records in the store, where they would carry over to
        // the next case.
        for (const LinkRecord& link : model->store().links(task))
            model->engine().links().deleteLink(link.id);
    }
}

// The link is made in every case; what changes is whether it gets a title. An empty title leaves
// the text after the bar empty.
TEST_F(PageDropping, AMailMessageIsTitledOnlyWhenTheMailProgramShowsThatMessage)
{
    const QString mail = QStringLiteral("message://%3Cm2@example.com%3E");
    struct Case {
        const char* name;
        app::PageDrop::MailCapture capture;
        QString title;
    };
    const Case cases[] = {
        {"no mail program", {}, {}},
        {"another message shown",
            [] {
                // This message has id m1 and the dropped one m2, so its title "Other" must not be
                // used.
                return SharedInbox::Item::make({.title = QStringLiteral("Email"),
                    .url = LinkRecord::mailURL(QStringLiteral("m1@example.com")), .linkTitle = QStringLiteral("Other")});
            },
            {}},
        {"nothing selected", [] { return std::optional<SharedInbox::Item>(); }, {}},
        {"the same message, its id in brackets",
            [] {
                // The brackets are in the captured id but not in the one taken from the dropped
                // address. The titles match up only because mailURL gives the same address for
                // both.
                return SharedInbox::Item::make({.title = QStringLiteral("Email"),
                    .url = LinkRecord::mailURL(QStringLiteral("<m2@example.com>")), .linkTitle = QStringLiteral("Invoice")});
            },
            QStringLiteral("Invoice")},
    };
    for (const Case& c : cases) {
        app::PageDrop::setMailCapture(c.capture);
        setPage({blockOf("b1", "one")});
        app::PageEditor* editor = open();
        const std::unique_ptr<QMimeData> data = foreignDrag({{QStringLiteral("text/uri-list"), mail.toUtf8()}});
        // Dropped without a pointer, straight at the start of the text, as the place is not what
        // is tested here.
        EXPECT_TRUE(app::PageDrop::drop(*data, *editor, 0)) << c.name;
        drainEvents();
        EXPECT_EQ(links(*editor), std::vector<QString>{mail + QLatin1Char('|') + c.title}) << c.name;
        delete editor;
        for (const LinkRecord& link : model->store().links(task))
            model->engine().links().deleteLink(link.id);
    }
}

// The editor's other two views must refuse what its main view takes, and a view with no editor
// behind it takes text but no to-dos.
TEST_F(PageDropping, TheLeftoversEndAndEditorlessViewsTakeNoDropOfThePage)
{
    // This subtask is in none of the page's blocks, which gives the leftovers view something to
    // show.
    addSubtask(QStringLiteral("Not placed"));
    setPage({blockOf("b1", "one")});
    app::PageEditor* editor = open();
    const std::unique_ptr<QMimeData> todos = dragData({brushes}, {});
    const std::unique_ptr<QMimeData> words = dragData({}, {}, QStringLiteral("words"));
    for (app::PageTextView* view : {editor->leftoversView(), editor->endView()}) {
        const DragOver drag{*view};
        EXPECT_EQ(drag.offer(*todos, drag.at(0)), Qt::IgnoreAction);
        EXPECT_EQ(drag.offer(*words, drag.at(0)), Qt::IgnoreAction);
        // Dropped even though the offer was refused, to show that the drop itself checks again.
        EXPECT_FALSE(drag.drop(*words, drag.at(0)));
    }
    EXPECT_EQ(shape(*editor), std::vector<QString>{"text:one"});

    delete editor;

    // Without an editor a page view is a plain text view: text goes in as
    // text, to-dos are nothing to it.
    kit::TextStorage storage;
    storage.setAttributedText(kit::AttributedText(QStringLiteral("one")));
    app::PageTextView page(storage);
    page.resize(300, 100);
    page.show();
    drainEvents();
    const DragOver drag{page};
    EXPECT_EQ(drag.offer(*todos, drag.at(3)), Qt::IgnoreAction);
    EXPECT_FALSE(drag.drop(*todos, drag.at(3)));
    EXPECT_EQ(drag.offer(*words, drag.at(3)), Qt::CopyAction);
    EXPECT_TRUE(drag.drop(*words, drag.at(3)));
    // Offset 3 is the end of "one", so the words follow it with no break between.
    EXPECT_EQ(storage.text(), QStringLiteral("onewords"));
    EXPECT_TRUE(linkedTitles().empty());
}

// Another device deleted the page's to-do while its page was open: the
// links cannot be made, which the alert says once.
TEST_F(PageDropping, LinksToAToDoThatIsGoneEndInOneAlert)
{
    setPage({blockOf("b1", "one")});
    app::PageEditor* editor = open();
    // Deleted straight in the store, as a sync would do it, while the editor stays open on the
    // to-do.
    model->store().write([&](sql::Handle& h) { Store::queueDelete<TaskRecord>(task, h); });
    // The answer is prepared before the drop, so that the alert finds it waiting.
    prompter.answer(QStringLiteral("OK"));
    // Still taken: the dropped to-dos exist and pass the check. That the page's own is gone shows
    // only when the engine makes the first link.
    EXPECT_TRUE(app::PageDrop::drop(*dragData({brushes, ladder}, {}), *editor, 0));
    drainEvents();
    // Two ids but one alert, because the first failure ends the action before the second id is
    // tried.
    EXPECT_EQ(prompter.asked().size(), 1u);
    EXPECT_TRUE(model->store().itemLinks(task).empty());
    EXPECT_TRUE(model->store().itemLinks(brushes).empty());
    delete editor;
}

// What an input method composes is typed in before the drop lands, so text
// dropped after it comes after it.
TEST_F(PageDropping, ADropWhileAnInputMethodComposesLandsAfterTheComposedText)
{
    setPage({blockOf("b1", "one two")});
    app::PageEditor* editor = open();
    app::PageTextView& view = *editor->textView();
    view.setFocus();
    // The caret is behind "one", so the composed "ka" belongs there and not where the drop lands.
    view.setSelectedRange({3, 0});
    QInputMethodEvent composing(QStringLiteral("ka"), {});
    QCoreApplication::sendEvent(&view, &composing);
    // Without a running composition the rest of the test would prove nothing.
    ASSERT_TRUE(view.isComposing());
    const DragOver drag{view};
    // A point near the right edge at the height of the first line, well past the text, stands for
    // the end of that line whatever its length.
    const QPoint lineEnd(view.viewport()->width() - 4, drag.at(0).y());
    EXPECT_TRUE(drag.drop(*dragData({}, {}, QStringLiteral("!")), lineEnd));
    EXPECT_FALSE(view.isComposing());
    // "ka" is committed at 3 and "!" follows at the end, which has moved from 7 to 9. Had the drop
    // kept the old offset, the mark would stand inside "two".
    EXPECT_EQ(shape(*editor), std::vector<QString>{"text:oneka two!"});
    delete editor;
}

// Two files dropped together are one step: a single undo removes both, and a single redo brings
// both back in their order.
TEST_F(PageDropping, UndoTakesADropBackAndRedoBringsItAgain)
{
    setPage({blockOf("b1", "one"), blockOf("b2", "two")});
    app::PageEditor* editor = open();
    const DragOver drag{*editor->textView()};
    const std::unique_ptr<QMimeData> data =
        dragData({}, {file(QStringLiteral("plan.pdf")), file(QStringLiteral("notes.txt"))});
    EXPECT_EQ(drag.offer(*data, drag.at(4)), Qt::CopyAction);
    ASSERT_TRUE(drag.drop(*data, drag.at(4)));
    const std::vector<QString> dropped{"text:one", "file:", "file:", "text:two"};
    ASSERT_EQ(shape(*editor), dropped);
    editor->undoManager().undo();
    drainEvents();
    EXPECT_EQ(shape(*editor), (std::vector<QString>{"text:one", "text:two"}));
    editor->undoManager().redo();
    drainEvents();
    EXPECT_EQ(shape(*editor), dropped);
    // Edits are stored after a delay, so it must pass before the stored blocks are read. They show
    // that the page was saved as it is after the redo.
    passSaveDelay();
    std::vector<QString> kinds;
    for (const PageBlock& block : storedBlocks())
        kinds.push_back(PageBlock::rawValue(block.kind));
    EXPECT_EQ(kinds, (std::vector<QString>{"text", "file", "file", "text"}));
    delete editor;
}

// Runs twice, once with the editor alive when the file arrives and once with it deleted in
// between.
TEST_F(PageDropping, PromisedFilesLandAtTheDefaultPlaceOnlyWhileTheEditorLives)
{
    setPage({blockOf("b1", "one"), blockOf("b2", "two")});
    for (const bool editorGone : {false, true}) {
        app::PageEditor* editor = open();
        // The caret is at the start and the drop at 4, yet the file is expected last, so neither
        // of them decides the place.
        editor->textView()->setSelectedRange({0, 0});
        auto receiver = std::make_shared<FakePromiseReceiver>(QStringList{QStringLiteral("public.png")});
        // Filled by hand, because reading mime data never yields promises.
        app::PageDrop::Contents contents;
        contents.promises = {receiver};
        // The drop reports success although no file has come yet.
        EXPECT_TRUE(app::PageDrop::drop(contents, *editor, 4));
        EXPECT_TRUE(receiver->folder().startsWith(QDir(QDir::tempPath()).filePath(QStringLiteral("Tf drops"))));
        if (editorGone) {
            delete editor;
            editor = nullptr;
        }
        // In the second run the editor is already gone. The file still arrives, and the callback
        // must find its pointer empty and leave it at that.
        receiver->deliver(QStringLiteral("shot.png"));
        // The hand-over is queued on the event loop, so nothing is inserted until the events run.
        drainEvents();
        if (editor) {
            EXPECT_EQ(shape(*editor), (std::vector<QString>{"text:one", "text:two", "file:"}))
                << "at the default place, not where it was dropped";
            delete editor;
        }
        // This folder lies in the system's temporary folder, not in the fixture's own, so the test
        // has to remove it itself.
        QDir(receiver->folder()).removeRecursively();
    }
}

} // namespace
} // namespace tf::testing
