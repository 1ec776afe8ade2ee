/*
 * Checks on a single device what pasting text and inserting files or links does to the page, to
 * its stored records and to its layout. The tests drive an editor from the fixture, let the event
 * loop run where deferred work or the engine has to catch up, and compare the line shapes, the
 * store and the view's geometry. Table-driven tests open a new editor for each case and delete it
 * at the end, while the model and its to-do are shared between cases, so leftover records matter.
 * The layout tests also look at the view before the loop runs, since what is ready at once is part
 * of what they check.
 */
#include "app/page/PageEditor.h"

#include "app/page/PageTextKeys.h"
#include "app/page/PageTextView.h"
#include "core/store/RowCoding.h"
#include "core/sync/SyncEngine.h"
#include "kit/text/DeferredLayout.h"
#include "testing/app/PageEditorFixture.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;
using Editor = app::PageEditor;

class PageInserting : public PageEditorFixture {
protected:
    // Links are never read from the web here.
    PageInserting() { model->engine().setLinkPreviewSource(nullptr); }
    // Lives as long as the fixture, so the files are still there when the engine reads them, some
    // turns after insertFiles() returned.
    QTemporaryDir folder;

    // Every file gets the same bytes; the tests that look at content types depend on the name's
    // extension alone.
    QUrl file(const QString& name)
    {
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("some bytes");
        return QUrl::fromLocalFile(f.fileName());
    }

    // The ids of the page's embeds of a kind, in page order.
    static std::vector<QString> refs(Editor& editor, Kind kind)
    {
        std::vector<QString> out;
        // Reads the lines from the editor's key state, so an embed counts even when its record was
        // refused. Lines of the kind without an id are skipped.
        for (const PageKeys::Line& line : editor.keyState(false).state.lines)
            if (line.kind == kind && line.ref)
                out.push_back(*line.ref);
        return out;
    }
};

TEST_F(PageInserting, PastedTextIsTypedAndALoneLinkLineBecomesAnEmbed)
{
    // The selection is set before the paste. The expected lines describe the whole page
    // afterwards, and the links are the addresses of the records then in the store.
    struct Case {
        const char* name;
        QString pasted;
        kit::TextRange selection;
        std::vector<QString> lines;
        std::vector<QString> links;
    };
    // The page starts as "one" and an empty line, so {4, 0} is the caret on the empty line and {0,
    // 3} selects "one". In the second case the selection is removed first, which leaves an empty
    // line for the embed to take. Whitespace inside the trimmed text rules out the link path, and
    // a paste of nothing but object replacement characters is empty after cleaning and changes
    // nothing.
    const Case cases[] = {
        {"a link line with spaces and newlines around", QStringLiteral("  https://example.com/a \n"), {4, 0},
            {"text:one", "link:", "text:"}, {"https://example.com/a"}},
        {"a link line over a selection", QStringLiteral("https://example.com/b"), {0, 3}, {"link:", "text:"},
            {"https://example.com/b"}},
        {"text with a space inside", QStringLiteral("two words\nand more"), {4, 0},
            {"text:one", "text:two words", "text:and more"}, {}},
        {"a link inside words", QStringLiteral("see https://example.com/c"), {4, 0},
            {"text:one", "text:see https://example.com/c"}, {}},
        {"object replacement characters", QStringLiteral("a\uFFFCb\uFFFC"), {4, 0}, {"text:one", "text:ab"}, {}},
        {"only object replacement characters", QStringLiteral("\uFFFC"), {4, 0}, {"text:one", "text:"}, {}},
    };
    for (const Case& c : cases) {
        setPage({blockOf("b", "one\n")});
        Editor* editor = open();
        editor->textView()->setSelectedRange(c.selection);
        editor->pasteText(c.pasted);
        drainEvents();
        EXPECT_EQ(shape(*editor), c.lines) << c.name;
        std::vector<QString> links;
        for (const LinkRecord& link : model->store().links(task))
            links.push_back(link.url);
        EXPECT_EQ(links, c.links) << c.name;
        // Cases that expect a link are let off, since an embed may put this character into the
        // text itself; in the others it could only come from the paste.
        EXPECT_FALSE(editor->storage().text().contains(QChar::ObjectReplacementCharacter) && c.links.empty()) << c.name;
        delete editor;
        // The to-do is the same in the next case, whose list of links would otherwise include this
        // one's.
        for (const LinkRecord& link : model->store().links(task))
            model->engine().links().deleteLink(link.id);
    }
}

// Pasted text is typing: the text view's own undo takes it back, and the
// save writes it.
TEST_F(PageInserting, PastedTextIsSavedAndUndoneLikeTyping)
{
    // The caret goes after the three letters of "one". The pasted text keeps a space inside after
    // trimming, so it is typed and not tried as a link.
    setPage({blockOf("b", "one")});
    Editor* editor = open();
    editor->textView()->setSelectedRange({3, 0});
    editor->pasteText(QStringLiteral(" and two"));
    drainEvents();
    passSaveDelay();
    ASSERT_EQ(storedBlocks().size(), 1U);
    EXPECT_EQ(storedBlocks()[0].text, QStringLiteral("one and two"));
    // Undone after the save, so this also shows that saving leaves the undo step in place, and
    // that one step takes back the whole paste.
    editor->undoManager().undo();
    EXPECT_EQ(editor->storage().text(), QStringLiteral("one"));
    delete editor;
}

// A paste of many lines gives the page its height before the call returns,
// its new lines laid out with the gaps the restyle on the next turn gives
// them: the page view is as tall as its text then and after.
TEST_F(PageInserting, PastedLinesSizeThePageAtOnceAndTheRestyleMovesNone)
{
    // The caret is at the end of "Notes", so the first pasted line joins that one.
    Editor* editor = openFocused({blockOf("b", "Notes")}, {5, 0});
    // Worked out anew from the document on each call: its height without the two document margins,
    // plus the view's inset above and below, rounded up to whole pixels. Comparing it with the
    // view's height shows whether the two have drifted apart.
    const auto textHeight = [&] {
        const QTextDocument& document = *editor->textView()->document();
        return int(std::ceil(document.size().height() - 2 * document.documentMargin() + 2 * app::PageTextView::insetY));
    };
    const int before = editor->textView()->height();
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("Line %1 of the notes").arg(i);
    editor->pasteText(lines.join(u'\n'));
    // Read before the event loop has run, so this is the height the paste itself gave the view;
    // drainEvents() below lets the restyle happen.
    const int pasted = editor->textView()->height();
    // Forty pasted lines add 39 to the page, because the first continues "Notes".
    EXPECT_GT(pasted, before + 39 * 21);
    EXPECT_EQ(pasted, textHeight());
    EXPECT_EQ(editor->heightForWidth(400), pasted);
    drainEvents();
    EXPECT_EQ(editor->textView()->height(), pasted);
    EXPECT_EQ(textHeight(), pasted) << "the restyle moved the lines";
    delete editor;
}

// A long paste shows its first lines at once and the rest a slice per turn,
// the page growing with each; what is typed among the lines still waiting
// (at the caret after the paste) waits with them, never drawn out of its
// place. Once the loop settles, the page is as tall as its text laid out
// whole, every line sits where a whole layout puts it and the caret is
// drawn there too; the lines shown late have their looks (their links).
TEST_F(PageInserting, ALongPasteLaidOutInSlicesEndsAsAWholeLayout)
{
    struct Case {
        const char* name;
        std::vector<PageBlock> page;
        int caret;
        // Typed right after the paste, before the loop runs: at this
        // offset, or at the caret when negative.
        int typedAt;
        QString typed;
    };
    const Case cases[] = {
        {"at the end", {blockOf("b", "Notes")}, 5, 0, QString()},
        {"before a heading and a list", {blockOf("b", "Notes"), blockOf("h", "After", PageBlock::Style::heading),
            blockOf("l", "one\ntwo", PageBlock::Style::bullet)}, 5, 0, QString()},
        {"a return and a letter at the caret", {blockOf("b", "Notes")}, 5, -1, QStringLiteral("\nx")},
        {"a letter on a line shown", {blockOf("b", "Notes")}, 5, 8, QStringLiteral("x")},
    };
    // Every hundredth line holds a link, at 99, 199 and so on up to 999, which makes the ten
    // counted at the end. Both %1 in such a line are filled by the one arg() call.
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << (i % 100 == 99 ? QStringLiteral("See https://example.com/%1 for line %1").arg(i)
                                : QStringLiteral("Line %1 of the notes, with a few words of an ordinary length").arg(i));
    const QString pasted = lines.join(u'\n');
    for (const Case& c : cases) {
        Editor* editor = openFocused(c.page, {c.caret, 0});
        app::PageTextView& view = *editor->textView();
        const int before = work.pending();
        editor->pasteText(pasted);
        EXPECT_TRUE(editor->storage().deferredLayout().isPending()) << c.name << ": laid out whole at once";
        EXPECT_EQ(work.pending(), before + 2) << c.name << ": the save and the layout counted as deferred work";
        // Kept for later: once the whole height is known, this must be less, or nothing was held
        // back.
        const int shownAtOnce = view.height();
        if (!c.typed.isEmpty()) {
            const int caret = view.selectedRange().location;
            const int at = c.typedAt < 0 ? caret : c.typedAt;
            type(*editor, at, c.typed);
            // The text went in at or before the old caret, so adding its length keeps the caret
            // right after the paste and the typing. With "\nx" that is two further on.
            view.setSelectedRange({caret + int(c.typed.size()), 0});
            // Looks up the line holding the end of the typed text. It must be visible when typed
            // into a line already shown, and hidden when typed among those still waiting.
            EXPECT_EQ(view.document()->findBlock(at + int(c.typed.size())).isVisible(), c.typedAt >= 0)
                << c.name << ": the typed line shown";
        }
        // Taken after the typing, so anything that added is in the count. When the layout ends,
        // the count drops by exactly one and the save is still waiting.
        const int counted = work.pending();
        EXPECT_TRUE(runUntil([&] { return !editor->storage().deferredLayout().isPending(); })) << c.name;
        drainEvents();
        EXPECT_EQ(work.pending(), counted - 1) << c.name << ": the layout counted until its end";

        // The clone has a layout of its own, made in one go, and serves as the reference. It needs
        // the same text width, or its lines would break elsewhere and the positions could not be
        // compared. It has no parent, so the pointer owns it.
        std::unique_ptr<QTextDocument> whole(view.document()->clone());
        whole->setTextWidth(view.document()->textWidth());
        const QAbstractTextDocumentLayout& laidOut = *view.document()->documentLayout();
        const QAbstractTextDocumentLayout& reference = *whole->documentLayout();
        const int height = int(std::ceil(reference.documentSize().height() - 2 * view.document()->documentMargin()
            + 2 * app::PageTextView::insetY + view.originNudge()));
        EXPECT_LT(shownAtOnce, height) << c.name;
        EXPECT_EQ(view.height(), height) << c.name;
        EXPECT_EQ(editor->heightForWidth(400), height) << c.name;
        // Both documents are walked in step, block by block. Counting the differences gives one
        // failure with a number instead of one for each line.
        int misplaced = 0;
        for (QTextBlock block = view.document()->firstBlock(), other = whole->firstBlock(); block.isValid();
             block = block.next(), other = other.next())
            misplaced += laidOut.blockBoundingRect(block) != reference.blockBoundingRect(other) ? 1 : 0;
        EXPECT_EQ(misplaced, 0) << c.name;

        const int caret = view.selectedRange().location;
        // The caret's expected place comes from the reference layout, not from the view.
        // lineForTextPosition() counts from the start of the block, so the block's position is
        // taken off first.
        const QTextBlock block = whole->findBlock(caret);
        const QTextLine line = block.layout()->lineForTextPosition(caret - block.position());
        ASSERT_TRUE(line.isValid()) << c.name;
        const double top = reference.blockBoundingRect(block).top() + line.y();
        // cursorRect() is relative to the viewport and the reference to the document, so the two
        // can be compared only while nothing is scrolled.
        EXPECT_EQ(view.verticalScrollBar()->value(), 0) << c.name;
        EXPECT_EQ(view.cursorRect().top(), int(std::lround(top))) << c.name;
        EXPECT_EQ(view.cursorRect().height(), int(std::lround(line.height()))) << c.name;

        const QString text = editor->storage().text();
        int links = 0;
        for (qsizetype at = text.indexOf(QStringLiteral("https://")); at >= 0; at = text.indexOf(QStringLiteral("https://"), at + 1))
            links += editor->storage().display(int(at) + 10).link.isValid() ? 1 : 0;
        EXPECT_EQ(links, 10) << c.name;
        delete editor;
        drainEvents();
    }
}

TEST_F(PageInserting, AnAddressIsTrimmedGivenASchemeWhenItNeedsOneAndCheckedOnceMore)
{
    struct Case {
        QString typed;
        std::optional<QString> stored;
    };
    const Case cases[] = {
        {QStringLiteral("  example.com/paint \n"), QStringLiteral("https://example.com/paint")},
        {QStringLiteral("\thttps://example.org/x  "), QStringLiteral("https://example.org/x")},
        {QStringLiteral("mailto:ann@example.com"), QStringLiteral("mailto:ann@example.com")},
        {QStringLiteral("exa mple.com"), std::nullopt},
        {QStringLiteral("no dot here"), std::nullopt},
        {QStringLiteral("plain"), std::nullopt},
    };
    for (const Case& c : cases) {
        setPage({blockOf("b", "one")});
        Editor* editor = open();
        editor->insertLink(c.typed, QStringLiteral("Paint guide"), std::nullopt);
        drainEvents();
        const std::vector<LinkRecord> links = model->store().links(task);
        if (c.stored) {
            ASSERT_EQ(links.size(), 1U) << c.typed.toStdString();
            EXPECT_EQ(links[0].url, *c.stored);
            EXPECT_EQ(links[0].title, QStringLiteral("Paint guide"));
            EXPECT_EQ(shape(*editor), (std::vector<QString>{"text:one", "link:"}));
            // insertLink() makes one id and gives it to the embed and the record alike; this is
            // what ties the two together.
            EXPECT_EQ(refs(*editor, Kind::link), std::vector<QString>{links[0].id});
            EXPECT_EQ(editor->lookForKey(QStringLiteral("link:") + links[0].id)->title, QStringLiteral("Paint guide"));
        } else {
            EXPECT_TRUE(links.empty()) << c.typed.toStdString();
            EXPECT_EQ(shape(*editor), std::vector<QString>{"text:one"});
            // A bad address returns before any embed or engine work, so there is no alert either,
            // unlike a record the engine refuses.
            EXPECT_TRUE(prompter.asked().empty()) << "nothing is shown";
        }
        delete editor;
        for (const LinkRecord& link : links)
            model->engine().links().deleteLink(link.id);
    }
}

TEST_F(PageInserting, FilesLandInOrderWithTheTypeOfTheirExtension)
{
    setPage({blockOf("a", "one"), blockOf("b", "two")});
    Editor* editor = open();
    const std::vector<QUrl> files{file("plan.pdf"), file("photo.PNG"), file("notes"), file("data.zzqx")};
    // Position 3 is the end of "one". After each embed the position moves on by the length the
    // page gained, which keeps the files in the order given and ahead of "two".
    editor->insertFiles(files, 3);
    drainEvents();
    EXPECT_EQ(shape(*editor), (std::vector<QString>{"text:one", "file:", "file:", "file:", "file:", "text:two"}));
    const std::vector<QString> onPage = refs(*editor, Kind::file);
    ASSERT_EQ(onPage.size(), 4U);
    const std::vector<FileRecord> stored = model->store().files(task);
    ASSERT_EQ(stored.size(), 4U);
    // The upper-case PNG still matches its type. A name without an extension and one with an
    // unknown extension both fall back to the generic type.
    const std::map<QString, QString> types{{"plan.pdf", "application/pdf"}, {"photo.PNG", "image/png"},
        {"notes", "application/octet-stream"}, {"data.zzqx", "application/octet-stream"}};
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Found by the id on the page, so the i-th embed must belong to the i-th file whatever
        // order the store lists its records in.
        const auto record = std::find_if(stored.begin(), stored.end(), [&](const FileRecord& f) { return f.id == onPage[i]; });
        ASSERT_NE(record, stored.end()) << i;
        EXPECT_EQ(record->name, files[i].fileName());
        EXPECT_EQ(record->contentType, types.at(files[i].fileName())) << record->name.toStdString();
        EXPECT_EQ(record->state, QStringLiteral("pending"));
    }
    delete editor;
}

TEST_F(PageInserting, ARefusedRecordAlertsAndItsEmbedStays)
{
    struct Case {
        const char* name;
        std::function<void(Editor&)> insert;
        Kind kind;
    };
    const Case cases[] = {
        {"an unreadable file",
            [](Editor& e) { e.insertFiles({QUrl::fromLocalFile(QStringLiteral("/nonexistent/plan.pdf"))}, std::nullopt); },
            Kind::file},
        {"a link on a to-do gone meanwhile", [](Editor& e) { e.insertLink(QStringLiteral("https://example.com/a"), std::nullopt, std::nullopt); },
            Kind::link},
    };
    for (const Case& c : cases) {
        setPage({blockOf("b", "one")});
        Editor* editor = open();
        // The row is deleted straight in the store while the editor is open, so the page can still
        // take the embed but the engine finds no to-do to add the link to. This case is the last
        // in the table, so no later one meets the deleted row.
        if (c.kind == Kind::link) {
            model->store().write([&](sql::Handle& h) {
                h.execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(RowCoding::tableName<TaskRecord>()), {task});
            });
        }
        // The prompter keeps its list across cases, so the wait is for one more question than
        // before and not for a fixed number.
        const std::size_t asked = prompter.asked().size();
        // Set before the insertion, so the answer is ready when the alert comes up while the loop
        // runs.
        prompter.answer(QStringLiteral("OK"));
        c.insert(*editor);
        ASSERT_TRUE(runUntil([&] { return prompter.asked().size() == asked + 1; })) << c.name;
        EXPECT_EQ(prompter.asked().back().message, QStringLiteral("That didn't work")) << c.name;
        drainEvents();
        // The embed goes onto the page before the record is attempted, and a refusal does not take
        // it back.
        EXPECT_EQ(refs(*editor, c.kind).size(), 1U) << c.name << ": the embed stays";
        delete editor;
    }
}

// The records a page started still land when the page is gone before the
// engine got to them.
TEST_F(PageInserting, RecordsStartedByAGonePageStillLand)
{
    setPage({blockOf("b", "one")});
    Editor* editor = open();
    editor->insertFiles({file(QStringLiteral("plan.pdf"))}, std::nullopt);
    editor->insertLink(QStringLiteral("example.com/paint"), std::nullopt, std::nullopt);
    // Deleted before the loop has run. The work handed to the model holds copies of the to-do's
    // id, the path or address and the item's id, and nothing of the editor, so it can finish
    // without it.
    delete editor;
    drainEvents();
    ASSERT_EQ(model->store().files(task).size(), 1U);
    EXPECT_EQ(model->store().files(task)[0].name, QStringLiteral("plan.pdf"));
    ASSERT_EQ(model->store().links(task).size(), 1U);
    EXPECT_EQ(model->store().links(task)[0].url, QStringLiteral("https://example.com/paint"));
}

} // namespace
} // namespace tf::testing
