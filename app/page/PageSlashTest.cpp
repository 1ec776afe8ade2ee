/*
 * Drives the slash menu on a shown editor with key, mouse and input method events, and compares
 * the page's shape, its text and its drafts with what is expected. Tests open a page with
 * openShown(), mostly type a "/" with typeSlash(), and pick with click() or, as automation does,
 * by title. Link answers are queued before the click, while the file chooser holds its question
 * until the test answers, so a test can move the caret or delete the editor in between. Table
 * tests use a new editor for each case.
 */
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/SlashMenu.h"
#include "app/shell/ScriptRunningTesting.h"
#include "kit/desktop/Symbols.h"
#include "core/sync/SyncEngine.h"
#include "testing/app/PageEditorFixture.h"
#include "testing/app/ScriptedPageFileChooser.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;
using Style = PageBlock::Style;
using Editor = app::PageEditor;

// One block may hold several lines: "one\n\ntwo" gives three, the middle one empty.
PageBlock slashPageLine(const QString& id, const QString& words, std::optional<Style> style = std::nullopt)
{
    return PageBlock::textBlock(words, style, {}, id);
}

class SlashMenuTest : public PageEditorFixture {
protected:
    // Links are never read from the web here.
    SlashMenuTest() { model->engine().setLinkPreviewSource(nullptr); }
    // Shared with the editor, so a test can see what was asked and answer it, even after the
    // editor is gone.
    std::shared_ptr<ScriptedPageFileChooser> chooser = std::make_shared<ScriptedPageFileChooser>();

    // The script flag is not part of the fixture, so it is cleared here in case a test stops while
    // it is set.
    ~SlashMenuTest() override { app::ScriptRunningTesting::set(false); }

    // The page has to be on screen, as the tests check whether the menu is visible and where it
    // stands. The chooser is set before any entry can ask, so the desktop one is not made. The
    // caller deletes the editor.
    Editor* openShown(const std::vector<PageBlock>& page)
    {
        setPage(page);
        Editor* editor = open();
        app::PageEditorTesting::setFileChooser(*editor, chooser);
        host.show();
        editor->textView()->setFocus();
        drainEvents();
        return editor;
    }

    // A "/" typed at `at` as a person types it.
    static void typeSlash(Editor& editor, int at)
    {
        editor.textView()->setSelectedRange({at, 0});
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Slash, Qt::NoModifier, QStringLiteral("/"));
        QCoreApplication::sendEvent(editor.textView(), &press);
        drainEvents();
    }

    // A menu that exists is not enough: while a script runs it is made but stays hidden.
    static bool menuUp(const Editor& editor) { return editor.slashMenu() && editor.slashMenu()->isVisible(); }

    // A click on the entry with that title in the open menu; unsettled,
    // what it asks is not answered yet.
    static void click(Editor& editor, const QString& title, bool settle = true)
    {
        app::SlashMenu* menu = editor.slashMenu();
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(menu && menu->isVisible());
        for (QAction* action : menu->actions()) {
            if (action->text() == title) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                // Settling runs the events the click left behind. The link tests skip it to act
                // while the sheet is still unanswered.
                if (settle)
                    drainEvents();
                return;
            }
        }
        FAIL() << "no entry " << title.toStdString();
    }

    // Collects the addresses of links that are drafts in the editor; drafts of other kinds are
    // passed over.
    static std::vector<QString> linkDrafts(const Editor& editor)
    {
        std::vector<QString> out;
        for (const auto& [key, draft] : app::PageEditorTesting::drafts(editor))
            if (const auto* link = std::get_if<app::PageDraft::Link>(&draft.value))
                out.push_back(link->url);
        return out;
    }
};

TEST_F(SlashMenuTest, OpensOnlyUnderALoneSlashOnATextLine)
{
    struct Case {
        const char* name;
        std::vector<PageBlock> page;
        std::function<void(Editor&)> slash;
        bool script = false;
        // `prepared` means the menu was made and noted as shown, `shown` that it is on screen.
        // They differ only while a script runs.
        bool prepared;
        bool shown;
    };
    // Makes a case's action from a location. In "one\n\ntwo" location 4 is the empty middle line,
    // while 2 and 4 in "word" are inside and behind the word.
    const auto typedAt = [](int at) { return [at](Editor& e) { typeSlash(e, at); }; };
    const Case cases[] = {
        {"on an empty page", {}, typedAt(0), false, true, true},
        {"on an empty line between two", {slashPageLine("b", "one\n\ntwo")}, typedAt(4), false, true, true},
        {"inside a word", {slashPageLine("b", "word")}, typedAt(2), false, false, false},
        {"after a word", {slashPageLine("b", "word")}, typedAt(4), false, false, false},
        {"on an empty subtask line", {slashPageLine("b", "one")},
            [](Editor& e) {
                // The new subtask's empty line is the last on the page, so the "/" is typed at the
                // end of the storage. It stands alone there, yet the line is not text.
                e.startSubtask();
                typeSlash(e, e.storage().length());
            },
            false, false, false},
        {"committed by an input method", {slashPageLine("b", "one\n")},
            [](Editor& e) {
                e.textView()->setSelectedRange({4, 0});
                // The input method first shows the "/" as text still being composed, which must
                // not open the menu; the commit that follows must.
                QInputMethodEvent preedit(QStringLiteral("/"), {});
                QCoreApplication::sendEvent(e.textView(), &preedit);
                drainEvents();
                EXPECT_FALSE(e.slashMenuShown()) << "not while composing";
                QInputMethodEvent commit;
                commit.setCommitString(QStringLiteral("/"));
                QCoreApplication::sendEvent(e.textView(), &commit);
                drainEvents();
            },
            false, true, true},
        {"while a script runs", {}, typedAt(0), true, true, false},
        {"typed into the line after everything", {slashPageLine("b", "one"), PageBlock::divider("d")},
            [](Editor& e) {
                // With a divider last there is no text line to type on, so the key goes to the
                // view below the page. The "/" has to arrive in the storage as a new last line.
                ASSERT_TRUE(e.endView()->isVisible());
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Slash, Qt::NoModifier, QStringLiteral("/"));
                QCoreApplication::sendEvent(e.endView(), &press);
                drainEvents();
                EXPECT_TRUE(e.storage().text().endsWith(QStringLiteral("\n/")));
            },
            false, true, true},
    };
    for (const Case& c : cases) {
        // Set for each case, so the flag of the script case does not carry over to the one after
        // it.
        app::ScriptRunningTesting::set(c.script);
        Editor* editor = openShown(c.page);
        c.slash(*editor);
        EXPECT_EQ(editor->slashMenuShown(), c.prepared) << c.name;
        // The note and the menu have to agree: either both are there or neither is.
        EXPECT_EQ(editor->slashMenu() != nullptr, c.prepared) << c.name;
        EXPECT_EQ(menuUp(*editor), c.shown) << c.name;
        if (c.shown) {
            // 4 pixels under the "/" it was opened for.
            const int slash = int(editor->storage().text().lastIndexOf(u'/'));
            const QRectF glyph = editor->textView()->characterRect(slash);
            // The same rounding as in the editor: the point is converted to whole pixels before it
            // is mapped to the screen.
            const QPoint below = editor->textView()->viewport()->mapToGlobal(QPointF(glyph.left(), glyph.bottom() + 4).toPoint());
            EXPECT_EQ(editor->slashMenu()->pos(), below) << c.name;
            // Dismissed without a choice, it stays noted as open.
            QTest::keyClick(editor->slashMenu(), Qt::Key_Escape);
            drainEvents();
            EXPECT_FALSE(menuUp(*editor)) << c.name;
            EXPECT_TRUE(editor->slashMenuShown()) << c.name;
        }
        delete editor;
    }
}

TEST_F(SlashMenuTest, OffersTheTenEntriesInOrderWithTagsSymbolsAndHints)
{
    struct Entry {
        const char* title;
        const char* symbol;
        const char* hint;
    };
    // The order matters: the position in this table is also the tag expected on the action.
    const Entry expected[] = {{"Subtask", "checkmark.square", "[ ]"}, {"Link", "link", "paste"}, {"Photo", "photo", ""},
        {"File", "doc", ""}, {"Heading", "textformat.size.larger", "#"}, {"Subheading", "textformat.size", "##"},
        {"Bulleted List", "list.bullet", "-"}, {"Numbered List", "list.number", "1."}, {"Quote", "text.quote", ">"},
        {"Divider", "minus", "---"}};
    Editor* editor = openShown({});
    typeSlash(*editor, 0);
    ASSERT_TRUE(menuUp(*editor));
    const QList<QAction*> actions = editor->slashMenu()->actions();
    // Stops the test on a wrong count, since the loop below indexes `expected` by action.
    ASSERT_EQ(actions.size(), std::size(expected));
    for (int i = 0; i < actions.size(); ++i) {
        const Entry& e = expected[i];
        EXPECT_EQ(actions[i]->text(), QString::fromLatin1(e.title)) << i;
        EXPECT_EQ(actions[i]->data().toInt(), i) << e.title;
        EXPECT_EQ(app::SlashMenu::hintOf(*actions[i]), QString::fromLatin1(e.hint)) << e.title;
        const QColor ink = editor->slashMenu()->palette().color(QPalette::Text);
        // Icons cannot be compared by name, so each one is compared as an image with its symbol
        // drawn in the menu's text colour.
        EXPECT_EQ(actions[i]->icon().pixmap(16).toImage(),
            kit::Symbols::pixmap(QString::fromLatin1(e.symbol), {16, 16}, ink).toImage())
            << e.title;
    }
    // Room for the hints: the widest entry with its hint fits.
    EXPECT_GE(editor->slashMenu()->width(), 200);
    editor->slashMenu()->close();
    delete editor;
}

// A choice from the open menu takes the "/" away and changes the line in
// the same undo step; redo does both again.
TEST_F(SlashMenuTest, EachChoiceChangesTheLineAndOneUndoBringsTheSlashBack)
{
    struct Case {
        const char* title;
        std::vector<PageBlock> page;
        int at;
        // The shape of the page after the choice, one string a line: the kind, a style after a
        // slash if there is one, then the words.
        std::vector<QString> lines;
    };
    // The cases cover an empty page, an empty last line and an empty line between two others, as
    // the emptied last line is kept in another way than the rest. Among quotes only the middle
    // line may change, and a divider on the last line leaves an empty text line behind it.
    const Case cases[] = {
        {"Heading", {}, 0, {"text/heading:"}},
        {"Subheading", {slashPageLine("b", "one\n")}, 4, {"text:one", "text/subheading:"}},
        {"Bulleted List", {slashPageLine("b", "one\n")}, 4, {"text:one", "text/bullet:"}},
        {"Numbered List", {slashPageLine("b", "one\n\ntwo")}, 4, {"text:one", "text/number:", "text:two"}},
        {"Quote", {}, 0, {"text/quote:"}},
        {"Heading", {slashPageLine("q", "a\n\nb", Style::quote)}, 2, {"text/quote:a", "text/heading:", "text/quote:b"}},
        {"Subtask", {}, 0, {"subtask:"}},
        {"Subtask", {slashPageLine("b", "one\n\ntwo")}, 4, {"text:one", "subtask:", "text:two"}},
        {"Divider", {slashPageLine("b", "one\n")}, 4, {"text:one", "divider:", "text:"}},
        {"Divider", {slashPageLine("b", "one\n\ntwo")}, 4, {"text:one", "divider:", "text:two"}},
    };
    for (const Case& c : cases) {
        Editor* editor = openShown(c.page);
        typeSlash(*editor, c.at);
        // Taken after the "/" is typed and before the choice: the state a single undo has to
        // return to.
        const QString withSlash = editor->storage().text();
        const std::vector<QString> before = shape(*editor);
        click(*editor, QString::fromLatin1(c.title));
        EXPECT_FALSE(editor->slashMenuShown()) << c.title;
        EXPECT_EQ(shape(*editor), c.lines) << c.title;
        EXPECT_FALSE(editor->storage().text().contains(u'/')) << c.title;
        const QString after = editor->storage().text();

        // One undo has to cover both the removal of the "/" and the entry's own change. With two
        // steps the text would still lack the "/" here.
        editor->undoManager().undo();
        EXPECT_EQ(editor->storage().text(), withSlash) << c.title;
        EXPECT_EQ(shape(*editor), before) << c.title;
        editor->undoManager().redo();
        EXPECT_EQ(editor->storage().text(), after) << c.title;
        EXPECT_EQ(shape(*editor), c.lines) << c.title;
        delete editor;
    }
}

// The automation picks entries by title, with the caret wherever it is.
TEST_F(SlashMenuTest, EntriesChosenWhereTheyDoNotApply)
{
    struct Case {
        const char* name;
        const char* title;
        // Where the caret stands in "Milk", "one" and the embed: 0 to 4 is the subtask line, 5 to
        // 8 the text line and 9 the embed's line.
        int caret;
        std::vector<QString> lines;
    };
    const Case cases[] = {
        {"a style on a subtask line", "Heading", 0, {"subtask:Milk", "text:one", "divider:"}},
        {"a divider on a subtask line", "Divider", 2, {"subtask:Milk", "text:one", "divider:"}},
        {"a style on an embed's line", "Quote", 9, {"subtask:Milk", "text:one", "divider:"}},
        {"a subtask on a text line takes its words", "Subtask", 6, {"subtask:Milk", "subtask:one", "divider:"}},
        {"a subtask on an embed's line starts one at the end", "Subtask", 9,
            {"subtask:Milk", "text:one", "divider:", "subtask:"}},
        {"a title that is no entry", "Table", 6, {"subtask:Milk", "text:one", "divider:"}},
    };
    // Made once for all cases, as each page refers to the same subtask.
    const QString milk = addSubtask(QStringLiteral("Milk"));
    for (const Case& c : cases) {
        Editor* editor = openShown({PageBlock::child(Kind::subtask, milk, "s"), slashPageLine("b", "one"), PageBlock::divider("d")});
        // Stops if the page does not open as described, since the carets below count on these
        // lines.
        ASSERT_EQ(shape(*editor), (std::vector<QString>{"subtask:Milk", "text:one", "divider:"}));
        editor->textView()->setSelectedRange({c.caret, 0});
        // No line is a lone "/", so nothing is taken away first and the entry meets the line as it
        // is.
        editor->chooseSlashItem(QString::fromLatin1(c.title));
        drainEvents();
        EXPECT_EQ(shape(*editor), c.lines) << c.name;
        // Holds for the unknown title too, because the note is cleared before the title is looked
        // up.
        EXPECT_FALSE(editor->slashMenuShown()) << c.name;
        delete editor;
    }
}

TEST_F(SlashMenuTest, LinkAsksInASheetAndInsertsAtTheCaretAfterTheAnswer)
{
    struct Case {
        const char* name;
        QString button;
        QString typed;
        std::vector<QString> lines;
        // The drafts expected afterwards; the address gets its scheme and loses the spaces and the
        // tab around it.
        std::vector<QString> links;
    };
    const Case cases[] = {
        {"an address without a scheme, spaces around", "OK", "  example.com/paint\t ",
            {"link:", "text:one", "text:"}, {"https://example.com/paint"}},
        {"a blank answer", "OK", "   ", {"text:one", "text:"}, {}},
        {"cancelled", "Cancel", "example.com", {"text:one", "text:"}, {}},
        {"not an address", "OK", "two words", {"text:one", "text:"}, {}},
    };
    for (const Case& c : cases) {
        Editor* editor = openShown({slashPageLine("b", "one\n")});
        typeSlash(*editor, 4);
        // Queued before the click, as the click is what asks. It is given only when events run,
        // which leaves room to move the caret first.
        prompter.answerText(c.button, c.typed);
        click(*editor, QStringLiteral("Link"), false);
        EXPECT_FALSE(editor->storage().text().contains(u'/')) << c.name << ": gone before the answer";
        // The caret moves while the sheet is up: the link goes where it is then.
        editor->textView()->setSelectedRange({0, 0});
        ASSERT_TRUE(runUntil([&] { return prompter.pending() == 0; })) << c.name;
        drainEvents();
        const kit::Prompt& asked = prompter.asked().back();
        EXPECT_EQ(asked.message, QStringLiteral("Add Link"));
        EXPECT_EQ(asked.informative, QStringLiteral("A web page, an email or any address."));
        EXPECT_EQ(asked.placeholder, QStringLiteral("https://"));
        EXPECT_EQ(asked.text, QString());
        EXPECT_EQ(asked.window, editor->window()) << "a sheet on the page's window";
        // With the caret at 0 by the time of the answer, the link lands above "one" and not on the
        // line where the "/" was.
        EXPECT_EQ(shape(*editor), c.lines) << c.name;
        EXPECT_EQ(linkDrafts(*editor), c.links) << c.name;
        if (!c.links.empty()) {
            // The link arrives after the "/" was removed, so these are two steps: the first undo
            // takes the link away and the second brings the "/" back. Two redos then repeat both.
            editor->undoManager().undo();
            EXPECT_EQ(shape(*editor), (std::vector<QString>{"text:one", "text:"})) << c.name;
            editor->undoManager().undo();
            EXPECT_EQ(editor->storage().text(), QStringLiteral("one\n/")) << c.name;
            editor->undoManager().redo();
            editor->undoManager().redo();
            EXPECT_EQ(shape(*editor), c.lines) << c.name;
        }
        delete editor;
    }
}

TEST_F(SlashMenuTest, PhotoAndFileInsertTheChosenFilesWhereTheCaretWas)
{
    struct Case {
        const char* title;
        bool imagesOnly;
        std::vector<QUrl> chosen;
        std::vector<QString> lines;
    };
    QTemporaryDir files;
    // Writes a small real file into the temporary folder and returns its address, so the editor
    // has something to insert.
    const auto file = [&](const char* name) {
        QFile f(files.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bytes");
        return QUrl::fromLocalFile(f.fileName());
    };
    const std::vector<QUrl> three{file("a.png"), file("b.jpg"), file("c.txt")};
    // The photo case includes a text file: the filter is only asked of the chooser, and whatever
    // it answers is inserted. An empty answer leaves the emptied line as it was.
    const Case cases[] = {
        {"Photo", true, three, {"text:one", "file:", "file:", "file:", "text:two"}},
        {"File", false, {file("notes")}, {"text:one", "file:", "text:two"}},
        {"File", false, {}, {"text:one", "text:", "text:two"}},
    };
    for (const Case& c : cases) {
        Editor* editor = openShown({slashPageLine("b", "one\n\ntwo")});
        typeSlash(*editor, 4);
        click(*editor, QString::fromLatin1(c.title));
        // The chooser must still be waiting, so the caret can be moved between question and
        // answer.
        ASSERT_TRUE(chooser->waits()) << c.title;
        EXPECT_EQ(chooser->asked.back().imagesOnly, c.imagesOnly) << c.title;
        EXPECT_EQ(chooser->asked.back().window, editor->window()) << c.title;
        // Moved to the end of "two"; the files must still go between the lines, where the "/" was.
        editor->textView()->setSelectedRange({editor->storage().length(), 0});
        chooser->answer(c.chosen);
        drainEvents();
        EXPECT_EQ(shape(*editor), c.lines) << c.title;
        std::vector<QString> names;
        // The shape shows only that a line is a file, so the names are looked up through each
        // line's ref, in page order.
        for (const PageKeys::Line& line : editor->keyState(false).state.lines)
            if (line.kind == Kind::file)
                names.push_back(editor->lookForKey(QStringLiteral("file:") + line.ref->toLower())->title);
        std::vector<QString> expected;
        for (const QUrl& file : c.chosen)
            expected.push_back(file.fileName());
        EXPECT_EQ(names, expected) << c.title << ": in the chooser's order";
        delete editor;
    }
}

TEST_F(SlashMenuTest, AnEditorGoneWhileAskingTakesNothing)
{
    Editor* editor = openShown({slashPageLine("b", "one\n")});
    typeSlash(*editor, 4);
    click(*editor, QStringLiteral("File"));
    ASSERT_TRUE(chooser->waits());
    // The chooser still holds its callback, which must notice that the editor is gone and do
    // nothing with the file.
    delete editor;
    chooser->answer({QUrl::fromLocalFile("/tmp/a.png")});
    drainEvents();

    editor = openShown({slashPageLine("b", "one\n")});
    typeSlash(*editor, 4);
    prompter.answerText(QStringLiteral("OK"), QStringLiteral("example.com"));
    // Left unsettled, so the editor can be deleted before the queued answer is given.
    click(*editor, QStringLiteral("Link"), false);
    delete editor;
    ASSERT_TRUE(runUntil([&] { return prompter.pending() == 0; }));
    drainEvents();
    // Checked for both rounds at once: neither the late file nor the late link may reach the
    // store.
    EXPECT_TRUE(model->store().links(task).empty());
    EXPECT_TRUE(model->store().files(task).empty());
}

} // namespace
} // namespace tf::testing
