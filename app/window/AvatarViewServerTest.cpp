/*
 * Runs two app models against one test server and checks that a picture picked in one shows up in
 * an avatar widget of the other. The fixture gives both the same fake clock and temporary folder,
 * with a separate store file per user. For each case the test picks a file, moves the clock past
 * short waits until the picker's own store has a new key, then waits for that key and checks the
 * painted colour on the other side.
 */
#include "app/window/AvatarView.h"

#include "app/shell/AppModel.h"
#include "app/window/AvatarPictures.h"
#include "core/media/FileCache.h"
#include "core/net/NetworkWatcher.h"
#include "core/store/Store.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"
#include "testing/app/WidgetPixels.h"
#include "testing/sync/ServerRoundFixture.h"

#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Ann changes her picture in her window; Bob, who shares a list with her,
// sees it in his. Both against the stand-in server on 127.0.0.1 in
// development mode, over the real socket, on the test's clock.
class AvatarViewServer : public AnnAndBobFixture {
protected:
    FakeClock clock;
    QTemporaryDir folder;
    QSettings defaults{folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    QString chosen;

    // Read by the member initializer, before the constructor body overwrites the variable, so the
    // destructor can put it back. An empty value is treated as unset.
    const QByteArray savedHome = qgetenv("TF_APP_HOME");

    AvatarViewServer()
    {
        qputenv("TF_APP_HOME", folder.filePath(QStringLiteral("home")).toUtf8());
        FileCache::setShared(FileCache::create(folder.filePath(QStringLiteral("cache"))));
        app::AvatarPictures::clear();
    }
    ~AvatarViewServer() override
    {
        // The destructor body runs before the members are destroyed, so the shared cache is let go
        // while its folder still exists.
        FileCache::setShared(nullptr);
        if (savedHome.isEmpty()) {
            qunsetenv("TF_APP_HOME");
        } else {
            qputenv("TF_APP_HOME", savedHome);
        }
    }

    std::unique_ptr<app::AppModel> model(const st::SyncTestClient& client)
    {
        app::AppModel::Sources s;
        s.clock = &clock;
        s.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        s.timeZoneID = [] { return QStringLiteral("UTC"); };
        s.storePath = folder.filePath(client.userId + QStringLiteral(".sqlite"));
        s.settings = &defaults;
        // Takes the place of a file dialog and answers at once with the path held in chosen at
        // that moment, so chosen has to be set before pickPicture is called.
        s.choosePicture = [this](QWidget*, std::function<void(const QString&)> answer) { answer(chosen); };
        const app::Account account{harness.base(), client.userId + QStringLiteral("@example.org"),
            QString::fromUtf8(client.token), client.userId};
        return std::make_unique<app::AppModel>(account, s);
    }
    void startSyncing(app::AppModel& m)
    {
        blockOn(m.startSync());
        ASSERT_TRUE(runUntil([&] { return m.syncStatus().kind() == SyncStatus::Kind::idle; }));
        drainEvents();
    }
    // Lets the coordinator's debounce pass once it sleeps on it.
    bool advanceDebounce()
    {
        const std::optional<QDateTime> next = clock.nextDeadline();
        // Only a deadline within 400 ms is jumped to: one 300 ms away moves the clock by 300, one
        // 30 s away is left alone. The result is always false, so that the call can stand before
        // || in a wait condition.
        if (next && clock.now().msecsTo(*next) <= 400) {
            clock.advance(Clock::Duration(clock.now().msecsTo(*next)));
        }
        return false;
    }
    QString picture(const char* name, const QColor& colour, const char* format)
    {
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = folder.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    static std::optional<QString> keyOf(app::AppModel& m, const QString& userID)
    {
        // A user missing from the store and one without a picture both give no value.
        const std::optional<UserRecord> user = m.store().fetch<UserRecord>(userID);
        return user ? user->avatarKey : std::nullopt;
    }
};

bool near(const QColor& got, const QColor& want)
{
    // The margin leaves room for JPEG losses: for a wanted red of 220, 197 to 243 passes. The
    // pixel must also be fully opaque.
    return std::abs(got.red() - want.red()) < 24 && std::abs(got.green() - want.green()) < 24 &&
           std::abs(got.blue() - want.blue()) < 24 && got.alpha() == 255;
}

TEST_F(AvatarViewServer, ANewPictureOfEitherTypeReachesTheOtherClientsAvatar)
{
    const QString list = st::newId();
    ok(ann.createList(list, QStringLiteral("Home")));
    shareList(ann, list, bob, bobMail);
    auto anns = model(ann);
    auto bobs = model(bob);
    startSyncing(*anns);
    startSyncing(*bobs);
    ASSERT_TRUE(bobs->store().fetch<UserRecord>(ann.userId)) << "Bob's walk brings the people he shares with";

    // Declared after the models, so the window and the avatar made with a reference to Bob's model
    // are destroyed before that model.
    QWidget window;
    auto* face = new app::AvatarView(*bobs, 40, &window);
    face->setUserID(ann.userId);
    window.resize(80, 80);
    window.show();
    drainEvents();
    ASSERT_FALSE(face->hasPicture());

    struct Case {
        const char* file;
        const char* format;
        QColor colour;
        const char* keyEnd; // the server names the stored picture by its announced type
    };
    // The second file holds JPEG data under a .heic name, so its key can end in .jpg only if the
    // type is not taken from the extension.
    const std::vector<Case> cases = {
        {"me.PNG", "PNG", QColor(220, 30, 30), ".png"},
        {"me.heic", "JPEG", QColor(30, 30, 220), ".jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Read before the pick, since the second round starts with the first picture's key and has
        // to wait for a different one.
        const std::optional<QString> before = keyOf(*anns, ann.userId);
        chosen = picture(c.file, c.colour, c.format);
        anns->pickPicture(nullptr);
        ASSERT_TRUE(runUntil([&] { return advanceDebounce() || keyOf(*anns, ann.userId) != before; }));
        const QString key = keyOf(*anns, ann.userId).value_or(QString());
        EXPECT_TRUE(key.endsWith(QString::fromUtf8(c.keyEnd))) << key.toStdString();

        ASSERT_TRUE(runUntil([&] {
            advanceDebounce();
            return keyOf(*bobs, ann.userId) == key && face->hasPicture();
        }));
        drainEvents();
        const QColor shown = drawn(*face).pixelColor(20, 20);
        EXPECT_TRUE(near(shown, c.colour)) << shown.name().toStdString();
    }
    blockOn(bobs->shutdown());
    blockOn(anns->shutdown());
}

} // namespace
} // namespace tf::testing
