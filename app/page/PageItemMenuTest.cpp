/*
 * Checks the menu a page editor builds for a subtask, file, link, divider or text line: which
 * entries it has and what each does to the page, the store, the pasteboard and the opened
 * addresses. Tests put items in the store, open an editor that refreshes on store changes, build a
 * menu from a block id, an item key and a kind, and trigger an entry by its title. Events must be
 * drained afterwards, since part of the work runs later. An item without a block is a leftover,
 * shown in a view of its own below the same editor. The last fixture reaches the menus through
 * real context menu events instead.
 */
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/shell/ProgramPasteboard.h"
#include "core/media/FileCache.h"
#include "core/sync/LinkEdits.h"
#include "kit/desktop/AppPasteboard.h"
#include "testing/app/MenuReading.h"
#include "testing/app/PageEditorFixture.h"
#include "testing/desktop/RecordingWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;
using Editor = app::PageEditor;

// A to-do with a subtask, a file and a link; the editor follows the store
// as the detail pane makes it do.
class PageItemMenu : public PageEditorFixture {
protected:
    // Must stay above the items: members are initialised in the order they are declared, and
    // addFile for the plan already writes into this folder.
    QTemporaryDir cache;
    RecordingWorkspace workspace;
    QString milk = addSubtask(QStringLiteral("Milk"));
    QString eggs = addSubtask(QStringLiteral("Eggs"), true);
    QString plan = addFile(QStringLiteral("plan.pdf"), true);
    QString recipe = addLink(QStringLiteral("https://example.com/recipe"), std::nullopt);

    // The body runs after the members are set up and before the test, so the pasteboard is
    // switched before an entry can copy to it.
    PageItemMenu() { app::ProgramPasteboard::useMemory(); }

    // Writes the row straight into the store, past the engine, and therefore announces the change
    // itself at the end. With cached set, a small copy is put at files/<id>/<name> under the cache
    // folder, where the editor's file cache finds it.
    QString addFile(const QString& name, bool cached)
    {
        FileRecord file;
        file.id = UUIDv7::generate(clock.now());
        file.taskID = task;
        file.listID = list;
        file.name = name;
        file.contentType = QStringLiteral("application/pdf");
        file.state = QStringLiteral("ready");
        model->store().write([&](sql::Handle& h) { RowCoding::insert(h, file); });
        if (cached) {
            const QString folder = cache.filePath(QStringLiteral("files/") + file.id);
            QDir().mkpath(folder);
            // The file is closed at the end of this block, so its bytes are on disk before the
            // store change is announced.
            QFile copy(folder + QLatin1Char('/') + name);
            EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
            copy.write("%PDF-1.4 plan");
        }
        model->noteStoreChange();
        return file.id;
    }

    // Goes through the engine, unlike addFile. Without a title the link is shown by its address,
    // as in "link:example.com/recipe".
    QString addLink(const QString& url, const std::optional<QString>& title)
    {
        const QString id = UUIDv7::generate(clock.now());
        LinkEdits::NewLink facts;
        facts.title = title;
        model->engine().links().addLink(task, url, facts, id);
        return id;
    }

    // Builds the key as itemMenu takes it: the kind's prefix, then the id in lower case.
    static QString key(const char* kind, const QString& id) { return QString::fromLatin1(kind) + id.toLower(); }

    // Stores the page, opens the editor on it and wires it up. The caller owns the editor and
    // deletes it at the end of the test; Qt drops the connection with it, as the editor is the
    // receiver.
    Editor* openFollowing(const std::vector<PageBlock>& page)
    {
        setPage(page);
        Editor* editor = open();
        app::PageEditorTesting::setFileCache(*editor, FileCache::create(cache.path()));
        QObject::connect(model.get(), &app::AppModel::storeDidChange, editor, &Editor::refresh);
        // The cache was set after open had built the page, so one refresh is needed for the lines
        // to be made with it.
        editor->refresh();
        drainEvents();
        return editor;
    }

    // The page with the subtask, the file and the link on it, in that order.
    Editor* openWithAllOnPage()
    {
        // Eggs is left out on purpose, which makes it the one leftover of this page.
        return openFollowing({blockOf(QStringLiteral("t1"), QStringLiteral("Shopping")),
            PageBlock::child(Kind::subtask, milk, QStringLiteral("s1")),
            PageBlock::child(Kind::file, plan, QStringLiteral("f1")),
            PageBlock::child(Kind::link, recipe, QStringLiteral("l1")), PageBlock::divider(QStringLiteral("d1"))});
    }

    // Chooses the entry of the item's menu; false when it has none.
    static bool choose(Editor& editor, const std::optional<QString>& block, const std::optional<QString>& itemKey,
        Kind kind, const QString& title)
    {
        // The menu lives until this method returns, so what the entry has queued runs in
        // drainEvents while the menu still exists. Slower results, such as opening a file, need a
        // runUntil in the test.
        const std::unique_ptr<QMenu> menu = editor.itemMenu(block, itemKey, kind);
        QAction* item = itemTitled(*menu, title);
        if (!item)
            return false;
        item->trigger();
        drainEvents();
        return true;
    }

    // Reads the store afresh on each call and returns a copy, so a result taken earlier does not
    // follow later changes. Nothing is returned once the subtask is deleted or promoted.
    std::optional<SubtaskRecord> subtask(const QString& id) const
    {
        for (const SubtaskRecord& s : model->store().subtasks(task))
            if (s.id == id)
                return s;
        return std::nullopt;
    }

    std::optional<LinkRecord> link(const QString& id) const
    {
        for (const LinkRecord& l : model->store().links(task))
            if (l.id == id)
                return l;
        return std::nullopt;
    }

    // One string for each line, with the tick box for subtasks: "subtask:[ ] Milk" is open and
    // "subtask:[x] Eggs" is done. The fixture's shape() writes the same lines as "subtask:Milk"
    // and "subtask+done:Eggs".
    static std::vector<QString> lines(Editor& editor) { return editor.describeLines(editor.textView()); }
    static std::vector<QString> leftovers(Editor& editor) { return editor.describeLines(editor.leftoversView()); }
    static bool listed(const std::vector<QString>& lines, const QString& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// Builds menus without triggering them. It also checks that each entry carries the block, key and
// kind it was made for, which menuTarget reads back.
TEST_F(PageItemMenu, EntriesFollowTheKindAndWhetherTheItemIsOnThePage)
{
    Editor* editor = openWithAllOnPage();
    struct Case {
        const char* name;
        std::optional<QString> block;
        std::optional<QString> itemKey;
        Kind kind;
        QStringList entries;
    };
    const QString rename = QStringLiteral("Rename\u2026");
    // The block argument alone decides about "Place on the Page": the plan is on this page, yet
    // asking without a block offers the entry. Block s9 and the key "subtask:unsaved" match
    // nothing here, and such a line still gets the full menu of an open subtask. The long dash
    // stands for a separator.
    const Case cases[] = {
        {"subtask on the page", QStringLiteral("s1"), key("subtask:", milk), Kind::subtask,
            {"Complete", rename, "Make a To-do", "Write Above", "\u2014", "Delete"}},
        {"done subtask among the leftovers", std::nullopt, key("subtask:", eggs), Kind::subtask,
            {"Reopen", rename, "Make a To-do", "Write Above", "Place on the Page", "\u2014", "Delete"}},
        {"subtask only typed so far", QStringLiteral("s9"), QStringLiteral("subtask:unsaved"), Kind::subtask,
            {"Complete", rename, "Make a To-do", "Write Above", "\u2014", "Delete"}},
        {"subtask line without a key", QStringLiteral("s9"), std::nullopt, Kind::subtask,
            {"Complete", rename, "Make a To-do", "Write Above", "\u2014", "Delete"}},
        {"file on the page", QStringLiteral("f1"), key("file:", plan), Kind::file,
            {"Open", "Quick Look", "Write Above", "\u2014", "Delete"}},
        {"file among the leftovers", std::nullopt, key("file:", plan), Kind::file,
            {"Open", "Quick Look", "Write Above", "Place on the Page", "\u2014", "Delete"}},
        {"link on the page", QStringLiteral("l1"), key("link:", recipe), Kind::link,
            {"Open", "Copy Address", rename, "Write Above", "\u2014", "Delete"}},
        {"divider", QStringLiteral("d1"), std::nullopt, Kind::divider, {"Write Above", "\u2014", "Delete"}},
        {"text line", QStringLiteral("t1"), std::nullopt, Kind::text, {"Write Above", "\u2014", "Delete"}},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<QMenu> menu = editor->itemMenu(c.block, c.itemKey, c.kind);
        EXPECT_EQ(menuItems(*menu), c.entries) << c.name;
        for (const QAction* item : menu->actions()) {
            // A separator is an action too but has no target, so it is left out of the check.
            if (item->isSeparator())
                continue;
            EXPECT_EQ(Editor::menuTarget(item), (Editor::MenuTarget{c.block, c.itemKey, c.kind})) << c.name;
            EXPECT_TRUE(item->shortcut().isEmpty()) << c.name;
        }
    }
    // An action that itemMenu did not make has no target, and a null one is allowed.
    QAction plain(QStringLiteral("Other"));
    EXPECT_EQ(Editor::menuTarget(&plain), std::nullopt) << "an entry of another menu";
    EXPECT_EQ(Editor::menuTarget(nullptr), std::nullopt);
    delete editor;
}

// Covers the prompt's wording, the title it opens with and the title stored afterwards. Blank,
// unchanged and cancelled answers must leave the store as it was.
TEST_F(PageItemMenu, RenameAsksWithTheTitleAndWritesOnlyANewOne)
{
    const QString bare = addLink(QStringLiteral("https://example.com/bare"), std::nullopt);
    const QString named = addLink(QStringLiteral("https://example.com/named"), QStringLiteral("Recipe"));
    struct Case {
        const char* name;
        QString id;
        Kind kind;
        QString button;
        QString answer;
        QString message;
        QString shown;
        QString after;
    };
    // Answers are trimmed before they are compared: "  Oat milk" with a tab behind it is stored as
    // "Oat milk", "Milk " equals the old title, and blanks or a line break leave nothing to write.
    // In the link's title "&" and "<b>" stay plain characters.
    const Case cases[] = {
        {"subtask renamed", milk, Kind::subtask, "OK", "  Oat milk\t", "Rename Subtask", "Milk",
            "Oat milk"},
        {"subtask unchanged", milk, Kind::subtask, "OK", "Milk ", "Rename Subtask", "Milk", "Milk"},
        {"subtask blank", milk, Kind::subtask, "OK", " \t ", "Rename Subtask", "Milk", "Milk"},
        {"subtask only a line break", milk, Kind::subtask, "OK", "\n", "Rename Subtask", "Milk",
            "Milk"},
        {"subtask cancelled", milk, Kind::subtask, "Cancel", "Cream", "Rename Subtask", "Milk",
            "Milk"},
        {"link without a title", bare, Kind::link, "OK", "Bare", "Rename Link", "", "Bare"},
        {"link unchanged", named, Kind::link, "OK", "Recipe", "Rename Link", "Recipe", "Recipe"},
        {"link renamed", named, Kind::link, "OK", "Soup & bread <b>", "Rename Link", "Recipe",
            "Soup & bread <b>"},
    };
    for (const Case& c : cases) {
        Editor* editor = openFollowing({});
        // The prompter keeps its questions over all cases, so each case counts from here.
        const std::size_t asked = prompter.asked().size();
        prompter.answerText(c.button, c.answer);
        const QString itemKey = key(c.kind == Kind::subtask ? "subtask:" : "link:", c.id);
        ASSERT_TRUE(choose(*editor, std::nullopt, itemKey, c.kind, QStringLiteral("Rename\u2026"))) << c.name;
        ASSERT_EQ(prompter.asked().size(), asked + 1) << c.name;
        EXPECT_EQ(prompter.asked().back().message, c.message) << c.name;
        EXPECT_EQ(prompter.asked().back().informative, QString()) << c.name;
        EXPECT_EQ(prompter.asked().back().text, c.shown) << c.name;
        // A second drain gives a late alert the chance to appear before the questions are counted
        // again.
        drainEvents();
        const QString now = c.kind == Kind::subtask ? subtask(c.id)->title : link(c.id)->title.value_or(QString());
        EXPECT_EQ(now, c.after) << c.name;
        EXPECT_EQ(prompter.asked().size(), asked + 1) << c.name << ": no alert";
        delete editor;
        // Each subtask case expects to start from "Milk", so a rename is taken back. The links
        // need no reset: the first case with the named link keeps "Recipe", and nothing runs after
        // the last one.
        if (c.after != c.shown && c.kind == Kind::subtask)
            model->engine().subtasks().renameSubtask(c.id, c.shown);
    }
}

// The menu is built first and the item changed afterwards. Its entries must look the item up when
// they are triggered and not use what was true when the menu opened.
TEST_F(PageItemMenu, AnItemChangedOrGoneWhileTheMenuIsOpenIsFoundAgainByItsKey)
{
    Editor* editor = openFollowing({});
    const std::unique_ptr<QMenu> menu = editor->itemMenu(std::nullopt, key("subtask:", milk), Kind::subtask);
    model->engine().subtasks().renameSubtask(milk, QStringLiteral("Whole milk"));
    drainEvents();
    // The answer equals the title the item has by now, so nothing is to be written. An entry that
    // remembered "Milk" would show that in the prompt and fail below.
    prompter.answerText(QStringLiteral("OK"), QStringLiteral("Whole milk"));
    itemTitled(*menu, QStringLiteral("Rename\u2026"))->trigger();
    drainEvents();
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked().back().text, QStringLiteral("Whole milk")) << "the title it has now";
    EXPECT_EQ(subtask(milk)->title, QStringLiteral("Whole milk"));

    model->engine().subtasks().deleteSubtask(milk);
    model->engine().links().deleteLink(recipe);
    drainEvents();
    const std::vector<QString> before = lines(*editor);
    // All five entries exist because the menu was made for an item without a block. With the
    // subtask gone, each must do nothing.
    for (const QString& title : {QStringLiteral("Rename\u2026"), QStringLiteral("Make a To-do"),
             QStringLiteral("Place on the Page"), QStringLiteral("Write Above"), QStringLiteral("Delete")})
        itemTitled(*menu, title)->trigger();
    // This menu is built after its link was deleted; it still has its entries, and they too must
    // do nothing.
    const std::unique_ptr<QMenu> linkMenu = editor->itemMenu(std::nullopt, key("link:", recipe), Kind::link);
    for (const QString& title : {QStringLiteral("Copy Address"), QStringLiteral("Open")})
        itemTitled(*linkMenu, title)->trigger();
    drainEvents();
    EXPECT_EQ(prompter.asked().size(), 1u) << "no question and no alert for an item that is gone";
    EXPECT_EQ(lines(*editor), before);
    // Nothing was put on the pasteboard in this test, so any text here would come from the deleted
    // link.
    EXPECT_EQ(app::ProgramPasteboard::shared().text(), std::nullopt);
    EXPECT_TRUE(workspace.opened.empty());
    // The one task left is the to-do the fixture made.
    EXPECT_EQ(model->store().tasks(list).size(), 1u) << "no to-do made";
    delete editor;
}

// The menu is asked for block s1, but by the time an entry runs the same subtask sits in block s7.
// The key has to lead to the line once the block id no longer does.
TEST_F(PageItemMenu, ALineWrittenAnewElsewhereIsFoundByItsItem)
{
    Editor* editor = openFollowing({blockOf(QStringLiteral("t1"), QStringLiteral("Shopping")),
        PageBlock::child(Kind::subtask, milk, QStringLiteral("s1"))});
    // Made before the page is written again, so it holds the old block id for the rest of the
    // test.
    const std::unique_ptr<QMenu> menu = editor->itemMenu(QStringLiteral("s1"), key("subtask:", milk), Kind::subtask);
    // Another device wrote the page again: the subtask's line has another block now.
    setPage({PageBlock::child(Kind::subtask, milk, QStringLiteral("s7")),
        blockOf(QStringLiteral("t1"), QStringLiteral("Shopping"))});
    drainEvents();
    ASSERT_EQ(lines(*editor), (std::vector<QString>{"subtask:[ ] Milk", "text:Shopping"}));

    itemTitled(*menu, QStringLiteral("Write Above"))->trigger();
    drainEvents();
    EXPECT_EQ(shape(*editor), (std::vector<QString>{"text:", "subtask:Milk", "text:Shopping"}));
    // The same menu is used a second time, after the new line has pushed the subtask down by one.
    // The place is therefore looked up again for each choice.
    itemTitled(*menu, QStringLiteral("Delete"))->trigger();
    drainEvents();
    EXPECT_EQ(lines(*editor), std::vector<QString>{"text:Shopping"});
    // Lets the delayed save of the edits happen before the editor is deleted.
    passSaveDelay();
    delete editor;
}

TEST_F(PageItemMenu, CopyAddressPutsTheLinkAloneOnThePasteboard)
{
    Editor* editor = openWithAllOnPage();
    // Filled first, so that the checks show the old content replaced and not added to.
    app::ProgramPasteboard::shared().setText(QStringLiteral("before"));
    ASSERT_TRUE(choose(*editor, QStringLiteral("l1"), key("link:", recipe), Kind::link, QStringLiteral("Copy Address")));
    EXPECT_EQ(app::ProgramPasteboard::shared().text(), QStringLiteral("https://example.com/recipe"));
    // Plain text is the one type offered, with no second form of the address beside it.
    EXPECT_EQ(app::ProgramPasteboard::shared().types(), QStringList{QStringLiteral("text/plain")});
    delete editor;
}

// One file has a copy in the cache and one has none; both are leftovers, as the page is empty.
TEST_F(PageItemMenu, OpenHandsTheCachedCopyToItsApplication)
{
    const QString uncached = addFile(QStringLiteral("notes.pdf"), false);
    Editor* editor = openFollowing({});
    ASSERT_TRUE(choose(*editor, std::nullopt, key("file:", plan), Kind::file, QStringLiteral("Open")));
    // The copy is fetched from the cache in later turns, so one drain might be too short.
    ASSERT_TRUE(runUntil([&] { return !workspace.opened.empty(); }));
    ASSERT_EQ(workspace.opened.size(), 1u);
    const QString path = workspace.opened.front().toLocalFile();
    // Temporary folders can be reached through symbolic links, so both paths are resolved before
    // they are compared.
    EXPECT_EQ(QFileInfo(path).canonicalFilePath(),
        QFileInfo(cache.filePath(QStringLiteral("files/") + plan + QStringLiteral("/plan.pdf"))).canonicalFilePath());
    // Owner, group and others are tested at once; a single execute bit would fail the check.
    const QFileDevice::Permissions exec = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    EXPECT_FALSE(QFileInfo(path).permissions() & exec) << "never made executable";

    // The server cannot be reached: the copy never comes, and nothing says so.
    ASSERT_TRUE(choose(*editor, std::nullopt, key("file:", uncached), Kind::file, QStringLiteral("Open")));
    drainEvents();
    EXPECT_EQ(workspace.opened.size(), 1u);
    EXPECT_TRUE(prompter.asked().empty());
    delete editor;
}

// First the promotion that succeeds without a prompt, then one the engine turns down, which has to
// end in an alert.
TEST_F(PageItemMenu, MakeATodoPromotesTheStoredSubtaskAndARefusalIsShown)
{
    Editor* editor = openFollowing({PageBlock::child(Kind::subtask, milk, QStringLiteral("s1"))});
    ASSERT_TRUE(choose(*editor, QStringLiteral("s1"), key("subtask:", milk), Kind::subtask,
        QStringLiteral("Make a To-do")));
    drainEvents();
    // The subtask is no longer in the store; a task of the same title in the list has taken its
    // place.
    EXPECT_EQ(subtask(milk), std::nullopt);
    QStringList titles;
    for (const TaskRecord& t : model->store().tasks(list))
        titles.append(t.title);
    EXPECT_TRUE(titles.contains(QStringLiteral("Milk"))) << titles.join(u',').toStdString();
    EXPECT_TRUE(prompter.asked().empty());

    // Gone from the store before the editor heard of it: the engine refuses.
    QObject::disconnect(model.get(), &app::AppModel::storeDidChange, editor, &Editor::refresh);
    // With the refresh disconnected, the editor still shows Eggs as a leftover and so passes the
    // request on. If it had heard of the deletion, the entry would do nothing and no alert would
    // come.
    model->engine().subtasks().deleteSubtask(eggs);
    // Queued ahead, so the alert is closed as soon as it is asked.
    prompter.answer(QStringLiteral("OK"));
    ASSERT_TRUE(choose(*editor, std::nullopt, key("subtask:", eggs), Kind::subtask, QStringLiteral("Make a To-do")));
    ASSERT_TRUE(runUntil([&] { return prompter.asked().size() == 1; }));
    EXPECT_EQ(prompter.asked().back().kind, kit::Prompt::Kind::alert);
    delete editor;
}

// Each case places one leftover, chooses the entry again, then undoes and redoes once. The single
// undo must bring back the page as it was, which also shows that the second choice left no undo
// step of its own.
TEST_F(PageItemMenu, PlaceOnThePageAppendsTheItemAsOneUndoStep)
{
    struct Case {
        const char* name;
        bool textFirst;
        Kind kind;
        bool done;
        std::vector<QString> placed;
    };
    // Items of earlier cases stay in the store and turn up among the leftovers again. The placed
    // lines all differ, "[ ] Bread" from "[x] Bread" for instance, so an old item is not taken for
    // the new one.
    const Case cases[] = {
        {"subtask on an empty page", false, Kind::subtask, false, {"subtask:[ ] Bread"}},
        {"done subtask after text", true, Kind::subtask, true, {"text:Shopping", "subtask:[x] Bread"}},
        {"file after text", true, Kind::file, false, {"text:Shopping", "file:bread.pdf"}},
        {"link on an empty page", false, Kind::link, false, {"link:example.com/bread"}},
    };
    for (const Case& c : cases) {
        QString itemKey;
        if (c.kind == Kind::subtask)
            itemKey = key("subtask:", addSubtask(QStringLiteral("Bread"), c.done));
        else if (c.kind == Kind::file)
            itemKey = key("file:", addFile(QStringLiteral("bread.pdf"), true));
        else
            itemKey = key("link:", addLink(QStringLiteral("https://example.com/bread"), std::nullopt));
        std::vector<PageBlock> page;
        if (c.textFirst)
            page.push_back(blockOf(QStringLiteral("t1"), QStringLiteral("Shopping")));
        Editor* editor = openFollowing(page);
        // Taken after the new item was stored but before it is placed: empty, or just the Shopping
        // line.
        const std::vector<QString> before = lines(*editor);
        ASSERT_TRUE(choose(*editor, std::nullopt, itemKey, c.kind, QStringLiteral("Place on the Page"))) << c.name;
        EXPECT_EQ(lines(*editor), c.placed) << c.name;
        EXPECT_FALSE(listed(leftovers(*editor), c.placed.back())) << c.name << ": no longer among the leftovers";
        // A second choice of the same entry does not put it there twice.
        ASSERT_TRUE(choose(*editor, std::nullopt, itemKey, c.kind, QStringLiteral("Place on the Page"))) << c.name;
        EXPECT_EQ(lines(*editor), c.placed) << c.name;

        editor->undoManager().undo();
        drainEvents();
        EXPECT_EQ(lines(*editor), before) << c.name << ": undone";
        // Undo takes the line off the page and leaves the item in the store, so it has to return
        // to the leftovers.
        EXPECT_TRUE(listed(leftovers(*editor), c.placed.back())) << c.name << ": back, not deleted";
        editor->undoManager().redo();
        drainEvents();
        EXPECT_EQ(lines(*editor), c.placed) << c.name << ": redone";
        EXPECT_FALSE(listed(leftovers(*editor), c.placed.back())) << c.name;

        // The save runs while the editor is alive. After that the page is emptied, so the next
        // case starts from nothing.
        passSaveDelay();
        delete editor;
        setPage({});
    }
}

// An empty line needs a place on the page, which a leftover does not have. Choosing the entry
// there first places the leftovers on the page and then opens the line above the chosen one.
TEST_F(PageItemMenu, WriteAboveOpensAnEmptyLineAboveTheItem)
{
    struct Case {
        const char* name;
        std::optional<QString> block;
        QString itemKey;
        Kind kind;
        std::vector<QString> shape;
        // Counts the lines from zero and points at the new empty one.
        int caretLine;
    };
    // In the last case Eggs, the file and the link follow the page's three lines as numbers 3, 4
    // and 5. The empty line then goes in above the link, takes number 5 and moves the link to 6.
    const Case cases[] = {
        {"subtask on the page", QStringLiteral("s1"), key("subtask:", milk), Kind::subtask,
            {"text:Shopping", "text:", "subtask:Milk", "divider:"}, 1},
        {"divider", QStringLiteral("d1"), QString(), Kind::divider,
            {"text:Shopping", "subtask:Milk", "text:", "divider:"}, 2},
        {"a leftover: every leftover placed first", std::nullopt, key("link:", recipe), Kind::link,
            {"text:Shopping", "subtask:Milk", "divider:", "subtask+done:Eggs", "file:", "text:", "link:"}, 5},
    };
    for (const Case& c : cases) {
        Editor* editor = openFollowing({blockOf("t1", "Shopping"), PageBlock::child(Kind::subtask, milk, "s1"),
            PageBlock::divider("d1")});
        const std::vector<QString> before = shape(*editor);
        const std::vector<QString> leftBefore = leftovers(*editor);
        // The divider has no key; its empty string in the table becomes no key at all, as itemMenu
        // expects.
        const std::optional<QString> itemKey = c.itemKey.isEmpty() ? std::nullopt : std::optional(c.itemKey);
        ASSERT_TRUE(choose(*editor, c.block, itemKey, c.kind, QStringLiteral("Write Above"))) << c.name;
        EXPECT_EQ(shape(*editor), c.shape) << c.name;
        const std::vector<Editor::Paragraph> now = editor->paragraphs(nullptr, true);
        // A selection of length zero at the line's start is the caret, ready for typing.
        EXPECT_EQ(editor->textView()->selectedRange(), (kit::TextRange{now[c.caretLine].range.location, 0})) << c.name;
        EXPECT_FALSE(editor->textView()->isHidden()) << c.name;

        // The number of undo steps is not fixed here, so all of them are undone before the page is
        // compared.
        while (editor->undoManager().canUndo())
            editor->undoManager().undo();
        drainEvents();
        EXPECT_EQ(shape(*editor), before) << c.name << ": undone";
        EXPECT_EQ(leftovers(*editor), leftBefore) << c.name << ": the leftovers are back, none deleted";
        // Milk and Eggs: undoing the placement of leftovers must not delete the records behind
        // them.
        EXPECT_EQ(model->store().subtasks(task).size(), 2u) << c.name;
        passSaveDelay();
        delete editor;
    }
}

// The entry does two things under one title. With a block it takes the line off the page, and undo
// restores it; without one there is no line to remove, so the item itself is deleted from the
// store.
TEST_F(PageItemMenu, DeleteRemovesALineOrTheItemNotOnThePage)
{
    Editor* editor = openWithAllOnPage();
    const std::vector<QString> before = lines(*editor);
    // The checks follow without draining events, so the line has to be gone as soon as the entry
    // has run.
    ASSERT_TRUE(choose(*editor, QStringLiteral("f1"), key("file:", plan), Kind::file, QStringLiteral("Delete")));
    EXPECT_EQ(lines(*editor), (std::vector<QString>{"text:Shopping", "subtask:[ ] Milk", "link:example.com/recipe", "divider"}));
    editor->undoManager().undo();
    drainEvents();
    EXPECT_EQ(lines(*editor), before) << "undo brings the card back";

    ASSERT_TRUE(choose(*editor, QStringLiteral("d1"), std::nullopt, Kind::divider, QStringLiteral("Delete")));
    // The divider was the last line, so the link's line now ends the page.
    EXPECT_EQ(lines(*editor).back(), QStringLiteral("link:example.com/recipe"));

    // Makes sure Eggs is the one leftover, since the checks below expect the view to be empty and
    // hidden without it.
    ASSERT_EQ(leftovers(*editor), std::vector<QString>{"subtask:[x] Eggs"});
    ASSERT_TRUE(choose(*editor, std::nullopt, key("subtask:", eggs), Kind::subtask, QStringLiteral("Delete")));
    drainEvents();
    EXPECT_EQ(subtask(eggs), std::nullopt) << "the subtask itself is deleted";
    EXPECT_TRUE(leftovers(*editor).empty());
    EXPECT_TRUE(editor->leftoversView()->isHidden());
    EXPECT_TRUE(subtask(milk).has_value()) << "the one on the page stays";
    EXPECT_TRUE(prompter.asked().empty());
    passSaveDelay();
    delete editor;
}

// Ticks a stored subtask both ways, then does the same to a line that exists in the editor alone.
// The first writes to the store at once, the second changes the draft until the save.
TEST_F(PageItemMenu, CompleteAndReopenFlipTheSubtaskOrItsDraft)
{
    Editor* editor = openWithAllOnPage();
    struct Case {
        const char* name;
        QString id;
        QString entry;
        bool after;
    };
    // The order matters: the second case finds "Reopen" because the first has completed Milk. The
    // entry is named after the present state, so a tick that was not stored would make choose
    // return false.
    const Case cases[] = {
        {"ticked", milk, "Complete", true},
        {"unticked", milk, "Reopen", false},
        {"a done leftover reopened", eggs, "Reopen", false},
    };
    for (const Case& c : cases) {
        // No block is given although Milk is on the page; the key is enough to find it.
        ASSERT_TRUE(choose(*editor, std::nullopt, key("subtask:", c.id), Kind::subtask, c.entry)) << c.name;
        drainEvents();
        EXPECT_EQ(subtask(c.id)->completed, c.after) << c.name;
    }

    // A subtask line typed just now has no record yet: its draft flips.
    editor->startSubtask();
    // Typed at the end of the text, where the new subtask line was opened.
    type(*editor, editor->storage().length(), QStringLiteral("Jam"));
    drainEvents();
    QString typed;
    // The new line's key is made inside the editor, so the test has to pick it out of the drafts
    // by its prefix.
    for (const auto& [draftKey, draft] : app::PageEditorTesting::drafts(*editor))
        if (draftKey.startsWith(u"subtask:"))
            typed = draftKey;
    ASSERT_FALSE(typed.isEmpty());
    const std::unique_ptr<QMenu> menu = editor->itemMenu(std::nullopt, typed, Kind::subtask);
    ASSERT_EQ(menuItems(*menu).front(), QStringLiteral("Complete")) << "a draft counts as not done";
    itemTitled(*menu, QStringLiteral("Complete"))->trigger();
    drainEvents();
    EXPECT_TRUE(app::PageEditorTesting::drafts(*editor).at(typed).look().completed);
    // The two are Milk and Eggs; Jam has no row yet.
    EXPECT_EQ(model->store().subtasks(task).size(), 2u) << "nothing written before the save";
    EXPECT_TRUE(prompter.asked().empty());
    passSaveDelay();
    delete editor;
}

// Both ways out of the editor are replaced by recorders: the previewer by a lambda and the opening
// of addresses by the workspace.
TEST_F(PageItemMenu, QuickLookAndOpenReachThePreviewAndTheBrowser)
{
    Editor* editor = openWithAllOnPage();
    std::vector<QString> previewed;
    // The list comes by value, so it lives in the coroutine itself and not with the caller. The
    // names go to a local vector that has to outlive the editor, which is deleted at the end of
    // the test.
    editor->setPreviewer([&previewed](std::vector<FileRecord> files, std::weak_ptr<SyncEngine>) -> QCoro::Task<void> {
        for (const FileRecord& f : files)
            previewed.push_back(f.name);
        co_return;
    });
    ASSERT_TRUE(choose(*editor, QStringLiteral("f1"), key("file:", plan), Kind::file, QStringLiteral("Quick Look")));
    // The previewer is called from a coroutine that may need more turns than one drain.
    ASSERT_TRUE(runUntil([&] { return !previewed.empty(); }));
    EXPECT_EQ(previewed, std::vector<QString>{"plan.pdf"});

    ASSERT_TRUE(choose(*editor, QStringLiteral("l1"), key("link:", recipe), Kind::link, QStringLiteral("Open")));
    ASSERT_TRUE(runUntil([&] { return !workspace.opened.empty(); }));
    EXPECT_EQ(workspace.opened.front(), QUrl(QStringLiteral("https://example.com/recipe")));
    EXPECT_TRUE(prompter.asked().empty());
    delete editor;
}

// The secondary click on each view: the item's menu over an item, else the
// text menu in the page and the end line, nothing among the leftovers.
class PageContextMenu : public PageItemMenu {
protected:
    // The menu the click opened, as its entries; empty when none opened.
    static QStringList contextMenuAt(app::PageTextView& view, QPointF at)
    {
        const QPoint point = at.toPoint();
        // The event carries the same spot twice, within the viewport and on the screen. It goes
        // straight to the viewport, so no window system has to deliver a real click.
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view.viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(view.viewport(), &event);
        drainEvents();
        // The menu opens without blocking, so after the drain it is still up and can be read as
        // the active popup.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return {};
        QStringList entries = menuItems(*menu);
        // Without this, the next call could read the old menu as the result of its own click.
        menu->hide();
        drainEvents();
        return entries;
    }

    // Tells the text menu by "Select All", which none of the item menus above has.
    static bool isTextMenu(const QStringList& entries)
    {
        return std::any_of(entries.begin(), entries.end(), [](const QString& e) { return e.contains(u"Select All"); });
    }

    // Finds where a block's line begins in the text. A line drawn as an attachment gives its block
    // through the attachment, other lines through their info. A block that is not on the page
    // gives -1.
    static int lineStart(Editor& editor, const QString& blockID)
    {
        for (const Editor::Paragraph& line : editor.paragraphs()) {
            if (line.attachment && app::PageAttachment::blockID(*line.attachment) == blockID)
                return line.range.location;
            if (!line.attachment && line.info && line.info->block == blockID)
                return line.range.location;
        }
        return -1;
    }
};

TEST_F(PageContextMenu, EachViewOffersTheItemsMenuOrItsOwn)
{
    Editor* editor = openWithAllOnPage();
    // Gives the editor the full height it needs at this width, so that the points clicked below
    // lie inside the laid out lines.
    editor->resize(400, editor->heightForWidth(400));
    drainEvents();
    app::PageTextView& page = *editor->textView();
    page.setFocus(Qt::OtherFocusReason);
    // Puts the caret in "Shopping", a place the checks can tell from the clicked lines.
    page.setSelectedRange({2, 0});

    // Two characters past the line's start, so that the click lands within the subtask's line.
    const QRectF milkText = page.characterRect(lineStart(*editor, QStringLiteral("s1")) + 2);
    EXPECT_EQ(contextMenuAt(page, milkText.center()).front(), QStringLiteral("Complete"));
    EXPECT_EQ(page.selectedRange(), (kit::TextRange{2, 0})) << "a subtask line keeps the caret";
    EXPECT_EQ(editor->selectedBlock(), std::nullopt);

    const QRectF fileCard = page.characterRect(lineStart(*editor, QStringLiteral("f1")));
    // The card has its own block on the page, hence no "Place on the Page" here, unlike for Eggs
    // below.
    EXPECT_EQ(contextMenuAt(page, fileCard.center()),
        (QStringList{"Open", "Quick Look", "Write Above", "\u2014", "Delete"}));
    EXPECT_EQ(editor->selectedBlock(), QStringLiteral("f1")) << "a card is selected first";

    const QRectF divider = page.characterRect(lineStart(*editor, QStringLiteral("d1")));
    EXPECT_EQ(contextMenuAt(page, divider.center()), (QStringList{"Write Above", "\u2014", "Delete"}));
    EXPECT_EQ(editor->selectedBlock(), QStringLiteral("d1"));

    const QRectF words = page.characterRect(lineStart(*editor, QStringLiteral("t1")) + 2);
    EXPECT_TRUE(isTextMenu(contextMenuAt(page, words.center()))) << "between items, the text menu";

    app::PageTextView& leftovers = *editor->leftoversView();
    ASSERT_FALSE(leftovers.isHidden());
    // Eggs is the one leftover, so offset 2 of this view falls in its line.
    const QRectF eggsLine = leftovers.characterRect(2);
    const QStringList eggsMenu = contextMenuAt(leftovers, eggsLine.center());
    ASSERT_FALSE(eggsMenu.isEmpty());
    EXPECT_EQ(eggsMenu.front(), QStringLiteral("Reopen"));
    EXPECT_TRUE(eggsMenu.contains(QStringLiteral("Place on the Page"))) << "not on the page";
    // Close to the lower right corner, away from the words of the line.
    EXPECT_TRUE(contextMenuAt(leftovers, QPointF(leftovers.width() - 2, leftovers.height() - 1)).isEmpty())
        << "nothing between the leftovers";

    app::PageTextView& end = *editor->endView();
    EXPECT_TRUE(isTextMenu(contextMenuAt(end, QPointF(10, 10)))) << "the end line has only the text menu";

    // Without an editor: the text menu in the page, nothing in the leftovers.
    page.editor = nullptr;
    // Both views lose their editor, so the same two spots that gave item menus before must now
    // fall back.
    leftovers.editor = nullptr;
    EXPECT_TRUE(isTextMenu(contextMenuAt(page, fileCard.center())));
    EXPECT_TRUE(contextMenuAt(leftovers, eggsLine.center()).isEmpty());
    // Put back before the editor is deleted, so that it is taken down with its views connected as
    // usual.
    page.editor = editor;
    leftovers.editor = editor;
    delete editor;
}

} // namespace
} // namespace tf::testing
