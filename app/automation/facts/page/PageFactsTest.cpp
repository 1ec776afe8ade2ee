/*
 * Runs the page report against a real main window with a model, a list and one to-do. A typical
 * test writes blocks to the store with setPage(), selects the to-do with showTask() and reads the
 * resulting JSON with facts(). Some then change the editor, the store or a view directly, to show
 * which source a key comes from and when it is empty or null. The ink sampling and the shared
 * preview window are also tested by direct calls. Events are drained after changes, so the views
 * have caught up before they are read.
 */
#include "app/automation/facts/page/PageFacts.h"

#include "app/automation/facts/page/PageInk.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/page/PageEditor.h"
#include "app/page/PageFormatBar.h"
#include "app/preview/PreviewPanel.h"
#include "app/preview/QuickLooker.h"
#include "core/media/FileCache.h"
#include "app/page/PageEditorTesting.h"
#include "app/detail/previews/ItemPreview.h"
#include "app/views/people/ChipButton.h"
#include "app/page/PageTextView.h"
#include "core/model/values/UUIDv7.h"
#include "core/pages/PageText.h"
#include "core/sync/PageEdits.h"
#include "core/sync/PageReads.h"
#include "core/sync/SubtaskEdits.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"
#include "platform/async/Blocking.h"
#include "testing/app/MainWindowFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// The window is built on the model, so the model is declared first and would be destroyed last.
class PageFactsTest : public MainWindowFixture {
protected:
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<app::MainWindowController> window;
    QString list;
    QString task;

    void SetUp() override
    {
        zone = QString();
        automation = true;
        model = primary();
        window = makeWindow(*model);
        list = addList(*model, QStringLiteral("Home"));
        task = putTask(*model, list, QStringLiteral("Paint the fence"));
        window->showWindow();
        // The list is selected but no to-do, so a test starts without an open page until it calls
        // showTask().
        model->setSelection(app::Selection::list(list));
        drainEvents();
    }

    void TearDown() override
    {
        // The window goes first because it refers to the model. Draining then runs what its
        // destruction left in the event queue, before the model is shut down and waited for.
        window.reset();
        drainEvents();
        blockOn(model->shutdown());
    }

    // Does not tell the model of the change. The tests call setPage() afterwards, which does.
    QString addSubtask(const QString& title)
    {
        return model->engine()
            .subtasks()
            .addSubtask(task, title, false, Placement::bottom(), UUIDv7::generate(clock.now()))
            .id;
    }

    void setPage(const std::vector<PageBlock>& blocks)
    {
        const std::vector<PageBlock> now =
            model->store().read([&](sql::Handle& h) { return PageReads::blocks(task, h); });
        // The engine takes edits and not a whole page, so the wanted blocks are turned into the
        // difference from what the store holds now. This works for the first page of a to-do as
        // well as for a later one.
        model->engine().pages().editPage(task, PageText::edits(now, blocks));
        model->noteStoreChange();
        drainEvents();
    }

    // The to-do's detail pane, its page shown.
    app::PageEditor* showTask()
    {
        model->setSelectedTaskIDs({task});
        drainEvents();
        // Null without a detail pane or an editor, so callers assert on the result before they use
        // it.
        return window->detail() ? window->detail()->pageEditor() : nullptr;
    }

    QJsonObject facts() { return app::pageFacts(*window).toObject(); }
};

TEST_F(PageFactsTest, WithoutAShownEditorThePageIsClosed)
{
    const QJsonObject closed{{QStringLiteral("open"), false}};
    EXPECT_EQ(app::pageFacts(*window), QJsonValue(closed)) << "no to-do selected";

    app::PageEditor* editor = showTask();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(facts().value(QStringLiteral("open")).toBool());
    // Hiding the parent leaves the editor's own hidden flag unset, so this passes only if the
    // ancestors are looked at.
    editor->parentWidget()->hide();
    EXPECT_EQ(app::pageFacts(*window), QJsonValue(closed)) << "an ancestor hidden";
}

// Every key, with the type a script reads, on a page of one subtask.
TEST_F(PageFactsTest, AnOpenPageHasEveryKeyWithItsType)
{
    const QString milk = addSubtask(QStringLiteral("Buy milk"));
    // The block has an id of its own, "b-milk", and refers to the subtask by the subtask's id.
    setPage({PageBlock::child(PageBlock::Kind::subtask, milk, QStringLiteral("b-milk"))});
    ASSERT_NE(showTask(), nullptr);
    const QJsonObject page = facts();

    struct Case {
        const char* key;
        QJsonValue::Type type;
    };
    // Three keys are null here because of the state, not the type: no preview window is open, and
    // the page has no focus for the two caret keys.
    const Case cases[] = {
        {"open", QJsonValue::Bool},
        {"blocks", QJsonValue::Array},
        {"leftovers", QJsonValue::Array},
        {"row_ink", QJsonValue::Array},
        {"leftover_row_ink", QJsonValue::Array},
        {"row_tops", QJsonValue::Array},
        {"end", QJsonValue::Bool},
        {"selected", QJsonValue::String},
        {"slash_menu", QJsonValue::Bool},
        {"placeholder", QJsonValue::Bool},
        {"text", QJsonValue::String},
        {"empty_mark", QJsonValue::String},
        {"exists", QJsonValue::Bool},
        {"stored", QJsonValue::String},
        {"links", QJsonValue::Array},
        {"stored_kinds", QJsonValue::Array},
        {"chips", QJsonValue::Array},
        {"quick_look", QJsonValue::Null},
        {"tiles", QJsonValue::Object},
        {"format_bar", QJsonValue::Object},
        {"own_file", QJsonValue::String},
        {"marks", QJsonValue::Array},
        {"hint_caret_dy", QJsonValue::Null},
        {"caret_in_view", QJsonValue::Null},
    };
    for (const Case& c : cases) {
        // A missing key would read as an undefined value, so its presence is asserted first to
        // give a clear failure.
        ASSERT_TRUE(page.contains(QLatin1String(c.key))) << c.key;
        EXPECT_EQ(page.value(QLatin1String(c.key)).type(), c.type) << c.key;
    }
    // A described line names its kind and shows the check box, while "text" has the bare title.
    EXPECT_EQ(page.value(QStringLiteral("blocks")), QJsonValue(QJsonArray{QStringLiteral("subtask:[ ] Buy milk")}));
    EXPECT_EQ(page.value(QStringLiteral("text")).toString(), QStringLiteral("Buy milk"));
    EXPECT_EQ(page.value(QStringLiteral("stored_kinds")), QJsonValue(QJsonArray{QStringLiteral("subtask")}));
    EXPECT_TRUE(page.value(QStringLiteral("exists")).toBool());
    // The table above has 24 rows, so a key added to the report without a row in it fails here.
    EXPECT_EQ(page.size(), 24);
    const QJsonObject bar = page.value(QStringLiteral("format_bar")).toObject();
    EXPECT_EQ(bar.value(QStringLiteral("shown")), QJsonValue(false));
    EXPECT_EQ(bar.value(QStringLiteral("on")), QJsonValue(QJsonArray()));
}

// One subtask line: one pair and one top, its box drawn on the left
// sample; a final line break adds the empty subtask line's pair only.
TEST_F(PageFactsTest, SubtaskRowsGiveInkPairsAndTops)
{
    const QString milk = addSubtask(QStringLiteral("Buy milk"));
    setPage({PageBlock::child(PageBlock::Kind::subtask, milk, QStringLiteral("b-milk"))});
    app::PageEditor* editor = showTask();
    ASSERT_NE(editor, nullptr);

    std::vector<app::InkSample> ink = app::pageRowInk(*editor);
    ASSERT_EQ(ink.size(), 1u);
    EXPECT_TRUE(ink[0].left) << "the box";
    EXPECT_EQ(app::pageRowTops(*editor).size(), 1u);

    editor->textView()->setFocus();
    // The caret has to be at the end of the title, or Return would split it and leave no empty
    // last line.
    editor->placeCaretAtEnd(QStringLiteral("Buy milk"));
    QTest::keyClick(editor->textView(), Qt::Key_Return);
    drainEvents();
    // Confirms the break before the samples are counted, so a key press that went astray is not
    // mistaken for a sampling error.
    ASSERT_EQ(editor->storage().text(), QStringLiteral("Buy milk\n"));
    ink = app::pageRowInk(*editor);
    ASSERT_EQ(ink.size(), 2u) << "the empty subtask line after the break";
    EXPECT_TRUE(ink[1].left);
    EXPECT_EQ(app::pageRowTops(*editor).size(), 1u) << "an empty line has no top";
    EXPECT_EQ(facts().value(QStringLiteral("empty_mark")).toString(), QStringLiteral("box"));
}


// What the store holds, beside what the editor shows: kinds with their
// styles, marks as the text they cover.
TEST_F(PageFactsTest, TheStoredPageGivesKindsAndMarkedText)
{
    const QString milk = addSubtask(QStringLiteral("Buy milk"));
    // Mark ranges leave out their end: in "Paint fence", 0 to 4 covers "Pain" and 6 to 11 covers
    // "fence". Stopping a letter short of the word would expose an end counted as included.
    setPage({PageBlock::textBlock(QStringLiteral("Paint fence"), std::nullopt,
                 {PageMark(PageMark::Name::bold, 0, 4), PageMark(PageMark::Name::italic, 6, 11)},
                 QStringLiteral("b-1")),
        PageBlock::child(PageBlock::Kind::subtask, milk, QStringLiteral("b-2")),
        PageBlock::textBlock(QStringLiteral("Said so"), PageBlock::Style::quote, {}, QStringLiteral("b-3"))});
    ASSERT_NE(showTask(), nullptr);
    const QJsonObject page = facts();
    EXPECT_TRUE(page.value(QStringLiteral("exists")).toBool());
    // Stored kinds join kind and style, as in "text.quote", while the editor's description of the
    // same block below names the style alone.
    EXPECT_EQ(page.value(QStringLiteral("stored_kinds")),
        QJsonValue(QJsonArray{QStringLiteral("text"), QStringLiteral("subtask"), QStringLiteral("text.quote")}));
    EXPECT_EQ(page.value(QStringLiteral("marks")),
        QJsonValue(QJsonArray{QStringLiteral("bold:Pain"), QStringLiteral("italic:fence")}));
    // The stored text covers the whole page, so the first block is looked for within it.
    EXPECT_TRUE(page.value(QStringLiteral("stored")).toString().contains(QStringLiteral("Paint fence")));
    EXPECT_EQ(page.value(QStringLiteral("blocks")),
        QJsonValue(QJsonArray{QStringLiteral("text:Paint fence"), QStringLiteral("subtask:[ ] Buy milk"),
            QStringLiteral("quote:Said so")}));
}

TEST_F(PageFactsTest, WithoutAStoredPageOrWithABodyThatDoesNotOpen)
{
    // The to-do is opened before it has a page, so the editor is shown with nothing in the store
    // behind it.
    ASSERT_NE(showTask(), nullptr);
    QJsonObject page = facts();
    EXPECT_FALSE(page.value(QStringLiteral("exists")).toBool()) << "a new to-do has no page yet";
    EXPECT_EQ(page.value(QStringLiteral("stored")).toString(), QString());
    EXPECT_EQ(page.value(QStringLiteral("stored_kinds")), QJsonValue(QJsonArray()));
    EXPECT_EQ(page.value(QStringLiteral("marks")), QJsonValue(QJsonArray()));
    EXPECT_TRUE(page.value(QStringLiteral("placeholder")).toBool());

    setPage({PageBlock::textBlock(QStringLiteral("Intro"), std::nullopt, {}, QStringLiteral("b-1"))});
    // The page was written just above, so the optional holds a value.
    PageRecord stored = *PageReads::page(model->store(), task);
    stored.body = QByteArrayLiteral("not a page");
    // Written straight to the store, without telling the model. The facts still see the new body,
    // because they read the store afresh on each call.
    model->store().write([&](sql::Handle& h) { RowCoding::update(h, stored); });
    page = facts();
    EXPECT_TRUE(page.value(QStringLiteral("exists")).toBool());
    EXPECT_EQ(page.value(QStringLiteral("stored")).toString(), stored.plainText) << "the plain text still reads";
    EXPECT_EQ(page.value(QStringLiteral("stored_kinds")), QJsonValue(QJsonArray()));
    EXPECT_EQ(page.value(QStringLiteral("marks")), QJsonValue(QJsonArray()));
}

// The mark the page's empty last line draws, from what that line carries.
TEST_F(PageFactsTest, TheEmptyLastLineNamesItsMark)
{
    app::PageEditor* editor = showTask();
    ASSERT_NE(editor, nullptr);
    using Info = app::PageEditor::ParagraphInfo;
    struct Case {
        const char* name;
        std::optional<Info> trailing;
        QString expected;
    };
    const QString id = QStringLiteral("b-empty");
    const Case cases[] = {
        {"nothing carried", std::nullopt, QString()},
        {"a subtask line", Info{id, PageBlock::Kind::subtask, std::nullopt, std::nullopt}, QStringLiteral("box")},
        {"a bullet", Info{id, PageBlock::Kind::text, PageBlock::Style::bullet, std::nullopt}, QStringLiteral("bullet")},
        {"a number", Info{id, PageBlock::Kind::text, PageBlock::Style::number, std::nullopt}, QStringLiteral("number")},
        {"a quote", Info{id, PageBlock::Kind::text, PageBlock::Style::quote, std::nullopt}, QStringLiteral("quoteBar")},
        {"a heading draws none", Info{id, PageBlock::Kind::text, PageBlock::Style::heading, std::nullopt}, QString()},
        {"plain text draws none", Info{id, PageBlock::Kind::text, std::nullopt, std::nullopt}, QString()},
    };
    for (const Case& c : cases) {
        // Puts the line's state into the editor directly, so the marks can be tried without typing
        // each kind of line. The kind decides for a subtask, the style for text.
        app::PageEditorTesting::setTrailing(*editor, c.trailing, std::nullopt);
        EXPECT_EQ(facts().value(QStringLiteral("empty_mark")).toString(), c.expected) << c.name;
    }
}

// Link runs in text order, each once, the address as written.
TEST_F(PageFactsTest, LinksListTheAddressesOfThePagesText)
{
    // The bold range cuts the first address, 4 to 22, into pieces at 8 and 14, yet it must be
    // listed once. The block carries no mark for a link, so the addresses are found in the text
    // itself.
    setPage({PageBlock::textBlock(QStringLiteral("See http://127.0.0.1/a and http://127.0.0.1/b?x=1"), std::nullopt,
                 {PageMark(PageMark::Name::bold, 8, 14)}, QStringLiteral("b-1")),
        PageBlock::textBlock(QStringLiteral("No link here"), std::nullopt, {}, QStringLiteral("b-2"))});
    ASSERT_NE(showTask(), nullptr);
    EXPECT_EQ(facts().value(QStringLiteral("links")),
        QJsonValue(QJsonArray{QStringLiteral("http://127.0.0.1/a"), QStringLiteral("http://127.0.0.1/b?x=1")}));
}

// Children not placed on the page: described, sampled and measured after
// the page's own rows.
TEST_F(PageFactsTest, LeftoversAreDescribedSampledAndMeasuredAfterThePage)
{
    const QString milk = addSubtask(QStringLiteral("Buy milk"));
    // This subtask is left out of the blocks below, which makes it a leftover.
    addSubtask(QStringLiteral("Call Ann"));
    setPage({PageBlock::child(PageBlock::Kind::subtask, milk, QStringLiteral("b-milk"))});
    app::PageEditor* editor = showTask();
    ASSERT_NE(editor, nullptr);
    ASSERT_FALSE(editor->leftoversView()->isHidden());
    const QJsonObject page = facts();
    EXPECT_EQ(page.value(QStringLiteral("leftovers")), QJsonValue(QJsonArray{QStringLiteral("subtask:[ ] Call Ann")}));
    const QJsonArray ink = page.value(QStringLiteral("leftover_row_ink")).toArray();
    ASSERT_EQ(ink.size(), 1);
    EXPECT_TRUE(ink[0].toArray()[0].toBool()) << "the leftover's box";
    const QJsonArray tops = page.value(QStringLiteral("row_tops")).toArray();
    // One top for the page's row and one for the leftover's.
    ASSERT_EQ(tops.size(), 2);
    EXPECT_LT(tops[0].toDouble(), tops[1].toDouble()) << "the page's row, then the leftover's below it";
    // Taking away each view's own y leaves the row's offset inside its view, which is the same for
    // both. With views at 0 and 60 and an offset of 4, the tops would be 4 and 64.
    EXPECT_DOUBLE_EQ(tops[1].toDouble() - editor->leftoversView()->y(), tops[0].toDouble() - editor->textView()->y())
        << "both first rows of their views, in the editor's coordinates";

    // The child is still a leftover in the store; hiding its view alone must empty both keys and
    // drop its top.
    editor->leftoversView()->hide();
    const QJsonObject hidden = facts();
    EXPECT_EQ(hidden.value(QStringLiteral("leftovers")), QJsonValue(QJsonArray()));
    EXPECT_EQ(hidden.value(QStringLiteral("leftover_row_ink")), QJsonValue(QJsonArray()));
    EXPECT_EQ(hidden.value(QStringLiteral("row_tops")).toArray().size(), 1);
}

// Plain text lines draw nothing on the left margin where a box would be.
TEST_F(PageFactsTest, InkAroundSamplesOnlyPixelsInsideTheView)
{
    const QString spaces(20, QLatin1Char(' '));
    // A single letter between wide runs of spaces leaves its stem as the one thing drawn nearby,
    // so a sample that finds ink must have hit it.
    setPage({PageBlock::textBlock(spaces + QStringLiteral("I") + spaces, std::nullopt, {}, QStringLiteral("b-1"))});
    app::PageEditor* editor = showTask();
    ASSERT_NE(editor, nullptr);
    app::PageTextView& view = *editor->textView();
    // The left sample 6 pixels left of the point, on the lone letter's
    // stem; the upper one past the letter.
    QTextCursor first(view.document());
    // The position after the leading spaces is the left edge of the letter.
    first.setPosition(int(spaces.size()));
    const QRect caret = view.cursorRect(first);
    const QPointF origin = view.textContainerOrigin();
    // Works back from the pixel wanted to the point to pass in. The sample is taken 6 to the left,
    // so 6 is added, and 1.5 moves from the caret onto the stem. inkAround() counts from the text
    // container's origin, so that is taken off. With the viewport at 0, the caret at 100 and the
    // origin at 5, the point is 102.5 and the sample lands at 102.5 + 5 - 6 = 101.5.
    const QPointF onStem(view.viewport()->x() + caret.x() + 1.5 + 6 - origin.x(),
        view.viewport()->y() + caret.center().y() - origin.y());
    // Neither value can be turned into a pixel position, so the sampler has to reject them before
    // converting.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        QPointF point;
        app::InkSample expected;
    };
    const Case cases[] = {
        {"left of the text, above it", {-2, 0}, {false, false}},
        {"where a subtask's box would be, beside spaces", {16, 11}, {false, false}},
        {"a glyph on the left, space above", onStem, {true, false}},
        {"far outside", {-500, -500}, {false, false}},
        {"past the bottom right", {double(view.width()) + 10, double(view.height()) + 10}, {false, false}},
        {"infinite", {inf, 10}, {false, false}},
        {"not a number", {10, nan}, {false, false}},
    };
    std::vector<QPointF> points;
    for (const Case& c : cases)
        points.push_back(c.point);
    const std::vector<app::InkSample> samples = app::inkAround(view, points);
    // A point outside the view still gives a sample, with both values false, so results match
    // points by index as the loop below needs.
    ASSERT_EQ(samples.size(), std::size(cases));
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(samples[i], cases[i].expected) << cases[i].name;
    EXPECT_TRUE(app::inkAround(view, {}).empty());
    EXPECT_TRUE(app::pageRowInk(*editor).empty()) << "no subtask rows";

    // The view takes the storage by reference, so the storage is declared first and outlives it.
    kit::TextStorage storage;
    app::PageTextView bare(storage);
    bare.resize(0, 30);
    // A view without width gives an empty list and not a false sample; the same point gives one
    // sample once the view has a width.
    EXPECT_TRUE(app::inkAround(bare, {QPointF(10, 10)}).empty()) << "no width";
    bare.resize(200, 30);
    EXPECT_EQ(app::inkAround(bare, {QPointF(10, 10)}).size(), 1u);
}

// The caret against the placeholder only while the placeholder shows and
// the page has its window's focus; in the pane's scroll area only with
// that focus.
TEST_F(PageFactsTest, CaretFactsNeedThePagesFocus)
{
    app::PageEditor* editor = showTask();
    ASSERT_NE(editor, nullptr);
    QJsonObject page = facts();
    EXPECT_TRUE(page.value(QStringLiteral("hint_caret_dy")).isNull()) << "no focus";
    EXPECT_TRUE(page.value(QStringLiteral("caret_in_view")).isNull());

    // A second window with a focused field: the application has a focus, but it is not the page's.
    QWidget other;
    QLineEdit field(&other);
    other.show();
    field.setFocus();
    drainEvents();
    page = facts();
    EXPECT_TRUE(page.value(QStringLiteral("caret_in_view")).isNull()) << "the focus in another window's field";

    editor->focusAtEnd();
    drainEvents();
    page = facts();
    // The offset is null without a visible placeholder, so that condition is confirmed before the
    // number is checked.
    ASSERT_TRUE(page.value(QStringLiteral("placeholder")).toBool());
    EXPECT_TRUE(page.value(QStringLiteral("hint_caret_dy")).isDouble());
    // The exact offset depends on the font, so the bound only asks that the two are near each
    // other.
    EXPECT_LT(std::abs(page.value(QStringLiteral("hint_caret_dy")).toDouble()), 12) << "the hint beside the caret";
    EXPECT_EQ(page.value(QStringLiteral("caret_in_view")), QJsonValue(true));

    // Typing hides the placeholder while the focus stays, which separates the two conditions for
    // the offset.
    QTest::keyClicks(editor->textView(), QStringLiteral("Hi"));
    drainEvents();
    page = facts();
    ASSERT_FALSE(page.value(QStringLiteral("placeholder")).toBool());
    EXPECT_TRUE(page.value(QStringLiteral("hint_caret_dy")).isNull()) << "the placeholder hidden, the focus kept";
    EXPECT_EQ(page.value(QStringLiteral("text")).toString(), QStringLiteral("Hi"));
}

TEST_F(PageFactsTest, TheOwnFileIsThePreviewsTipExceptForALink)
{
    struct Case {
        const char* name;
        std::function<void(TaskRecord&)> change;
        QString expected;
    };
    // The cases build on one another: each starts from the to-do as the last one stored it, so the
    // file case still has the link's address and differs by its kind.
    const Case cases[] = {
        {"a plain to-do shows no preview", [](TaskRecord&) {}, QString()},
        {"a link's preview shows its address, not a file",
            [](TaskRecord& t) {
                t.setKind(TaskRecord::Kind::link);
                t.url = QStringLiteral("http://127.0.0.1:9/page");
            },
            QString()},
        {"a file's preview names the file", [](TaskRecord& t) { t.setKind(TaskRecord::Kind::file); },
            QStringLiteral("plan.pdf")},
    };
    FileRecord file;
    file.id = QStringLiteral("f-1");
    file.taskID = task;
    file.listID = list;
    file.name = QStringLiteral("plan.pdf");
    file.contentType = QStringLiteral("application/pdf");
    file.byteSize = 2000;
    file.state = FileRecord::pending;
    // The file is stored before the first case, so the plain to-do has one too and still reports
    // no name.
    model->store().write([&](sql::Handle& h) { RowCoding::insert(h, file); });
    for (const Case& c : cases) {
        TaskRecord changed = *model->task(task);
        c.change(changed);
        model->store().write([&](sql::Handle& h) { RowCoding::update(h, changed); });
        model->noteStoreChange();
        // The to-do is already selected from the case before. Clearing the selection makes
        // showTask() a real change, so the pane is filled from the updated record.
        model->setSelectedTaskIDs({});
        drainEvents();
        ASSERT_NE(showTask(), nullptr) << c.name;
        EXPECT_EQ(facts().value(QStringLiteral("own_file")).toString(), c.expected) << c.name;
        // With a tip present, the empty "own_file" must come from the test for a link and not from
        // a preview that had nothing to say.
        if (changed.kind() == TaskRecord::Kind::link) {
            EXPECT_FALSE(window->detail()->itemPreview()->toolTip().isEmpty()) << "the preview has a tip";
        }
    }
}

TEST_F(PageFactsTest, ChipsReadTheWhenAndWhoLabelsWhileTheirRowShows)
{
    ASSERT_NE(showTask(), nullptr);
    app::TaskDetailViewController& detail = *window->detail();
    ASSERT_FALSE(detail.chipsRow()->isHidden());
    // Compared with the labels themselves, so the test does not depend on their wording.
    EXPECT_EQ(facts().value(QStringLiteral("chips")),
        QJsonValue(QJsonArray{detail.whenChip()->label()->text(), detail.whoChip()->label()->text()}));
    detail.chipsRow()->hide();
    EXPECT_EQ(facts().value(QStringLiteral("chips")), QJsonValue(QJsonArray()));
}


// The preview window, one per process: its files, the one it shows and
// what feeds it; null while it is not on screen.
TEST_F(PageFactsTest, QuickLookNamesTheFilesAndTheOneShown)
{
    // The looker is shared by the whole process, so this holds as long as nothing earlier left its
    // window open. The test closes the window at its end for the same reason.
    EXPECT_TRUE(app::quickLookFacts(*window).isNull()) << "never opened";
    QTemporaryDir folder;
    const std::shared_ptr<FileCache> cache = FileCache::create(folder.path());
    // Makes the temporary folder the cache that the process shares. It is taken back at the end,
    // since the folder goes away with this test.
    FileCache::setShared(cache);
    // Writes a file where the cache would keep it and returns its record. The size of 5 matches
    // the five bytes of "notes".
    const auto cached = [&](const QString& id, const QString& name, const QString& state) {
        FileRecord file;
        file.id = id;
        file.taskID = task;
        file.listID = list;
        file.name = name;
        file.state = state;
        file.byteSize = 5;
        const QString path = cache->directory() + QLatin1Char('/') + *FileCache::fileKey(file);
        // The key may contain folders, so they are made before the file is opened.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("notes");
        return file;
    };
    // The second file has its bytes on disk like the others but is still pending, so the expected
    // list leaves it out.
    blockOn(app::detail::QuickLooker::shared().preview(
        {cached(QStringLiteral("f-1"), QStringLiteral("notes.txt"), FileRecord::ready),
            cached(QStringLiteral("f-2"), QStringLiteral("later.txt"), FileRecord::pending),
            cached(QStringLiteral("f-3"), QStringLiteral("list.txt"), FileRecord::ready)},
        model->engine().weak_from_this()));
    drainEvents();
    app::PreviewPanel* panel = app::detail::QuickLooker::shared().panel();
    ASSERT_NE(panel, nullptr);
    const QJsonObject first{
        {QStringLiteral("items"), QJsonArray{QStringLiteral("notes.txt"), QStringLiteral("list.txt")}},
        {QStringLiteral("showing"), QStringLiteral("notes.txt")},
        {QStringLiteral("controller"), QStringLiteral("QuickLooker")},
    };
    EXPECT_EQ(app::quickLookFacts(*window), QJsonValue(first));
    // Moves the panel to its next file, so "showing" has to follow the panel while the list stays
    // the same.
    QTest::keyClick(panel, Qt::Key_Right);
    EXPECT_EQ(app::quickLookFacts(*window).toObject().value(QStringLiteral("showing")).toString(),
        QStringLiteral("list.txt"));
    ASSERT_NE(showTask(), nullptr);
    EXPECT_EQ(facts().value(QStringLiteral("quick_look")), app::quickLookFacts(*window)) << "inside the page's facts";

    panel->close();
    drainEvents();
    EXPECT_TRUE(app::quickLookFacts(*window).isNull()) << "closed";
    FileCache::setShared(nullptr);
}

// What the editor keeps of the person's work: the selected block, the
// slash menu, the format bar's marks.
TEST_F(PageFactsTest, SelectionSlashMenuAndFormatBarAsTheEditorHasThem)
{
    const QString milk = addSubtask(QStringLiteral("Buy milk"));
    setPage({PageBlock::textBlock(QStringLiteral("Paint fence"), std::nullopt, {PageMark(PageMark::Name::bold, 0, 11)},
                 QStringLiteral("b-1")),
        PageBlock::child(PageBlock::Kind::subtask, milk, QStringLiteral("b-milk")),
        PageBlock::textBlock(QString(), std::nullopt, {}, QStringLiteral("b-3"))});
    app::PageEditor* editor = showTask();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(facts().value(QStringLiteral("selected")).toString(), QString()) << "nothing selected";

    // Takes the block's id, not the subtask's, while the report gives the title of the block.
    editor->selectBlock(QStringLiteral("b-milk"));
    drainEvents();
    EXPECT_EQ(facts().value(QStringLiteral("selected")).toString(), QStringLiteral("Buy milk"));

    // A widget gets the keyboard focus only in an active window, so the window is activated first.
    window->window()->activateWindow();
    editor->textView()->setFocus();
    // The range is a start and a length: this selects "Paint", which lies inside the bold run, and
    // the later {emptyLine, 0} is a bare caret.
    editor->textView()->setSelectedRange({0, 5});
    drainEvents();
    QJsonObject bar = facts().value(QStringLiteral("format_bar")).toObject();
    EXPECT_EQ(bar.value(QStringLiteral("shown")), QJsonValue(true)) << "over the selection";
    EXPECT_EQ(bar.value(QStringLiteral("on")), QJsonValue(QJsonArray{QStringLiteral("bold")}))
        << "the bold word selected";

    // The end of the text is the empty last block, so the slash stands alone on its line.
    const int emptyLine = int(editor->storage().text().size());
    editor->textView()->setSelectedRange({emptyLine, 0});
    QKeyEvent slash(QEvent::KeyPress, Qt::Key_Slash, Qt::NoModifier, QStringLiteral("/"));
    QCoreApplication::sendEvent(editor->textView(), &slash);
    drainEvents();
    EXPECT_EQ(facts().value(QStringLiteral("slash_menu")), QJsonValue(true)) << "a lone slash on an empty text line";
}

// Children drawn as tiles, each with whether its picture is loaded.
TEST_F(PageFactsTest, TilesTellWhichChildrenHaveTheirPicture)
{
    FileRecord file;
    // The capital letter matters: the picture is set below under "file:f-1", so the editor's key
    // has the id in lower case.
    file.id = QStringLiteral("F-1");
    file.taskID = task;
    file.listID = list;
    file.name = QStringLiteral("plan.pdf");
    // A pending file has no picture yet, which gives the false value in the first check.
    file.state = FileRecord::pending;
    model->store().write([&](sql::Handle& h) { RowCoding::insert(h, file); });
    setPage({PageBlock::textBlock(QStringLiteral("Intro"), std::nullopt, {}, QStringLiteral("b-1")),
        PageBlock::child(PageBlock::Kind::file, file.id, QStringLiteral("b-2"))});
    app::PageEditor* editor = showTask();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(facts().value(QStringLiteral("tiles")),
        QJsonValue(QJsonObject{{QStringLiteral("file:plan.pdf"), false}}));

    QImage picture(8, 8, QImage::Format_ARGB32);
    // A new QImage has undefined pixels until it is filled. The colour plays no part in the
    // result, which tells only whether a picture is there.
    picture.fill(Qt::red);
    app::PageEditorTesting::setPicture(*editor, QStringLiteral("file:f-1"), picture);
    EXPECT_EQ(facts().value(QStringLiteral("tiles")), QJsonValue(QJsonObject{{QStringLiteral("file:plan.pdf"), true}}));
}
} // namespace
} // namespace tf::testing
