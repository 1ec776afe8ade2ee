/*
 * Runs writeWindowSnapshot against a real main window and checks the PNG it leaves behind. The
 * tests register widgets with SnapshotWindows under chosen names, shoot() passes one of these
 * names through an environment, and the picture's size or corner pixels tell which window was
 * drawn and how. The registrations are shared beyond a single test, so the fixture clears them on
 * both sides.
 */
#include "app/automation/windows/WindowSnapshot.h"

#include "app/automation/windows/SnapshotWindows.h"
#include "testing/app/Gallery.h"
#include "testing/app/MainWindowFixture.h"

#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// A see-through popover of a given look.
std::unique_ptr<QWidget> popover(bool dark)
{
    // Without a parent, the Tool flag makes this a top-level window of its own, and the
    // translucent background leaves the corners for the backdrop to fill.
    auto view = std::make_unique<QWidget>(nullptr, Qt::Tool);
    view->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(236, 236, 236));
    palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
    view->setPalette(palette);
    view->resize(300, 200);
    // The view owns the label, so the returned pointer is the sole thing a caller must keep alive.
    auto* text = new QLabel(QStringLiteral("Dana finished “Milk”"), view.get());
    text->setGeometry(40, 80, 220, 24);
    view->show();
    return view;
}

// Brings up a visible main window for every test, so the fallback has something to picture.
class WindowSnapshotTest : public MainWindowFixture {
protected:
    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<app::MainWindowController> window;
    QTemporaryDir folder;

    void SetUp() override
    {
        zone = QString();
        automation = true;
        model = primary();
        window = makeWindow(*model);
        window->window()->show();
        app::SnapshotWindows::clearForTest();
    }
    // The providers capture widgets local to a test body by reference, and those are gone by now;
    // clearing drops the providers before another test could call them.
    void TearDown() override { app::SnapshotWindows::clearForTest(); }

    // Takes one snapshot and reads it back. An absent name leaves the variable unset, which
    // differs from setting it to an empty string. The earlier file is removed first, because the
    // path is reused and a stale picture would hide a run that wrote nothing; in that case the
    // returned image is null.
    QImage shoot(const std::optional<QString>& name)
    {
        QProcessEnvironment environment;
        if (name) {
            environment.insert(QStringLiteral("TF_SNAPSHOT_WINDOW"), *name);
        }
        const QString shot = folder.filePath(QStringLiteral("shot.png"));
        QFile::remove(shot);
        app::writeWindowSnapshot(window.get(), shot, environment);
        return QImage(shot);
    }
};

TEST_F(WindowSnapshotTest, TheNamedWindowIsPicturedElseTheMainWindow)
{
    QWidget share;
    share.resize(520, 430);
    share.show();
    // Never shown, so its provider returns a window that exists but is not up, and the main window
    // must be pictured instead.
    QWidget closedSettings;
    std::unique_ptr<QWidget> activity = popover(true);
    app::SnapshotWindows::provide(QStringLiteral("share"), [&] { return &share; });
    app::SnapshotWindows::provide(QStringLiteral("settings"), [&] { return &closedSettings; });
    app::SnapshotWindows::provide(QStringLiteral("activity"), [&] { return activity.get(); });
    app::SnapshotWindows::provide(QStringLiteral("listHistory"), [] { return nullptr; });
    // A provider alone does not make a name valid: this one returns the visible share window, yet
    // the table expects the main window for it.
    app::SnapshotWindows::provide(QStringLiteral("elsewhere"), [&] { return &share; });

    // In device pixels, as the PNG is: a window of 800 by 600 at a ratio of 2 would give 1600 by
    // 1200.
    const QSize main = window->window()->size() * window->window()->devicePixelRatioF();
    struct Case {
        const char* name;
        std::optional<QString> value;
        QSize size;
    };
    const Case cases[] = {
        {"unset", std::nullopt, main},
        {"empty", QString(), main},
        {"a name the run does not know", QStringLiteral("elsewhere"), main},
        {"other letter case", QStringLiteral("Share"), main},
        {"a window that is not up", QStringLiteral("settings"), main},
        {"a window nobody provides", QStringLiteral("history"), main},
        {"the named window", QStringLiteral("share"), QSize(520, 430)},
        {"a popover", QStringLiteral("activity"), QSize(300, 200)},
        {"a popover that is not up, over the backdrop", QStringLiteral("listHistory"), main},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = shoot(c.value);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), c.size);
    }
}

TEST_F(WindowSnapshotTest, APopoverIsPicturedOverTheGreyOfItsLook)
{
    const Gallery gallery(QStringLiteral("automation"));
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        std::unique_ptr<QWidget> activity = popover(dark);
        app::SnapshotWindows::provide(QStringLiteral("activity"), [&] { return activity.get(); });
        const QImage picture = shoot(QStringLiteral("activity"));
        ASSERT_FALSE(picture.isNull());
        // Neither value is the popover's own window colour, which is 30 or 236, so a matching
        // corner shows that the backdrop was painted there.
        const int grey = dark ? 43 : 245;
        EXPECT_EQ(picture.pixelColor(0, 0), QColor(grey, grey, grey));
        EXPECT_EQ(picture.pixelColor(picture.width() - 1, picture.height() - 1), QColor(grey, grey, grey));
        EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 255) << "opaque everywhere";

        QProcessEnvironment environment;
        environment.insert(QStringLiteral("TF_SNAPSHOT_WINDOW"), QStringLiteral("activity"));
        // A second rendering goes into the gallery for people to look at; the test itself asks
        // just that it can be read back.
        const QString review = gallery.path(dark ? QStringLiteral("backdrop-dark") : QStringLiteral("backdrop-light"));
        app::writeWindowSnapshot(window.get(), review, environment);
        EXPECT_FALSE(QImage(review).isNull());
    }
}

TEST_F(WindowSnapshotTest, NoMainWindowAndAnUnwritablePathLeaveNothing)
{
    // The parent folders do not exist, so the file cannot be created. The empty environment takes
    // the plain rendering first, and the activity name below takes the backdrop one, so both ways
    // of writing are covered.
    const QString missing = folder.filePath(QStringLiteral("no/such/folder/shot.png"));
    QProcessEnvironment environment;
    app::writeWindowSnapshot(window.get(), missing, environment);
    EXPECT_FALSE(QFile::exists(missing));
    std::unique_ptr<QWidget> activity = popover(true);
    app::SnapshotWindows::provide(QStringLiteral("activity"), [&] { return activity.get(); });
    environment.insert(QStringLiteral("TF_SNAPSHOT_WINDOW"), QStringLiteral("activity"));
    app::writeWindowSnapshot(window.get(), missing, environment);
    EXPECT_FALSE(QFile::exists(missing));

    const QString shot = folder.filePath(QStringLiteral("none.png"));
    // Without a name or a controller there is no window to fall back on, and the function returns
    // before it touches the path.
    app::writeWindowSnapshot(nullptr, shot, QProcessEnvironment());
    EXPECT_FALSE(QFile::exists(shot));
}

} // namespace
} // namespace tf::testing
