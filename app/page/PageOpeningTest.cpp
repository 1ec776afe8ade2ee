#include "app/page/PageEditor.h"

#include "app/page/PageEditorTesting.h"
#include "app/page/PageTextView.h"
#include "app/shell/DeferredWork.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/DeferredLayout.h"
#include "kit/text/TextStorage.h"
#include "testing/app/PageEditorFixture.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Style = PageBlock::Style;

// What a person and a script meet on a page: its lines with their keys,
// how every run looks, where every line lies and how high the page is.
struct Seen {
    QString signature;
    std::vector<QString> lines;
    std::vector<std::pair<int, kit::TextDisplay>> looks;
    std::vector<QRectF> places;
    int height = 0;
    bool operator==(const Seen&) const = default;
};

Seen seen(app::PageEditor& editor)
{
    Seen out;
    out.signature = app::PageEditorTesting::signature(editor, editor.storage().attributedText());
    out.lines = editor.describeLines(editor.textView());
    const QTextDocument& document = *editor.textView()->document();
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            out.looks.emplace_back(it.fragment().position(), editor.storage().display(it.fragment().position()));
        out.places.push_back(document.documentLayout()->blockBoundingRect(block));
    }
    out.height = editor.heightForWidth(400);
    return out;
}

class PageOpening : public PageEditorFixture {
protected:
    // Every kind of line, `count` of them: plain, styled and marked text,
    // links, subtasks open and done, dividers and files.
    std::vector<PageBlock> mixedPage(int count)
    {
        std::vector<PageBlock> blocks;
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("b%1").arg(i);
            const QString words = QStringLiteral("Line %1 of the page, see https://example.com/%1 for more").arg(i);
            switch (i % 9) {
            case 0:
                blocks.push_back(blockOf(id, words, Style::heading));
                break;
            case 1:
                blocks.push_back(blockOf(id, words, std::nullopt, {PageMark(PageMark::Name::bold, 0, 4)}));
                break;
            case 2:
                blocks.push_back(blockOf(id, words, Style::bullet));
                break;
            case 3:
                blocks.push_back(PageBlock::child(PageBlock::Kind::subtask,
                    addSubtask(QStringLiteral("Step %1").arg(i), i % 2 == 0), id));
                break;
            case 4:
                blocks.push_back(PageBlock::divider(id));
                break;
            case 5:
                blocks.push_back(PageBlock::child(PageBlock::Kind::file, addUploadingFile(i), id));
                break;
            case 6:
                blocks.push_back(blockOf(id, words, Style::quote, {PageMark(PageMark::Name::code, 5, 8)}));
                break;
            default:
                blocks.push_back(blockOf(id, words, i % 2 == 0 ? std::optional(Style::number) : std::nullopt));
            }
        }
        return blocks;
    }

    static std::vector<PageBlock> plainPage(int count)
    {
        std::vector<PageBlock> blocks;
        for (int i = 0; i < count; ++i)
            blocks.push_back(blockOf(QStringLiteral("b%1").arg(i), QStringLiteral("Line %1 of the page.").arg(i)));
        return blocks;
    }


    // Opened as the detail pane opens it: nothing run after the click.
    app::PageEditor* openNow()
    {
        auto* editor = new app::PageEditor(*model, task, &host);
        editor->resize(400, editor->heightForWidth(400));
        editor->show();
        return editor;
    }

    // The same page put into an editor all at once: opened on its first
    // line alone, then shown whole by the refresh after a change elsewhere.
    app::PageEditor* openAllAtOnce(const std::vector<PageBlock>& blocks)
    {
        setPage({blocks.front()});
        app::PageEditor* editor = openNow();
        drainEvents();
        setPage(blocks);
        editor->refresh();
        EXPECT_FALSE(editor->storage().deferredLayout().isPending());
        drainEvents();
        editor->resize(400, editor->heightForWidth(400));
        return editor;
    }

    static bool laidOut(app::PageEditor& editor)
    {
        const bool done = runUntil([&] { return !editor.storage().deferredLayout().isPending(); });
        editor.resize(400, editor.heightForWidth(400));
        drainEvents();
        return done;
    }
};

// A long page opens with its first screenful laid out and the rest on
// later turns. Whatever is done right after the click, at a line shown or
// at one still waiting, the page then reads, lies, is found and edits as
// the same page put in all at once, and its undo gives back the page.
TEST_F(PageOpening, ALongPageOpenedInSlicesEndsAsThePagePutInAllAtOnce)
{
    using Act = std::function<void(app::PageEditor&)>;
    const auto typeAtEnd = [](const QString& line, const QString& typed) -> Act {
        return [line, typed](app::PageEditor& editor) {
            editor.textView()->setFocus(Qt::OtherFocusReason);
            editor.placeCaretAtEnd(line);
            QTest::keyClicks(editor.textView(), typed);
        };
    };
    const auto returnAtEnd = [](const QString& line) -> Act {
        return [line](app::PageEditor& editor) {
            editor.textView()->setFocus(Qt::OtherFocusReason);
            editor.placeCaretAtEnd(line);
            QTest::keyClick(editor.textView(), Qt::Key_Return);
            QTest::keyClicks(editor.textView(), QStringLiteral("new"));
        };
    };
    host.show();
    const std::vector<PageBlock> plain = plainPage(340);
    const std::vector<PageBlock> mixed = mixedPage(340);
    struct Case {
        const char* name;
        const std::vector<PageBlock>* page;
        // None for nothing. Typing arms a save, which counts as deferred work too.
        Act act;
        // Items a script finds by their titles.
        std::vector<QString> items;
    };
    const Case cases[] = {
        {"plain, nothing done", &plain, nullptr, {}},
        {"plain, typed on the first line", &plain,
            typeAtEnd(QStringLiteral("Line 0 of the page."), QStringLiteral(" more")), {}},
        {"plain, typed below the screen", &plain,
            typeAtEnd(QStringLiteral("Line 120 of the page."), QStringLiteral(" more")), {}},
        {"plain, typed past the first screenful", &plain,
            typeAtEnd(QStringLiteral("Line 300 of the page."), QStringLiteral(" more")), {}},
        {"plain, a return on the last line", &plain,
            returnAtEnd(QStringLiteral("Line 339 of the page.")), {}},
        {"mixed, nothing done", &mixed, nullptr,
            {QStringLiteral("Step 3"), QStringLiteral("Step 336"), QStringLiteral("plan-329.pdf")}},
        {"mixed, a return on a line shown", &mixed,
            returnAtEnd(QStringLiteral("Line 10 of the page, see https://example.com/10 for more")),
            {QStringLiteral("Step 327")}},
        {"mixed, typed on a line waiting", &mixed,
            typeAtEnd(QStringLiteral("Line 331 of the page, see https://example.com/331 for more"), QStringLiteral(" x.org")),
            {QStringLiteral("plan-338.pdf")}},
    };
    const int idle = app::DeferredWork::shared().pending();
    for (const Case& c : cases) {
        // The save a case's typing armed ends first: the count below is of
        // this case's own work.
        ASSERT_TRUE(runUntil([&] { return app::DeferredWork::shared().pending() == idle; })) << c.name;
        const std::vector<PageBlock>& blocks = *c.page;
        app::PageEditor* whole = openAllAtOnce(blocks);
        const int counted = app::DeferredWork::shared().pending();
        app::PageEditor* opened = openNow();
        ASSERT_TRUE(opened->storage().deferredLayout().isPending()) << c.name;
        EXPECT_EQ(app::DeferredWork::shared().pending(), counted + 1) << c.name << ": a script waits for the page";
        if (c.act) {
            c.act(*opened);
            c.act(*whole);
        }
        ASSERT_TRUE(laidOut(*opened)) << c.name;
        ASSERT_TRUE(laidOut(*whole)) << c.name;
        if (!c.act) {
            EXPECT_EQ(app::DeferredWork::shared().pending(), counted) << c.name;
        }

        const Seen wholeSeen = seen(*whole);
        const Seen openedSeen = seen(*opened);
        EXPECT_EQ(openedSeen.signature, wholeSeen.signature) << c.name;
        EXPECT_EQ(openedSeen.lines, wholeSeen.lines) << c.name;
        EXPECT_TRUE(openedSeen.looks == wholeSeen.looks) << c.name << ": every run looks the same";
        EXPECT_TRUE(openedSeen.places == wholeSeen.places) << c.name << ": every line lies in the same place";
        EXPECT_EQ(openedSeen.height, wholeSeen.height) << c.name;
        const auto lastLine = opened->paragraphs().back();
        EXPECT_EQ(opened->textRect(lastLine), whole->textRect(whole->paragraphs().back())) << c.name;
        for (const QString& item : c.items) {
            EXPECT_TRUE(opened->titlePoint(item).has_value()) << c.name << ": " << item.toStdString();
            EXPECT_EQ(opened->titlePoint(item), whole->titlePoint(item)) << c.name << ": " << item.toStdString();
        }
        EXPECT_EQ(opened->undoManager().canUndo(), whole->undoManager().canUndo()) << c.name;
        while (opened->undoManager().canUndo())
            opened->undoManager().undo();
        while (whole->undoManager().canUndo())
            whole->undoManager().undo();
        drainEvents();
        EXPECT_EQ(seen(*opened).signature, seen(*whole).signature) << c.name << ": undone";
        delete opened;
        delete whole;
    }
}

// What the screen can show is laid out before the first frame, whatever
// the kinds of its lines; the rest waits.
TEST_F(PageOpening, ALongPageOpensWithAScreenfulLaidOut)
{
    host.show();
    struct Case {
        const char* name;
        std::vector<PageBlock> page;
    };
    const Case cases[] = {{"plain", plainPage(1000)}, {"mixed", mixedPage(1000)}};
    for (const Case& c : cases) {
        setPage(c.page);
        app::PageEditor* editor = openNow();
        EXPECT_TRUE(editor->storage().deferredLayout().isPending()) << c.name;
        EXPECT_GE(editor->textView()->document()->size().height(), editor->screen()->geometry().height()) << c.name;
        delete editor;
    }
}

} // namespace
} // namespace tf::testing
