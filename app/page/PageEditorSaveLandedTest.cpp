#include "app/page/PageEditor.h"

#include "app/page/PageTextKeys.h"
#include "testing/app/PageEditorFixture.h"

#include <functional>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Kind = PageBlock::Kind;
namespace keys = app::PageTextKeys;

PageBlock text(const QString& id, const QString& words)
{
    return PageBlock::textBlock(words, std::nullopt, {}, id);
}

class PageSaveLanding : public PageEditorFixture {
protected:
    // The page ends as a new editor draws the stored page.
    void expectAsFresh(app::PageEditor& editor, const char* name)
    {
        app::PageEditor* fresh = open();
        EXPECT_EQ(editor.storage().text(), fresh->storage().text()) << name;
        EXPECT_EQ(app::PageEditorTesting::signature(editor, editor.storage().attributedText()),
            app::PageEditorTesting::signature(*fresh, fresh->storage().attributedText()))
            << name;
        EXPECT_EQ(editor.describeLines(editor.textView()), fresh->describeLines(fresh->textView())) << name;
        EXPECT_EQ(app::PageEditorTesting::trailing(editor), app::PageEditorTesting::trailing(*fresh)) << name;
        delete fresh;
    }
};

// One's own save lands while the text, the stored page or the children may
// have moved on since it read the text: only where none did is the page
// taken as drawn without a render, and either way it ends as a new editor
// draws it, and a later save keeps what the page never drew.
TEST_F(PageSaveLanding, ThePageEndsAsANewEditorDrawsItWhateverHappenedWhileSaving)
{
    struct Case {
        const char* name;
        // Runs before the "!" is typed.
        std::function<void(app::PageEditor&)> before;
        // Runs while the page edit is held; the typed "!" is read already.
        std::function<void(app::PageEditor&, const QString& milk)> meanwhile;
        QString shown;
        // Whether the landing took the page without rendering it.
        bool takenAsDrawn;
    };
    const auto nothing = [](app::PageEditor&) {};
    const Case cases[] = {
        {"nothing typed since", nothing, [](app::PageEditor&, const QString&) {}, "one!\nMilk\ntwo", true},
        {"typed since, saved after", nothing, [](app::PageEditor& editor, const QString&) { type(editor, 4, "?"); },
            "one!?\nMilk\ntwo", true},
        {"a line carrying a key its block does not render",
            [](app::PageEditor& editor) { editor.storage().setAttribute(keys::ref, QStringLiteral("r-1"), {0, 3}); },
            [](app::PageEditor&, const QString&) {}, "one!\nMilk\ntwo", false},
        {"a page key changed since, no character typed", nothing,
            [](app::PageEditor& editor, const QString&) {
                editor.storage().setAttribute(keys::style, QStringLiteral("quote"), {10, 4});
            },
            "one!\nMilk\ntwo", false},
        {"another device's change merged by the save", nothing,
            [this](app::PageEditor&, const QString& milk) {
                setPage({text("b1", "one"), PageBlock::child(Kind::note, "n-1", "n1"),
                    PageBlock::child(Kind::subtask, milk, "s1"), text("b2", "TWO")});
            },
            "one!\nMilk\nTWO", false},
        {"the subtask renamed elsewhere", nothing,
            [this](app::PageEditor&, const QString& milk) { model->engine().subtasks().renameSubtask(milk, "Oat milk"); },
            "one!\nOat milk\ntwo", false},
    };
    for (const Case& c : cases) {
        const QString milk = addSubtask(QStringLiteral("Milk"));
        // The note is never drawn: the save puts it back.
        setPage({text("b1", "one"), PageBlock::child(Kind::note, "n-1", "n1"), PageBlock::child(Kind::subtask, milk, "s1"),
            text("b2", "two")});
        app::PageEditor* editor = open();
        writer->calls.clear();
        c.before(*editor);
        writer->hold = true;
        type(*editor, 3, QStringLiteral("!"));
        passSaveDelay();
        ASSERT_EQ(app::PageEditorTesting::saving(*editor), 1) << c.name;
        c.meanwhile(*editor, milk);
        writer->hold = false;
        ASSERT_TRUE(runUntil([&] { return app::PageEditorTesting::saving(*editor) == 0; })) << c.name;
        passSaveDelay();
        ASSERT_FALSE(editor->hasUnsavedText()) << c.name;
        EXPECT_EQ(editor->storage().text(), c.shown) << c.name;
        EXPECT_EQ(app::PageEditorTesting::knowsShownRows(*editor), !c.takenAsDrawn) << c.name;
        expectAsFresh(*editor, c.name);

        type(*editor, 0, QStringLiteral("1"));
        passSaveDelay();
        const std::vector<PageBlock> stored = storedBlocks();
        EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [](const PageBlock& b) { return b.id == "n1"; }))
            << c.name << ": the note stays through the next save";
        expectAsFresh(*editor, c.name);
        delete editor;
        model->engine().subtasks().deleteSubtask(milk);
    }
}

} // namespace
} // namespace tf::testing
