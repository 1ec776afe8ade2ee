/*
 * Runs two clients and checks that a picture picked in Ann's reaches the avatar view in Bob's.
 * Each round waits until Ann's own record has a new key, then syncs until Bob's view draws that
 * key, and last compares the middle pixel with the colour picked.
 */
#include "app/views/people/AvatarView.h"

#include "app/views/people/AvatarPictures.h"
#include "core/store/Store.h"
#include "testing/app/ServerWindowsFixture.h"
#include "testing/app/WidgetPixels.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Ann changes her picture in her window; Bob, who shares a list with her,
// sees it in his.
class AvatarViewServer : public ServerWindowsFixture {
protected:
    // Decoded pictures are kept for the whole process, so those of earlier tests are dropped.
    AvatarViewServer() { app::AvatarPictures::clear(); }

    // The format is given apart from the name, so a file can hold something other than its suffix
    // says.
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
        const std::optional<UserRecord> user = m.store().fetch<UserRecord>(userID);
        return user ? user->avatarKey : std::nullopt;
    }
};

// JPEG does not keep colours exactly, so each channel may be off by up to 23; the pixel must still
// be opaque.
bool near(const QColor& got, const QColor& want)
{
    return std::abs(got.red() - want.red()) < 24 && std::abs(got.green() - want.green()) < 24 &&
           std::abs(got.blue() - want.blue()) < 24 && got.alpha() == 255;
}

TEST_F(AvatarViewServer, ANewPictureOfEitherTypeReachesTheOtherClientsAvatar)
{
    const QString list = st::newId();
    ok(ann.createList(list, QStringLiteral("Home")));
    // Sharing the list is what brings Ann's record into Bob's store.
    shareList(ann, list, bob, bobMail);
    auto anns = model(ann);
    auto bobs = model(bob);
    startSyncing(*anns);
    startSyncing(*bobs);
    ASSERT_TRUE(bobs->store().fetch<UserRecord>(ann.userId)) << "Bob's walk brings the people he shares with";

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
    // The second file holds JPEG data under a .heic name and its key must end in .jpg, so the
    // ending has to follow the content, not the name.
    const std::vector<Case> cases = {
        {"me.PNG", "PNG", QColor(220, 30, 30), ".png"},
        {"me.heic", "JPEG", QColor(30, 30, 220), ".jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // In the second round this is the first round's key, so the wait below cannot end on a
        // stale one.
        const std::optional<QString> before = keyOf(*anns, ann.userId);
        chosen = picture(c.file, c.colour, c.format);
        anns->pickPicture(nullptr);
        ASSERT_TRUE(runUntil([&] { return advanceDebounce() || keyOf(*anns, ann.userId) != before; }));
        const QString key = keyOf(*anns, ann.userId).value_or(QString());
        EXPECT_TRUE(key.endsWith(QString::fromUtf8(c.keyEnd))) << key.toStdString();

        // Bob's store learns the key a turn before his view reloads, and the
        // picture arrives later still: wait for the view to draw that key.
        ASSERT_TRUE(syncUntil([&] { return face->pictureKey() == key; }));
        const QColor shown = drawn(*face).pixelColor(20, 20);
        EXPECT_TRUE(near(shown, c.colour)) << shown.name().toStdString();
    }
    blockOn(bobs->shutdown());
    blockOn(anns->shutdown());
}

} // namespace
} // namespace tf::testing
