/*
 * Tests the avatar view by its painted pixels, its accessible name and the number of its reloads
 * and ticks. Most tests write users to the store and then look at what the view shows; the one
 * about motion advances a test clock by hand, so that frames can be counted exactly. Decoded
 * pictures outlive a single test, so they are cleared before each one.
 */
#include "app/shell/ThemeColor.h"
#include "app/views/people/AvatarPictures.h"
#include "core/media/FileCache.h"
#include "core/model/rules/AgentColor.h"
#include "core/present/AgentAvatar.h"
#include "core/present/Initials.h"
#include "core/present/StableHash.h"
#include "core/sync/TaskEdits.h"
#include "kit/desktop/DesktopColors.h"
#include "testing/app/AvatarFixture.h"
#include "testing/app/WidgetPixels.h"

#include <QApplication>

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::testing;

namespace {

// Pixels above the middle, inside the circle and clear of the initials.
QColor faceColour(app::AvatarView& view)
{
    // In a 40 px view this is the point (20, 6), 14 px above the middle of a circle of radius 20.
    return drawn(view).pixelColor(view.width() / 2, view.height() / 6);
}

// Tells whether initials were drawn. The face behind them has a value of 0.75, so its channels
// reach about 191 and cannot pass the limit of 240.
bool anyWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 240 && c.green() > 240 && c.blue() > 240 && c.alpha() == 255) {
                return true;
            }
        }
    }
    return false;
}

QString writePicture(const QTemporaryDir& dir, const QString& name, const QColor& colour)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

} // namespace

class AvatarViewTest : public AvatarFixture {
protected:
    QTemporaryDir dir;

    void SetUp() override { app::AvatarPictures::clear(); }
};

TEST_F(AvatarViewTest, InitialsOnTheColourOfTheName)
{
    struct Case {
        QString name;
        QString initials;
    };
    // Words of digits are passed over and no more than two initials are taken, so "jane 42 doe
    // smith" gives JD. Digits, emoji or an empty name give none.
    const std::vector<Case> cases = {
        {QStringLiteral("jane doe"), QStringLiteral("JD")},
        {QStringLiteral("jane"), QStringLiteral("J")},
        {QStringLiteral("jane 42 doe smith"), QStringLiteral("JD")},
        {QStringLiteral("42 17"), QString()},
        {QStringLiteral("🙂🙂"), QString()},
        {QStringLiteral("שרה כהן"), QStringLiteral("שכ")},
        {QString(), QString()},
    };
    app::AvatarView& v = view(40);
    int n = 0;
    for (const auto& c : cases) {
        const QString id = QStringLiteral("u-%1").arg(++n);
        putUser(person(id, c.name));
        v.setUserID(id);
        const QColor want = QColor::fromHsvF(static_cast<float>(StableHash::hue(c.name)), 0.45f, 0.75f);
        const QColor got = faceColour(v);
        // Channels of eight bits round the colour, so hue and value are compared within 0.01.
        EXPECT_NEAR(got.hueF(), want.hueF(), 0.01) << c.name.toStdString();
        EXPECT_NEAR(got.valueF(), 0.75, 0.01);
        EXPECT_EQ(v.accessibleName(), c.name);
        EXPECT_EQ(Initials::of(c.name), c.initials);
        // White has to appear exactly when the name yields initials.
        EXPECT_EQ(anyWhite(drawn(v)), !c.initials.isEmpty()) << c.name.toStdString();
    }

    // The same name on another view and another user: the same colour.
    putUser(person(QStringLiteral("u-twin"), QStringLiteral("jane doe")));
    app::AvatarView& twin = view(24);
    twin.setUserID(QStringLiteral("u-twin"));
    // The first round above stored u-1 as "jane doe", so this compares two users of one name at
    // sizes 40 and 24.
    v.setUserID(QStringLiteral("u-1"));
    EXPECT_EQ(faceColour(twin).hue(), faceColour(v).hue());
}

TEST_F(AvatarViewTest, NoUserShowsTheFallbackNameOrAQuestionMark)
{
    app::AvatarView& v = view(40);
    const QColor unknown = QColor::fromHsvF(static_cast<float>(StableHash::hue(QStringLiteral("?"))), 0.45f, 0.75f);
    // No id at all and an id without a row have to look the same.
    for (const std::optional<QString>& id : {std::optional<QString>(), std::optional<QString>(QStringLiteral("u-nobody"))}) {
        v.setUserID(id);
        // The round before left the guest's name set, so it is cleared first.
        v.setFallbackName(std::nullopt);
        EXPECT_EQ(v.accessibleName(), QStringLiteral("?"));
        EXPECT_NEAR(faceColour(v).hueF(), unknown.hueF(), 0.01);
        EXPECT_FALSE(anyWhite(drawn(v))) << "a question mark is no letter";

        v.setFallbackName(QStringLiteral("Guest Person"));
        const QColor guest = QColor::fromHsvF(static_cast<float>(StableHash::hue(QStringLiteral("Guest Person"))), 0.45f, 0.75f);
        EXPECT_NEAR(faceColour(v).hueF(), guest.hueF(), 0.01);
        EXPECT_TRUE(anyWhite(drawn(v)));
        // The fallback name is only painted; the accessible name still says that the user is
        // unknown.
        EXPECT_EQ(v.accessibleName(), QStringLiteral("?"));
    }
}

TEST_F(AvatarViewTest, ReloadsOnlyWhenWhatItShowsChanged)
{
    putUser(person(QStringLiteral("u-ann"), QStringLiteral("Ann Lee")));
    putUser(person(QStringLiteral("u-bob"), QStringLiteral("Bob Stone")));
    app::AvatarView& v = view();
    v.setUserID(QStringLiteral("u-ann"));
    v.setUserID(QStringLiteral("u-ann"));
    // Setting the same id a second time does not count.
    EXPECT_EQ(reloads, 1);
    v.setUserID(QStringLiteral("u-bob"));
    EXPECT_EQ(reloads, 2);

    // A rename redraws with the new name.
    putUser(person(QStringLiteral("u-bob"), QStringLiteral("Zed Stone")));
    EXPECT_EQ(reloads, 3);
    EXPECT_EQ(v.accessibleName(), QStringLiteral("Zed Stone"));

    // A loaded picture stays through a change of something else.
    const QString path = writePicture(dir, QStringLiteral("red.png"), Qt::red);
    // Decoding the file now puts it in memory under the key, so the reload below shows it at once
    // without a download.
    ASSERT_TRUE(app::AvatarPictures::picture(QStringLiteral("avatars/u-bob/1"), path));
    putUser(person(QStringLiteral("u-bob"), QStringLiteral("Zed Stone"), QStringLiteral("avatars/u-bob/1")));
    EXPECT_EQ(reloads, 4);
    ASSERT_TRUE(v.hasPicture());
    EXPECT_EQ(drawn(v).pixelColor(20, 20), QColor(Qt::red));
    // This change does touch a user, so the view reads its own again, but finds key, name and
    // loaded picture as they were.
    putUser(person(QStringLiteral("u-ann"), QStringLiteral("Ann Other")));
    EXPECT_EQ(reloads, 4);
    EXPECT_TRUE(v.hasPicture());

    // A picture key removed: back to initials.
    putUser(person(QStringLiteral("u-bob"), QStringLiteral("Zed Stone")));
    EXPECT_EQ(reloads, 5);
    EXPECT_FALSE(v.hasPicture());

    // Initials with no picture to load stay through a change of something
    // else; a change of people reads again.
    model->engine().tasks().createTask(addList(*model, QStringLiteral("Home")), QStringLiteral("Elsewhere"), {});
    drainEvents();
    EXPECT_EQ(reloads, 5);
    putUser(person(QStringLiteral("u-bob"), QStringLiteral("Zed Stoner")));
    EXPECT_EQ(reloads, 6);
    EXPECT_EQ(v.accessibleName(), QStringLiteral("Zed Stoner"));
}

TEST_F(AvatarViewTest, PictureFilesThatAreNoImagesAreNotKept)
{
    QFile bad(dir.filePath(QStringLiteral("bad.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture at all");
    bad.close();
    EXPECT_FALSE(app::AvatarPictures::picture(QStringLiteral("k-bad"), bad.fileName()));
    // A failed decode leaves no entry, so a later call with the same key would try the file again.
    EXPECT_FALSE(app::AvatarPictures::holds(QStringLiteral("k-bad")));

    const QString good = writePicture(dir, QStringLiteral("good.png"), Qt::blue);
    EXPECT_TRUE(app::AvatarPictures::picture(QStringLiteral("k-good"), good));
    // Held by key: the file is read once.
    QFile::remove(good);
    EXPECT_TRUE(app::AvatarPictures::picture(QStringLiteral("k-good"), good));
    // This person has no picture key, so the lookup ends before the file cache is asked.
    EXPECT_FALSE(app::AvatarPictures::cachedPicture(person(QStringLiteral("u"), QStringLiteral("U")), *FileCache::shared()));
}

TEST_F(AvatarViewTest, AgentClockRunsOnlyWhileAMovingFaceCanBeSeen)
{
    putUser(agent(QStringLiteral("u-bot"), QStringLiteral("Helper")));
    app::AvatarView& v = view();
    v.setUserID(QStringLiteral("u-bot"));
    v.setAgentTaskID(QStringLiteral("t-1"));
    v.setAgentStatus(AgentWorkStatus::working);
    // Working alone is not enough: the face moves only up to a live time, and none is set.
    EXPECT_FALSE(v.clockRunning()) << "no live time";

    v.setAgentLiveUntil(clock.now().addSecs(1));
    ASSERT_TRUE(v.clockRunning());
    // Five frames of 16 ms make 80 ms, well within the live second.
    clock.advance(16ms * 5);
    EXPECT_EQ(ticks, 5) << "one repaint per frame";
    // The first frame past the live time calls updateClock() instead of ticking, and that stops
    // the clock.
    clock.advance(2s);
    EXPECT_FALSE(v.clockRunning()) << "live time passed";
    const int afterLive = ticks;
    clock.advance(1s);
    EXPECT_EQ(ticks, afterLive);

    struct Case {
        const char* what;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    // Each case takes away one condition for a moving face and gives it back. setParent() hides a
    // widget, so undoing that case also has to show the view.
    const std::vector<Case> cases = {
        {"reduced motion", [&] { reduced = true; }, [&] { reduced = false; }},
        {"hidden view", [&] { v.hide(); }, [&] { v.show(); }},
        {"minimised window", [&] { host.showMinimized(); }, [&] { host.showNormal(); }},
        {"out of its window", [&] { v.setParent(nullptr); }, [&] { v.setParent(&host); v.show(); }},
        {"queued", [&] { v.setAgentStatus(AgentWorkStatus::queued); }, [&] { v.setAgentStatus(AgentWorkStatus::working); }},
    };
    for (const auto& c : cases) {
        // Clearing the live time stops the clock, so each case is applied at rest and the check is
        // that the clock does not start.
        v.setAgentLiveUntil(std::nullopt);
        c.apply();
        drainEvents();
        // Sixty seconds lie far beyond the three frames below, so the clock cannot be still merely
        // because the live time ran out.
        v.setAgentLiveUntil(clock.now().addSecs(60));
        // The flag for reduced motion tells the view nothing when it changes, so the view is asked
        // to look again.
        v.updateClock();
        EXPECT_FALSE(v.clockRunning()) << c.what;
        const int before = ticks;
        clock.advance(16ms * 3);
        EXPECT_EQ(ticks, before) << c.what;
        c.undo();
        drainEvents();
        v.updateClock();
        EXPECT_TRUE(v.clockRunning()) << "after " << c.what;
    }

    // Destroyed while its clock runs: later frames touch nothing.
    const int before = ticks;
    // The coroutine is asleep at this point; its QPointer becomes null and it ends on waking.
    delete &v;
    clock.advance(16ms * 3);
    EXPECT_EQ(ticks, before);
}

TEST_F(AvatarViewTest, AgentLabelAndStillFaceWithoutAClock)
{
    putUser(person(QStringLiteral("u-ann"), QStringLiteral("Ann Lee")));
    UserRecord bot = agent(QStringLiteral("u-bot"), QStringLiteral("Helper"));
    // The label names the owner as well, so Ann has to be in the store.
    bot.ownerID = QStringLiteral("u-ann");
    putUser(bot);
    app::AvatarView& v = view(40);
    v.setUserID(QStringLiteral("u-bot"));
    v.setAgentStatus(AgentWorkStatus::working);
    EXPECT_EQ(v.accessibleName(), AgentAvatar::label(QStringLiteral("Helper"), QStringLiteral("Ann Lee"), AgentWorkStatus::working));
    // The hexagon in the agent's colour, no circle of initials.
    const QColor body = app::themeColor(AgentColor(AgentColor::teal).hex(false));
    // Near the top edge, where a person's face would show the circle coloured by name. With no
    // live time the eyes are at rest.
    EXPECT_EQ(drawn(v).pixelColor(20, 4), body);

    // A store change keeps the agent's label.
    putUser(person(QStringLiteral("u-ann"), QStringLiteral("Ann Lee")));
    // Writing Ann again sends the view through reloadIfChanged(), which must set the agent's full
    // label and not the bare name.
    EXPECT_EQ(v.accessibleName(), AgentAvatar::label(QStringLiteral("Helper"), QStringLiteral("Ann Lee"), AgentWorkStatus::working));
}

TEST_F(AvatarViewTest, EditBadgeOnlyUnderThePointerOfAnEditableAvatarInTheActiveWindow)
{
    putUser(person(QStringLiteral("u-ann"), QStringLiteral("Ann Lee")));
    app::AvatarView& v = view(40);
    v.setUserID(QStringLiteral("u-ann"));
    // Both the hover and the painting of the badge ask for an active window, so the host has to be
    // one first.
    host.activateWindow();
    QApplication::setActiveWindow(&host);
    drainEvents();
    const QColor accent = kit::DesktopColors::controlAccent();
    // On 40 px the badge is 18 px wide with its centre at (31, 31). The point (31, 24) lies 7 px
    // above that, inside the radius of 9 and clear of the pencil, which is 9 px high and reaches
    // up to about 26.5.
    const auto badgeShown = [&] { return drawn(v).pixelColor(31, 24) == accent; };

    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), v.mapToGlobal(QPointF(20, 20)));
    QApplication::sendEvent(&v, &enter);
    // The entry is not remembered, so the pointer has to enter again once the view is editable.
    EXPECT_FALSE(v.hovering()) << "not editable";
    EXPECT_FALSE(badgeShown());

    v.setEditable(true);
    EXPECT_EQ(v.cursor().shape(), Qt::PointingHandCursor);
    QApplication::sendEvent(&v, &enter);
    EXPECT_TRUE(v.hovering());
    EXPECT_TRUE(badgeShown());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&v, &leave);
    EXPECT_FALSE(badgeShown());

    QApplication::sendEvent(&v, &enter);
    QEvent deactivate(QEvent::WindowDeactivate);
    // Sent to the window, not to the view, which learns of it through the event filter it keeps
    // there.
    QApplication::sendEvent(&host, &deactivate);
    EXPECT_FALSE(v.hovering()) << "another window took the pointer";
}
