// Review pictures of every widget kind and family, light and dark, and
// the pixels that show the look was painted.

#include "extensions/widget/ListWidgetView.h"
#include "extensions/widget/QuickAddWidgetView.h"
#include "extensions/widget/TodayWidgetView.h"
#include "extensions/widget/WidgetColor.h"
#include "extensions/widget/WidgetLook.h"
#include "extensions/widget/WidgetWindow.h"
#include "testing/app/Gallery.h"
#include "testing/app/WidgetPixels.h"
#include "testing/widget/WidgetFixture.h"

#include <gtest/gtest.h>

namespace tf::widget {
namespace {

using testing::item;

// Builds ten to-dos: one starred, one overdue, one that is both with a long title, and seven plain
// errands. Ten is more than the eight rows of the large family, so every family has to leave some
// out.
WidgetSnapshot sample()
{
    WidgetSnapshot s;
    s.date = QStringLiteral("2026-05-04");
    auto rent = item(QStringLiteral("r"), QStringLiteral("Pay rent"));
    rent.overdue = true;
    auto both = item(QStringLiteral("b"), QStringLiteral("Renew the passport before the summer holidays"), std::nullopt, true);
    both.overdue = true;
    s.items = {item(QStringLiteral("m"), QStringLiteral("Call mom"), std::nullopt, true), rent, both};
    for (int i = 1; i <= 7; ++i)
        s.items.push_back(item(QStringLiteral("x%1").arg(i), QStringLiteral("Errand number %1").arg(i)));
    // Set apart from the ten items, so the count is not simply the number of items held.
    s.count = 12;
    // "Chores" copies the items as they stand here, so they must be complete before this step.
    // "Empty" has neither emoji nor items and gives the picture of a list with nothing to do.
    s.lists = std::vector<WidgetSnapshot::ListItems>{
        {QStringLiteral("c"), QStringLiteral("Chores"), QStringLiteral("\U0001F9F9"), s.items, 12},
        {QStringLiteral("e"), QStringLiteral("Empty"), std::nullopt, {}, 0}};
    return s;
}

// One row of the picture table; the name becomes the first part of the picture's file name.
struct Shot {
    QString name;
    WidgetKind kind;
    std::optional<QString> listID;
    WidgetSnapshot snapshot;
};

// Saves 32 pictures: five shots in three families and one in small only make 16, each in light and
// dark. The test checks only that saving succeeds; how the pictures look is left to whoever views
// them.
TEST(WidgetPictures, EveryKindAndFamilyLightAndDark)
{
    const std::vector<Shot> shots = {
        {QStringLiteral("today"), WidgetKind::today, std::nullopt, sample()},
        {QStringLiteral("today-empty"), WidgetKind::today, std::nullopt, WidgetSnapshot::empty()},
        {QStringLiteral("list"), WidgetKind::list, QStringLiteral("c"), sample()},
        {QStringLiteral("list-nothing-to-do"), WidgetKind::list, QStringLiteral("e"), sample()},
        {QStringLiteral("list-no-lists"), WidgetKind::list, std::nullopt, WidgetSnapshot::empty()},
        {QStringLiteral("add"), WidgetKind::add, std::nullopt, sample()},
    };
    const tf::testing::Gallery gallery(QStringLiteral("widgets"));
    for (const Shot& shot : shots) {
        for (const WidgetFamily family : WidgetKinds::families(shot.kind)) {
            for (const bool dark : {false, true}) {
                WidgetWindow window({QStringLiteral("w"), shot.kind, family, shot.listID, std::nullopt});
                switch (shot.kind) {
                case WidgetKind::today:
                    // The entry's date is a null QDateTime, because the pinned snapshot already
                    // carries the day's content.
                    window.setScene(TodayWidgetView::scene({QDateTime(), shot.snapshot}, family, dark));
                    break;
                case WidgetKind::list:
                    window.setScene(ListWidgetView::scene({QDateTime(), shot.snapshot, shot.listID}, family, dark));
                    break;
                case WidgetKind::add:
                    // No family is passed, as this kind comes in small only.
                    window.setScene(QuickAddWidgetView::scene({QDateTime(), shot.snapshot}, dark));
                    break;
                }
                // Gives names such as "today-small-light", unique for each shot, family and mode,
                // so no picture overwrites another.
                const QString name = shot.name + QLatin1Char('-') + WidgetKinds::key(family)
                    + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
                EXPECT_TRUE(gallery.save(window, name)) << name.toStdString();
            }
        }
    }
}

TEST(WidgetPictures, TheBackgroundTheBoxesAndAnOverdueTitleArePainted)
{
    const WidgetSnapshot s = sample();
    for (const bool dark : {false, true}) {
        const WidgetLook look = WidgetLook::from(s, dark);
        WidgetWindow window({QStringLiteral("w"), WidgetKind::today, WidgetFamily::medium, std::nullopt, std::nullopt});
        window.setScene(TodayWidgetView::scene({QDateTime(), s}, WidgetFamily::medium, dark));
        const QImage image = tf::testing::drawn(window);
        // Samples the middle of the bottom edge, 8 pixels up, where the background is expected to
        // show. The tolerance of 4 allows for small rounding in the colours.
        EXPECT_TRUE(tf::testing::similar(image.pixelColor(window.width() / 2, window.height() - 8), widgetColor(look.colors.bgBase), 4));
        // Rounded corners leave the window's corner clear.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        const QRectF box = window.scene().boxes.at(0).rect;
        // Shrinking the box by 4 on each side keeps its rounded corners and smoothed edges out of
        // the average, which would otherwise mix in the background.
        EXPECT_TRUE(tf::testing::similar(tf::testing::averageIn(image, box.adjusted(4, 4, -4, -4)), widgetColor(look.colors.fillBase), 6));
        // `findText` returns null when no text matches, so this relies on the rent row being among
        // those the medium family shows. It is the second item.
        const QRectF rent = window.scene().findText(QStringLiteral("Pay rent"))->rect;
        const QColor danger = widgetColor(look.colors.fgDanger);
        // Smoothed glyph edges blend with the background, so the test looks for pixels within 30
        // of the danger colour rather than for an exact match. An empty rectangle means none was
        // found.
        const QRect inked = tf::testing::pixelBounds(image.copy(rent.toAlignedRect()),
            [&](const QColor& c) { return tf::testing::similar(c, danger, 30); });
        EXPECT_FALSE(inked.isEmpty()) << "dark " << dark;
    }
}

} // namespace
} // namespace tf::widget
