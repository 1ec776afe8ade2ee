/*
 * Checks the measurements that the detail pane reports about itself: short lists of widths, axes
 * and writing edges, and one long list of layout facts. Two tables hold the expected layout keys
 * in order with the kind of value under each, and expectKeysAndKinds holds a report against them.
 * The tests put records in the store, select one or none, open the pane, and then compare single
 * facts with the live widgets they describe. A report is a snapshot, so a test that changes the
 * pane asks for a new one.
 */
#include "app/detail/card/TaskDetailViewController.h"

#include "app/detail/card/DetailHeaderView.h"
#include "app/detail/card/DetailTitleField.h"
#include "app/views/controls/CardView.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "app/page/PageEditor.h"
#include "core/sync/PageEdits.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"
#include "testing/app/DetailPaneFixture.h"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Keeps the order and any repeats of the list, so comparing the result checks the order of the
// keys as well as their presence.
QStringList keys(const app::TaskDetailViewController::Facts& facts)
{
    QStringList out;
    for (const auto& [key, value] : facts) {
        out << key;
    }
    return out;
}

QStringList keys(const app::TaskDetailViewController::LayoutFacts& facts)
{
    QStringList out;
    for (const auto& [key, value] : facts) {
        out << key;
    }
    return out;
}

// The first entry of that name wins. A key that is not there gives an invalid QVariant, which
// reads as an empty list, 0 or false, so an emptiness check passes for a missing key too. Use
// expectKeysAndKinds where presence matters.
QVariant fact(const app::TaskDetailViewController::LayoutFacts& facts, const QString& key)
{
    for (const auto& [name, value] : facts) {
        if (name == key) {
            return value;
        }
    }
    return {};
}

// What a fact's value is made of.
enum class Kind { number, count, flag, text, numbers, rects, texts, maps };

// The element type is exact: a list holding an int fails, although the int would convert. An empty
// list passes, because all_of is true for no elements, and that is how a part that is not shown
// can keep its key.
bool isNumbers(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantList) {
        return false;
    }
    const QVariantList list = value.toList();
    return std::all_of(list.begin(), list.end(), [](const QVariant& v) { return v.typeId() == QMetaType::Double; });
}

// Goes by the type stored in the variant, not by what it could convert to, so a double is a number
// and an int is a count. Numbers, rects and maps also accept an empty list.
bool isKind(const QVariant& value, Kind kind)
{
    const QVariantList list = value.toList();
    switch (kind) {
    case Kind::number: return value.typeId() == QMetaType::Double;
    case Kind::count: return value.typeId() == QMetaType::Int;
    case Kind::flag: return value.typeId() == QMetaType::Bool;
    case Kind::text: return value.typeId() == QMetaType::QString;
    case Kind::numbers: return isNumbers(value);
    case Kind::texts: return value.typeId() == QMetaType::QStringList;
    case Kind::rects:
        // The type test has to come first. For a value that is no list, toList gives an empty one,
        // and all_of would then call a plain number a list of rectangles.
        return value.typeId() == QMetaType::QVariantList &&
               std::all_of(list.begin(), list.end(),
                           [](const QVariant& v) { return isNumbers(v) && v.toList().size() == 4; });
    case Kind::maps:
        return value.typeId() == QMetaType::QVariantList &&
               std::all_of(list.begin(), list.end(), [](const QVariant& v) { return v.typeId() == QMetaType::QVariantMap; });
    }
    return false;
}

struct Expected {
    const char* key;
    Kind kind;
};

// The order is part of what is checked, so a new fact needs its entry at the same place here, and
// the size of 49 checked below changes with it. "scroller_top" is a count because it is the int -1
// when there is no scroll bar. With a bar it is a double, so this table fits a pane that does not
// scroll.
const std::vector<Expected>& layoutKeys()
{
    static const std::vector<Expected> expected{
        {"card", Kind::numbers},           {"card_radius", Kind::number},
        {"card_shadow", Kind::flag},       {"card_border", Kind::flag},
        {"pane_inset", Kind::numbers},     {"title", Kind::numbers},
        {"title_font", Kind::numbers},     {"title_bold", Kind::flag},
        {"checkbox", Kind::numbers},       {"checkbox_radius", Kind::number},
        {"star", Kind::numbers},           {"star_starred", Kind::flag},
        {"pills", Kind::numbers},          {"pills_gap", Kind::number},
        {"pill_count", Kind::count},       {"title_tag_targets", Kind::count},
        {"title_tags_in_theme", Kind::flag}, {"pill_when", Kind::numbers},
        {"pill_who", Kind::numbers},       {"header", Kind::numbers},
        {"scroll", Kind::numbers},         {"controls", Kind::numbers},
        {"plus", Kind::numbers},           {"field", Kind::numbers},
        {"options", Kind::numbers},        {"mentions", Kind::texts},
        {"comment_text", Kind::text},      {"controls_radius", Kind::numbers},
        {"placeholder_is_action", Kind::flag}, {"preview", Kind::numbers},
        {"preview_meta", Kind::text},      {"related", Kind::rects},
        {"page", Kind::numbers},           {"comments", Kind::rects},
        {"comment_meta", Kind::texts},     {"comment_texts", Kind::texts},
        {"comment_links", Kind::maps},     {"comments_rule", Kind::numbers},
        {"comments_out_of_view", Kind::flag}, {"newest_comment_in_view", Kind::numbers},
        {"bubble", Kind::numbers},         {"bubble_text", Kind::text},
        {"bubble_fade", Kind::numbers},    {"bubble_count", Kind::numbers},
        {"scroller_top", Kind::count},     {"header_bottom", Kind::number},
        {"related_marks", Kind::rects},    {"related_titles", Kind::rects},
        {"related_title_size", Kind::numbers},
    };
    return expected;
}

// These follow the layout keys, and are expected when the pane hosts a page editor.
const std::vector<Expected>& pageKeys()
{
    static const std::vector<Expected> expected{
        {"page_subtasks", Kind::rects},  {"page_blocks", Kind::rects}, {"page_mark_centre", Kind::number},
        {"page_row_text", Kind::number}, {"page_writing", Kind::number}, {"page_view", Kind::numbers},
    };
    return expected;
}

// Every key in order, each of its kind.
void expectKeysAndKinds(const app::TaskDetailViewController::LayoutFacts& facts, bool withPage)
{
    // A copy, since the table is one shared static and the page keys are appended to it here.
    std::vector<Expected> expected = layoutKeys();
    if (withPage) {
        expected.insert(expected.end(), pageKeys().begin(), pageKeys().end());
    }
    QStringList names;
    for (const Expected& e : expected) {
        names << QString::fromLatin1(e.key);
    }
    // Equal key lists also mean equal lengths, which the loop needs before it indexes facts by the
    // table's positions. A failure leaves this helper but not the test that called it.
    ASSERT_EQ(keys(facts), names);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(isKind(facts[i].second, expected[i].kind)) << expected[i].key << " " << facts[i].second.typeName();
    }
}

// A value that is no list gives an empty vector, so check the size before indexing where the fact
// may be empty.
std::vector<double> doubles(const QVariant& value)
{
    std::vector<double> out;
    for (const QVariant& v : value.toList()) {
        out.push_back(v.toDouble());
    }
    return out;
}

class DetailFacts : public DetailPaneFixture {};

TEST_F(DetailFacts, WidthsAndTheCheckboxAxisOfAShownToDo)
{
    const QString id = addTask(QStringLiteral("Measure me"));
    select({id});
    app::TaskDetailViewController& p = open();
    const app::TaskDetailViewController::Facts widths = p.widthFacts();
    EXPECT_EQ(keys(widths), QStringList({"card", "visible", "document", "right"}));
    EXPECT_EQ(widths[0].second, p.card()->width());
    EXPECT_EQ(widths[1].second, p.scroll()->viewport()->width());
    EXPECT_GT(widths[3].second, 0);
    EXPECT_LE(widths[3].second, widths[0].second);

    const app::TaskDetailViewController::Facts axis = p.axisFacts();
    ASSERT_EQ(keys(axis), QStringList({"checkbox"}));
    // Maps the box's middle into the card's coordinates, which the facts use. Integer division
    // turns an odd width such as 23 into 11 instead of 11.5, hence the tolerance of 1.
    const QPoint centre = p.check()->mapTo(p.card(), QPoint(p.check()->width() / 2, 0));
    EXPECT_NEAR(axis[0].second, centre.x(), 1);
    const app::TaskDetailViewController::Facts writing = p.writingFacts();
    ASSERT_EQ(keys(writing), QStringList({"checkbox left", "page writing"})) << "the empty page is hosted";
    // The left edge is the axis less half the box: an axis at 40 and a side of 24 put it at 28.
    EXPECT_NEAR(writing[0].second, axis[0].second - p.check()->side() / 2, 1);
}

// The short lists and the layout list treat a hidden part differently. Axis and writing facts drop
// the key, while the layout facts keep it with an empty list, so their key order holds for a page
// as well.
TEST_F(DetailFacts, AHiddenCheckboxLeavesItsKeysOut)
{
    const QString id = addTask(QStringLiteral("A page"));
    changeTask(id, [](TaskRecord& t) { t.setKind(TaskRecord::Kind::page); });
    select({id});
    app::TaskDetailViewController& p = open();
    ASSERT_TRUE(p.check()->isHidden());
    EXPECT_EQ(keys(p.axisFacts()), QStringList());
    EXPECT_EQ(keys(p.writingFacts()), QStringList({"page writing"}));
    EXPECT_TRUE(fact(p.layoutFacts(), "checkbox").toList().isEmpty());
}

TEST_F(DetailFacts, LayoutFactsOfAShownToDoHaveEveryKeyInOrderWithItsKind)
{
    // The two tags in the title are the two click targets expected below.
    const QString id = addTask(QStringLiteral("Buy #milk and #eggs"));
    changeTask(id, [](TaskRecord& t) { t.starred = true; });
    select({id});
    app::TaskDetailViewController& p = open();
    const app::TaskDetailViewController::LayoutFacts facts = p.layoutFacts();
    EXPECT_EQ(layoutKeys().size(), 49u) << "46 entries and the three related ones";
    expectKeysAndKinds(facts, true);

    const QSize card = p.card()->size();
    EXPECT_EQ(doubles(fact(facts, "card")), (std::vector<double>{0, 0, double(card.width()), double(card.height())}));
    const std::vector<double> checkbox = doubles(fact(facts, "checkbox"));
    ASSERT_EQ(checkbox.size(), 5u) << "the side, then the rectangle";
    EXPECT_EQ(checkbox[0], p.check()->side());
    // The corner scales with the box: a side of 24 gives a radius of 7.
    EXPECT_EQ(fact(facts, "checkbox_radius").toDouble(), p.check()->side() * 7 / 24);
    EXPECT_TRUE(fact(facts, "star_starred").toBool());
    EXPECT_EQ(fact(facts, "title_tag_targets").toInt(), 2);
    EXPECT_TRUE(fact(facts, "title_tags_in_theme").toBool());
    EXPECT_TRUE(fact(facts, "title_bold").toBool());
    EXPECT_TRUE(fact(facts, "placeholder_is_action").toBool());
    EXPECT_EQ(fact(facts, "pill_count").toInt(), 2);
    const std::vector<double> header = doubles(fact(facts, "header"));
    // Rectangles are stored as x, y, width and height, so the bottom is the second number plus the
    // fourth. A header of 0, 0, 400, 60 ends at 60.
    EXPECT_EQ(fact(facts, "header_bottom").toDouble(), header[1] + header[3]);
    EXPECT_EQ(fact(facts, "scroller_top").toInt(), -1) << "a short to-do needs no scroller";
    EXPECT_TRUE(fact(facts, "comments").toList().isEmpty());
    EXPECT_TRUE(fact(facts, "comment_links").toList().isEmpty());
    EXPECT_TRUE(fact(facts, "newest_comment_in_view").toList().isEmpty());
    EXPECT_FALSE(fact(facts, "comments_out_of_view").toBool());
    EXPECT_TRUE(fact(facts, "bubble").toList().isEmpty());

    p.activateWindow();
    // Activation arrives through the event loop, so the test waits for it before it starts editing
    // the title.
    ASSERT_TRUE(runUntil([&] { return p.isActiveWindow(); }));
    p.editTitle();
    ASSERT_TRUE(runUntil([&] { return p.titleField()->isEditing(); }));
    EXPECT_EQ(fact(p.layoutFacts(), "title_tag_targets").toInt(), 0) << "no tag takes clicks while it is typed";
}

TEST_F(DetailFacts, WithNoToDoShownThereAreNoPageKeys)
{
    // An empty selection leaves the pane without a page editor. The page keys then go, but the
    // layout keys stay, with empty or false values for what is not shown.
    select({});
    app::TaskDetailViewController& p = open();
    ASSERT_EQ(p.pageEditor(), nullptr);
    const app::TaskDetailViewController::LayoutFacts facts = p.layoutFacts();
    expectKeysAndKinds(facts, false);
    EXPECT_FALSE(fact(facts, "star_starred").toBool());
    EXPECT_TRUE(fact(facts, "page").toList().isEmpty());
    const QStringList axis = keys(p.axisFacts());
    // Both outcomes pass: the test does not settle whether the checkbox stays visible with no
    // to-do, just that no other key turns up.
    EXPECT_TRUE(axis.isEmpty() || axis == QStringList({"checkbox"}));
    const QStringList writing = keys(p.writingFacts());
    EXPECT_TRUE(writing.isEmpty() || writing == QStringList({"checkbox left"}));
}

// "Milk" is added twice on purpose. Axis facts are keyed by label, so three subtasks give two
// subtask keys, while "page_subtasks" still measures three rows.
TEST_F(DetailFacts, SubtasksOfThePageShareAxisKeysByLabelAndMeasureTheirRows)
{
    const QString id = addTask(QStringLiteral("Shopping"));
    for (const char* title : {"Milk", "Eggs", "Milk"}) {
        model->engine().pages().addSubtaskOnPage(id, QString::fromLatin1(title), false);
    }
    select({id});
    app::TaskDetailViewController& p = open();
    // Three subtasks stand on three lines, so two line breaks in the text show that the page has
    // loaded them.
    ASSERT_TRUE(runUntil([&] { return p.pageEditor() && p.pageEditor()->storage().text().count(u'\n') == 2; }));

    const app::TaskDetailViewController::Facts axis = p.axisFacts();
    EXPECT_EQ(keys(axis), QStringList({"checkbox", "page subtask Milk", "page subtask Eggs"}));
    const app::TaskDetailViewController::Facts writing = p.writingFacts();
    ASSERT_EQ(keys(writing), QStringList({"checkbox left", "page writing"}));

    const app::TaskDetailViewController::LayoutFacts facts = p.layoutFacts();
    expectKeysAndKinds(facts, true);
    const QVariantList rows = fact(facts, "page_subtasks").toList();
    ASSERT_EQ(rows.size(), 3);
    // Index 1 of a rectangle is its top edge.
    EXPECT_LT(doubles(rows[0])[1], doubles(rows[1])[1]) << "top to bottom";
    EXPECT_TRUE(fact(facts, "page_blocks").toList().isEmpty()) << "subtasks are no file or link blocks";
    // axis[0] is the pane's own checkbox and axis[1] the first subtask. The half pixel allows for
    // the rounding of axis facts to whole pixels.
    EXPECT_NEAR(fact(facts, "page_mark_centre").toDouble(), axis[1].second, 0.5);
    EXPECT_NEAR(fact(facts, "page_writing").toDouble(), writing[1].second, 0.5);
    // A row's text starts 22 px to the right of the centre of its mark.
    EXPECT_EQ(fact(facts, "page_row_text").toDouble() - fact(facts, "page_mark_centre").toDouble(), 22);
    const std::vector<double> view = doubles(fact(facts, "page_view"));
    const std::vector<double> page = doubles(fact(facts, "page"));
    EXPECT_GE(view[0], page[0]);
    // Right edges are x plus width. The 0.05 gives slack for fractional values.
    EXPECT_LE(view[0] + view[2], page[0] + page[2] + 0.05);
}

TEST_F(DetailFacts, TheScrollerTopIsWhereTheOwnScrollBarStarts)
{
    const QString id = addTask(QStringLiteral("Long"));
    const UserRecord bo = person(QStringLiteral("u-bo"), QStringLiteral("Bo"));
    // Enough one-line comments to make the pane scroll. The last argument runs from 600 down to
    // 571, so no two comments share it.
    for (int i = 0; i < 30; ++i) {
        comment(id, bo.id, QStringLiteral("Comment %1 with enough words to take a line").arg(i), 600 - i);
    }
    select({id});
    app::TaskDetailViewController& p = open();
    ASSERT_TRUE(runUntil([&] { return !p.scrollBar()->isHidden(); }));
    const QVariant top = fact(p.layoutFacts(), "scroller_top");
    // With a scroll bar shown the fact is a double holding a position, not the int -1 of a pane
    // without one.
    EXPECT_EQ(top.typeId(), QMetaType::Double);
    EXPECT_EQ(top.toDouble(), p.scrollBar()->mapTo(p.card(), QPoint(0, 0)).y());
    // QRect::bottom() is the last row inside the rectangle, so the bar starts one pixel further
    // down, directly under the header.
    EXPECT_EQ(top.toDouble(), p.header()->geometry().bottom() + 1);
}

TEST_F(DetailFacts, CentresOnAHalfPixelRoundAwayFromZero)
{
    const QString id = addTask(QStringLiteral("Odd"));
    select({id});
    app::TaskDetailViewController& p = open();
    // An odd width puts the centre on a half pixel.
    p.check()->setFixedWidth(23);
    const app::TaskDetailViewController::Facts axis = p.axisFacts();
    ASSERT_EQ(p.check()->width(), 23);
    const int left = p.check()->mapTo(p.card(), QPoint(0, 0)).x();
    ASSERT_EQ(keys(axis).front(), "checkbox");
    // Half of 23 is 11.5, so a box starting at 11 has its centre at 22.5 and reports 23. Cutting
    // the fraction off would give 22.
    EXPECT_EQ(axis.front().second, left + 12);
}

} // namespace
} // namespace tf::testing
