// What each widget shows in every family, light and dark: texts, colours,
// boxes, stars, and where a click goes.

#include "extensions/widget/ListWidgetView.h"
#include "extensions/widget/QuickAddWidgetView.h"
#include "extensions/widget/TodayWidgetView.h"
#include "extensions/widget/WidgetColor.h"
#include "extensions/widget/WidgetLook.h"
#include "extensions/widget/WidgetTaskRow.h"
#include "testing/widget/WidgetFixture.h"

#include <gtest/gtest.h>

namespace tf::widget {
namespace {

using testing::item;

// For the tests whose expected texts are the same at every size.
const std::vector<WidgetFamily> kFamilies = {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large};

// Builds `count` to-dos, numbered from zero, under a header count that is set apart from them.
// todayWith(12, 14) holds "To-do 0" to "To-do 11" and announces 14, as when a snapshot carries
// fewer to-dos than are due.
TodayEntry todayWith(int count, std::int64_t shownCount)
{
    WidgetSnapshot s;
    s.date = QStringLiteral("2026-05-04");
    for (int i = 0; i < count; ++i)
        s.items.push_back(item(QStringLiteral("t%1").arg(i), QStringLiteral("To-do %1").arg(i)));
    s.count = shownCount;
    return {QDateTime(), s};
}

// Boxes stand for rows, because widgetTaskRow adds exactly one box for each to-do it lays out.
int rowsIn(const WidgetScene& scene)
{
    return static_cast<int>(scene.boxes.size());
}

TEST(TodayWidgetView, ShowsTheFamilysRowsAndTheWholeCount)
{
    struct Case {
        WidgetFamily family;
        int rows;
    };
    for (const bool dark : {false, true}) {
        // Twelve to-dos are more than the largest family's eight rows, so the family sets the
        // limit in each case and not the supply.
        for (const Case c : {Case{WidgetFamily::small, 3}, Case{WidgetFamily::medium, 4}, Case{WidgetFamily::large, 8}}) {
            const WidgetScene scene = TodayWidgetView::scene(todayWith(12, 14), c.family, dark);
            EXPECT_EQ(rowsIn(scene), c.rows);
            EXPECT_EQ(scene.textList().mid(0, 2), (QStringList{QStringLiteral("14"), QStringLiteral("Today")}));
            // Titles count from zero: with three rows "To-do 2" is the last one shown and "To-do
            // 3" the first left out.
            EXPECT_TRUE(scene.findText(QStringLiteral("To-do %1").arg(c.rows - 1)));
            EXPECT_FALSE(scene.findText(QStringLiteral("To-do %1").arg(c.rows)));
            EXPECT_EQ(scene.size, WidgetKinds::size(c.family));
            // Every row fits inside the widget.
            for (const auto& box : scene.boxes)
                EXPECT_LE(box.rect.bottom(), scene.size.height() - 16);
            // The Today widget has no link of its own, unlike a list's widget, so a click outside
            // the rows opens nothing.
            EXPECT_EQ(scene.link, std::nullopt);
        }
    }
}

TEST(TodayWidgetView, WithNothingDueTheHeaderAndTheSentenceRemain)
{
    for (const WidgetFamily family : kFamilies) {
        const WidgetScene scene = TodayWidgetView::scene(todayWith(0, 0), family, false);
        // The whole text list is compared, so a stray extra text would fail here as well.
        EXPECT_EQ(scene.textList(), (QStringList{QStringLiteral("0"), QStringLiteral("Today"), QStringLiteral("Nothing due today")}));
        EXPECT_TRUE(scene.boxes.empty());
        // Between two spacers: in the middle of what the header leaves.
        const auto* sentence = scene.findText(QStringLiteral("Nothing due today"));
        // The header ends at 42: the padding of 16, a line of 20 and the spacing of 6. In a widget
        // 158 high the sentence would be centred at (42 + 142) / 2 = 92.
        const qreal below = 16 + 20 + 6;
        EXPECT_NEAR(sentence->rect.center().y(), (below + scene.size.height() - 16) / 2, 0.5);
    }
}

TEST(WidgetTaskRow, OverdueAndStarredShowInTheirColours)
{
    WidgetSnapshot s;
    s.date = QStringLiteral("2026-05-04");
    auto late = item(QStringLiteral("a"), QStringLiteral("Late"));
    late.overdue = true;
    auto star = item(QStringLiteral("b"), QStringLiteral("Starred"), std::nullopt, true);
    auto both = item(QStringLiteral("c"), QStringLiteral("Both"), std::nullopt, true);
    both.overdue = true;
    // Four to-dos, one for each mix of the two flags, just fill the medium family's four rows, so
    // none is cut off.
    s.items = {late, star, both, item(QStringLiteral("d"), QStringLiteral("Plain"))};
    s.count = 4;
    for (const bool dark : {false, true}) {
        // Built from the same snapshot and the same scheme as the scene, so the colours can be
        // compared directly.
        const WidgetLook look = WidgetLook::from(s, dark);
        const WidgetScene scene = TodayWidgetView::scene({QDateTime(), s}, WidgetFamily::medium, dark);
        struct Case {
            const char* title;
            QString color;
            bool star;
        };
        for (const Case& c : std::vector<Case>{{"Late", look.colors.fgDanger, false}, {"Starred", look.colors.fgPrimary, true},
                 {"Both", look.colors.fgDanger, true}, {"Plain", look.colors.fgPrimary, false}}) {
            const auto* title = scene.findText(QString::fromLatin1(c.title));
            ASSERT_TRUE(title) << c.title;
            EXPECT_EQ(title->color, widgetColor(c.color)) << c.title << " dark " << dark;
            // A star belongs to the title whose vertical middle it shares, as both are placed
            // around the row's centre. A row from 42 to 62 has its centre at 52, and a star 12
            // high runs from 46 to 58. The star keeps the ribbon colour on an overdue to-do too.
            const bool hasStar = std::any_of(scene.symbols.begin(), scene.symbols.end(), [&](const auto& symbol) {
                return symbol.name == QStringLiteral("star.fill") && symbol.rect.center().y() == title->rect.center().y()
                    && symbol.color == widgetColor(look.colors.ribbon);
            });
            EXPECT_EQ(hasStar, c.star) << c.title;
        }
        // If the two colours were equal, the checks above could not tell an overdue title from a
        // plain one.
        EXPECT_NE(look.colors.fgDanger, look.colors.fgPrimary);
    }
}

TEST(WidgetTaskRow, TheBoxIsARoundedSquareNamedForItsToDo)
{
    WidgetSnapshot s;
    s.items = {item(QStringLiteral("1"), QStringLiteral("Call mom"))};
    const WidgetLook look = WidgetLook::from(s, false);
    const WidgetScene scene = TodayWidgetView::scene({QDateTime(), s}, WidgetFamily::small, false);
    ASSERT_EQ(scene.boxes.size(), 1u);
    EXPECT_EQ(scene.boxes[0].accessibleName, QStringLiteral("Complete Call mom"));
    EXPECT_EQ(scene.boxes[0].rect.size(), QSizeF(18, 18));
    // The side of 18 times 7 / 24; the result is exact in binary, so equality is a fair test.
    EXPECT_DOUBLE_EQ(scene.boxes[0].radius, 5.25);
    EXPECT_EQ(scene.boxes[0].color, widgetColor(look.colors.fillBase));
}

// Two lists that differ in everything the header shows. Chores has an emoji and a count of 5
// beside only two to-dos, so a header that counted rows would show 2 and fail; Home has no emoji,
// no to-dos and a count of 0.
WidgetSnapshot withLists()
{
    WidgetSnapshot s;
    s.date = QStringLiteral("2026-05-04");
    WidgetSnapshot::ListItems chores{QStringLiteral("L1"), QStringLiteral("Chores"), QStringLiteral("\U0001F9F9"),
        {item(QStringLiteral("d"), QStringLiteral("Dishes")), item(QStringLiteral("l"), QStringLiteral("Laundry"))}, 5};
    WidgetSnapshot::ListItems home{QStringLiteral("L2"), QStringLiteral("Home"), std::nullopt, {}, 0};
    s.lists = std::vector<WidgetSnapshot::ListItems>{chores, home};
    return s;
}

TEST(ListWidgetView, ShowsTheChosenListOrTheFirst)
{
    struct Case {
        const char* name;
        std::optional<QString> listID;
        QStringList texts;
        std::optional<QUrl> link;
    };
    // An id that matches no list and no id at all must both give what "L1" gives, in the texts and
    // in the link. The link therefore names the list really shown, not the one asked for.
    const std::vector<Case> table = {
        {"the first list with its emoji", QStringLiteral("L1"),
            {QStringLiteral("5"), QStringLiteral("\U0001F9F9"), QStringLiteral("Chores"), QStringLiteral("Dishes"), QStringLiteral("Laundry")},
            QUrl(QStringLiteral("tallyforge://list/L1"))},
        {"an empty list", QStringLiteral("L2"), {QStringLiteral("0"), QStringLiteral("Home"), QStringLiteral("Nothing to do")},
            QUrl(QStringLiteral("tallyforge://list/L2"))},
        {"a deleted list shows the first", QStringLiteral("gone"),
            {QStringLiteral("5"), QStringLiteral("\U0001F9F9"), QStringLiteral("Chores"), QStringLiteral("Dishes"), QStringLiteral("Laundry")},
            QUrl(QStringLiteral("tallyforge://list/L1"))},
        {"none chosen shows the first", std::nullopt,
            {QStringLiteral("5"), QStringLiteral("\U0001F9F9"), QStringLiteral("Chores"), QStringLiteral("Dishes"), QStringLiteral("Laundry")},
            QUrl(QStringLiteral("tallyforge://list/L1"))},
    };
    for (const Case& c : table) {
        // Two to-dos fit even the small family, so one list of texts serves all three sizes.
        for (const WidgetFamily family : kFamilies) {
            const WidgetScene scene = ListWidgetView::scene({QDateTime(), withLists(), c.listID}, family, false);
            EXPECT_EQ(scene.textList(), c.texts) << c.name;
            EXPECT_EQ(scene.link, c.link) << c.name;
        }
    }
}

TEST(ListWidgetView, TheEmojiAndTheTitleAreTwoTextsSixApart)
{
    const WidgetScene scene = ListWidgetView::scene({QDateTime(), withLists(), QStringLiteral("L1")}, WidgetFamily::small, false);
    const auto* emoji = scene.findText(QStringLiteral("\U0001F9F9"));
    const auto* title = scene.findText(QStringLiteral("Chores"));
    // Both pointers are used below, and findText gives null for a text the scene lacks.
    ASSERT_TRUE(emoji && title);
    EXPECT_DOUBLE_EQ(title->rect.left() - emoji->rect.right(), 6);
    const WidgetScene plain = ListWidgetView::scene({QDateTime(), withLists(), QStringLiteral("L2")}, WidgetFamily::small, false);
    // Without an emoji the title moves up to the padding at 16; no gap is kept for the missing
    // one.
    EXPECT_DOUBLE_EQ(plain.findText(QStringLiteral("Home"))->rect.left(), 16);
}

TEST(ListWidgetView, WithoutListsItInvitesToOpenTheProgramAndLinksNowhere)
{
    for (const bool dark : {false, true}) {
        for (const WidgetFamily family : kFamilies) {
            const WidgetScene scene = ListWidgetView::scene({QDateTime(), WidgetSnapshot::empty(), std::nullopt}, family, dark);
            EXPECT_EQ(scene.textList(), (QStringList{QStringLiteral("No lists yet"), QStringLiteral("Open Tallyforge to see your lists")}));
            EXPECT_EQ(scene.link, std::nullopt);
            // An empty Click means nothing to complete and nothing to open. The point is near the
            // bottom middle, where a widget with a link would answer with it.
            EXPECT_EQ(scene.clickAt(QPointF(scene.size.width() / 2.0, scene.size.height() - 20)), WidgetScene::Click{});
        }
    }
}

TEST(WidgetScene, ClicksGoToTheBoxTheRowOrTheWidget)
{
    const WidgetScene scene = ListWidgetView::scene({QDateTime(), withLists(), QStringLiteral("L1")}, WidgetFamily::medium, false);
    // Dishes is the first to-do of the list, so the first box is the one in front of it.
    const auto* box = &scene.boxes.at(0);
    const auto* dishes = scene.findText(QStringLiteral("Dishes"));
    struct Case {
        const char* name;
        QPointF at;
        WidgetScene::Click click;
    };
    // A Click holds the id to complete, then the link to open, and each point must fill just one
    // of them. The far end lies 20 from the widget's edge, 4 inside the padding of 16, so it still
    // counts as the row. The last point is within the bottom padding, where only the widget's own
    // link is left to answer.
    const std::vector<Case> table = {
        {"the box", box->rect.center(), {QStringLiteral("d"), std::nullopt}},
        {"the title", dishes->rect.center(), {std::nullopt, QUrl(QStringLiteral("tallyforge://task/d"))}},
        {"the row's far end", QPointF(scene.size.width() - 20, dishes->rect.center().y()),
            {std::nullopt, QUrl(QStringLiteral("tallyforge://task/d"))}},
        {"below the rows", QPointF(100, scene.size.height() - 10), {std::nullopt, QUrl(QStringLiteral("tallyforge://list/L1"))}},
    };
    for (const Case& c : table)
        EXPECT_EQ(scene.clickAt(c.at), c.click) << c.name;
}

TEST(QuickAddWidgetView, APlusAndItsWordsOpenTheProgramReadyToType)
{
    for (const bool dark : {false, true}) {
        const WidgetLook look = WidgetLook::from(WidgetSnapshot::empty(), dark);
        const WidgetScene scene = QuickAddWidgetView::scene({QDateTime(), WidgetSnapshot::empty()}, dark);
        EXPECT_EQ(scene.textList(), QStringList{QStringLiteral("Add a To-do")});
        ASSERT_EQ(scene.symbols.size(), 1u);
        EXPECT_EQ(scene.symbols[0].name, QStringLiteral("plus.circle.fill"));
        EXPECT_EQ(scene.symbols[0].color, widgetColor(look.colors.buttons));
        EXPECT_EQ(scene.background, widgetColor(look.colors.bgBase));
        EXPECT_EQ(scene.size, WidgetKinds::size(WidgetFamily::small));
        // A point near the corner, away from the plus and its words, shows that the whole widget
        // is the target.
        EXPECT_EQ(scene.clickAt(QPointF(10, 10)).opens, QUrl(QStringLiteral("tallyforge://add")));
    }
}

TEST(WidgetLook, TheDesktopsSchemeAndTheSnapshotsThemeDecide)
{
    WidgetSnapshot s;
    const auto light = WidgetLook::from(s, false);
    const auto dark = WidgetLook::from(s, true);
    EXPECT_FALSE(light.colors.dark);
    EXPECT_TRUE(dark.colors.dark);
    EXPECT_NE(light.colors.bgBase, dark.colors.bgBase);
    // The snapshot's own appearance wins over the desktop: dark colours come back although the
    // desktop is passed as light.
    s.appearance = QStringLiteral("dark");
    EXPECT_TRUE(WidgetLook::from(s, false).colors.dark);
    struct Case {
        const char* font;
        WidgetLook::Design design;
    };
    // Each name picks its own design, and "grotesk" gives the standard one. The snapshot is still
    // set to dark here, which has no part in the font.
    for (const Case& c : std::vector<Case>{{"serif", WidgetLook::Design::serif}, {"mono", WidgetLook::Design::monospaced},
             {"grotesk", WidgetLook::Design::standard}, {"rounded", WidgetLook::Design::rounded}}) {
        s.font = QString::fromLatin1(c.font);
        EXPECT_EQ(WidgetLook::from(s, false).design, c.design) << c.font;
    }
    // The same entry draws in either set as the desktop turns.
    const WidgetScene day = TodayWidgetView::scene(todayWith(1, 1), WidgetFamily::small, false);
    // Only the scheme differs between the two scenes. `light` and `dark` were taken before the
    // appearance was set, so they still follow the desktop as these scenes do.
    const WidgetScene night = TodayWidgetView::scene(todayWith(1, 1), WidgetFamily::small, true);
    EXPECT_EQ(day.background, widgetColor(light.colors.bgBase));
    EXPECT_EQ(night.background, widgetColor(dark.colors.bgBase));
}

TEST(WidgetColor, ReadsTheThemesColourTexts)
{
    // The fallback: a text that yields no colour must give the primary label colour, not an
    // invalid or black one.
    const QColor primary = primaryLabelColor();
    struct Case {
        const char* text;
        QColor color;
    };
    // The pieces between commas count only if they are numbers, and four are needed: red, green
    // and blue out of 255, then an opacity from 0 to 1. So "(10,,20,30,1)" and the text with an
    // "x" still read as 10, 20, 30, 1, and a missing closing bracket does no harm, while "rgb(10,
    // 20, 30)" has three numbers and falls back. The expected colours use fromRgbF because an
    // opacity of 0.5 has no exact 8-bit value.
    const std::vector<Case> table = {
        {"#0A141E", QColor(10, 20, 30)},
        {"rgba(10, 20, 30, 0.5)", QColor::fromRgbF(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 0.5f)},
        {"rgba(10,\t20 ,30,0.5", QColor::fromRgbF(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 0.5f)},
        {"(10,,20,30,1)", QColor::fromRgbF(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f)},
        {"rgba(10, x, 20, 30, 1)", QColor::fromRgbF(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f)},
        {"rgb(10, 20, 30)", primary},
        {"teal", primary},
        {"", primary},
    };
    for (const Case& c : table)
        EXPECT_EQ(widgetColor(QString::fromLatin1(c.text)), c.color) << c.text;
}

} // namespace
} // namespace tf::widget
