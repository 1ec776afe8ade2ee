/*
 * Checks four small views by drawing them into images and reading single pixels, and by counting
 * the paint events that reach them. Tests that count paints activate the window first and drain
 * what is pending, so that a count belongs to the step just before it. Hovers are driven by enter
 * and leave calls, which the tracker accepts only under its own rules.
 */
#include "app/shell/ThemeColor.h"
#include "app/views/controls/HoverImageButton.h"
#include "app/views/controls/IconButton.h"
#include "app/views/controls/ListBackgroundView.h"
#include "app/views/controls/PresenceRing.h"
#include "core/themes/ColorSetColors.h"
#include "kit/desktop/DesktopColors.h"
#include "testing/app/WidgetPixels.h"

#include <QEvent>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

// Counts the paint events a widget gets.
class Paints : public QObject {
public:
    // The counter is not the widget's child; Qt drops the filter by itself when the counter goes
    // out of scope.
    explicit Paints(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        // The event goes on to the widget, which paints as usual while it is counted.
        return false;
    }
};

// Paints everything that asked for it, and answers how many paints came.
int paintsAfter(Paints& paints)
{
    // Reset before the events run, so the answer leaves out paints that were delivered earlier.
    paints.count = 0;
    QApplication::processEvents();
    return paints.count;
}

// One flat colour, so a single pixel tells which icon is shown.
QIcon solid(const QColor& color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

QColor bgBase(const Theme& theme, bool dark)
{
    return themeColor(theme.set(dark).colors().bgBase);
}

// The window starts out hidden and inactive, which the hover tests use for their first checks. It
// owns the views made with new inside it, so the tests delete nothing.
struct ShownView : ::testing::Test {
    QWidget window;
    ShownView() { window.resize(100, 60); }
};

} // namespace

TEST_F(ShownView, AListBackgroundRepaintsOnlyOnARealChangeButNamesItselfEveryTime)
{
    auto* background = new ListBackgroundView(&window);
    background->resize(100, 60);
    const Theme& classic = Theme::named(std::nullopt);
    EXPECT_EQ(background->theme(), classic);
    EXPECT_EQ(background->accessibleName(), QStringLiteral("theme Classic"));
    EXPECT_EQ(drawn(*background).pixelColor(50, 30), bgBase(classic, false)) << "a new view paints Classic's light base";

    ASSERT_TRUE(activate(window));
    Paints paints(background);
    // Drains the paints that activation left behind; otherwise the next count of 0 could fail
    // without any fault in setTheme.
    paintsAfter(paints);

    background->setTheme(classic);
    EXPECT_EQ(paintsAfter(paints), 0) << "the same theme again";
    EXPECT_EQ(background->accessibleName(), QStringLiteral("theme Classic"));

    background->setDark(true);
    // At least one, not exactly one: how many paint events follow from an update is up to Qt and
    // the platform.
    EXPECT_GE(paintsAfter(paints), 1);
    EXPECT_EQ(background->accessibleName(), QStringLiteral("theme Classic dark"));
    // A corner pixel this time, to show that the fill reaches the edges of the 100 by 60 view.
    EXPECT_EQ(drawn(*background).pixelColor(0, 59), bgBase(classic, true));

    background->setDark(true);
    background->setTheme(classic);
    EXPECT_EQ(paintsAfter(paints), 0);
    EXPECT_EQ(background->accessibleName(), QStringLiteral("theme Classic dark"));

    background->setDark(false);
    EXPECT_GE(paintsAfter(paints), 1);
    EXPECT_EQ(drawn(*background).pixelColor(99, 0), bgBase(classic, false)) << "toggled twice: the first colours";

    // The last theme must differ from Classic, or setTheme would ask for no repaint and the next
    // check would fail.
    const Theme& other = Theme::all().back();
    background->setTheme(other);
    EXPECT_GE(paintsAfter(paints), 1);
    EXPECT_EQ(background->accessibleName(), QStringLiteral("theme ") + other.name);
    EXPECT_EQ(drawn(*background).pixelColor(50, 30), bgBase(other, false));

    background->setListID(QStringLiteral("list-1"));
    EXPECT_EQ(paintsAfter(paints), 0) << "the view never reads its list";
}

TEST(ListBackgroundView, ThemesWithTheSameBaseTextShareOneCachedColour)
{
    const Theme& classic = Theme::named(std::nullopt);
    // Another theme in all but the name, so equal base texts and unequal themes.
    const Theme twin(QStringLiteral("twin"), QStringLiteral("Twin"), QString(), classic.light, classic.dark);
    ListBackgroundView first;
    ListBackgroundView second;
    first.resize(10, 10);
    second.resize(10, 10);
    second.setTheme(twin);
    // Drawing the first view puts Classic's base text in the cache before the size is read, so any
    // growth after that comes from the second view.
    const QImage firstPicture = drawn(first);
    const qsizetype cached = themeColorCache().size();
    const QImage secondPicture = drawn(second);
    EXPECT_EQ(themeColorCache().size(), cached) << "the second view parses nothing";
    EXPECT_TRUE(themeColorCache().contains(classic.light.colors().bgBase));
    EXPECT_EQ(firstPicture, secondPicture);
    EXPECT_EQ(second.accessibleName(), QStringLiteral("theme Twin"));
}

TEST_F(ShownView, AnIconButtonWashesFaintlyAndStrongerOnlyWhileHoveredInTheActiveWindow)
{
    auto* button = new IconButton(&window);
    // With an empty icon, the centre pixel shows the wash alone.
    button->setIcon(QIcon());
    button->resize(40, 30);
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    // The tolerance covers rounding to whole alpha steps: 0.05 of 255 is 12.75, which eight bits
    // can hold only as 12 or 13, about 0.047 or 0.051.
    const auto washAlpha = [&] { return drawn(*button).pixelColor(20, 15).alphaF(); };
    EXPECT_NEAR(washAlpha(), 0.05, 0.01);
    EXPECT_EQ(drawn(*button).pixelColor(0, 15).alpha(), 0) << "inset by one";

    enter(*button);
    EXPECT_FALSE(button->hovering()) << "the window is not active";

    ASSERT_TRUE(activate(window));
    leave(*button); // wherever the pointer happens to be
    Paints paints(button);
    paintsAfter(paints);
    enter(*button);
    EXPECT_TRUE(button->hovering());
    EXPECT_GE(paintsAfter(paints), 1);
    EXPECT_NEAR(washAlpha(), 0.12, 0.01);
    enter(*button);
    EXPECT_EQ(paintsAfter(paints), 0) << "entering again changes nothing";
    leave(*button);
    EXPECT_GE(paintsAfter(paints), 1);
    leave(*button);
    EXPECT_EQ(paintsAfter(paints), 0);
    EXPECT_NEAR(washAlpha(), 0.05, 0.01);

    // Hovered once more, so that the change of window has a hover to end.
    enter(*button);
    QWidget other;
    // Activating a second window deactivates the button's own, which must end the hover although
    // the test sends no leave.
    ASSERT_TRUE(activate(other));
    EXPECT_FALSE(button->hovering()) << "its window gave up being the active one";
}

TEST_F(ShownView, AHoverImageButtonShowsItsHoverImageAndDropsItLeavingItsWindow)
{
    auto* button = new HoverImageButton(&window);
    button->setIconSize(QSize(16, 16));
    button->resize(16, 16);
    const QIcon rest = solid(Qt::red);
    const QIcon hover = solid(Qt::blue);
    button->setRest(rest);
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    const auto shown = [&] { return drawn(*button).pixelColor(8, 8); };
    EXPECT_EQ(shown(), QColor(Qt::red));

    ASSERT_TRUE(activate(window));
    enter(*button);
    EXPECT_EQ(shown(), QColor(Qt::red)) << "no hover image: the rest image stays";
    // The pointer is still over the button here, so the setter itself has to switch the icon.
    button->setHover(hover);
    EXPECT_EQ(shown(), QColor(Qt::blue)) << "an image set while hovered shows at once";
    leave(*button);
    EXPECT_EQ(shown(), QColor(Qt::red));

    enter(*button);
    // The move proves something only if it starts from the hover look, so the test stops here
    // otherwise.
    ASSERT_EQ(shown(), QColor(Qt::blue));
    QWidget elsewhere;
    // Reparenting sends ParentAboutToChange, on which the tracker ends the hover. From here on the
    // new window owns the button and deletes it.
    button->setParent(&elsewhere);
    EXPECT_FALSE(button->hovering());
    EXPECT_EQ(shown(), QColor(Qt::red)) << "moved to another window in the rest look";
}

TEST(PresenceRing, ARingTwoPixelsWideInsetByOneInHereOrIdle)
{
    EXPECT_EQ(PresenceRing::here(), QColor::fromRgbF(0.2f, 0.78f, 0.35f));
    EXPECT_EQ(PresenceRing::idle(), QColor::fromRgbF(0.96f, 0.77f, 0.09f));
    PresenceRing ring;
    ring.resize(30, 30);
    EXPECT_EQ(ring.color(), PresenceRing::here());
    ring.setColor(PresenceRing::idle());
    // At ratio 2 the picture is 60 by 60, so its pixel 2 lies at x = 1 in the ring. On the middle
    // row the stroke covers x from 0 to 2, picture pixels 0 to 3, which leaves pixel 5 clear.
    const QImage image = drawn(ring, 2);
    // Centred on the inset oval: x = 1 at the middle row, 1 pixel each side.
    EXPECT_EQ(image.pixelColor(2, 30).rgb(), PresenceRing::idle().rgb());
    EXPECT_GT(image.pixelColor(2, 30).alpha(), 200);
    EXPECT_EQ(image.pixelColor(5, 30).alpha(), 0);
    EXPECT_EQ(image.pixelColor(30, 30).alpha(), 0) << "the middle is open";
    EXPECT_TRUE(ring.testAttribute(Qt::WA_TransparentForMouseEvents));
}
