/*
 * Checks that a picture whose download ends after the view has moved on is not shown. A scripted
 * channel answers the request for Bob's avatar with a loopback address, and the server there holds
 * each request until the test releases it. Each case starts the old download, changes what the
 * view shows, lets the bytes go and then looks at the middle pixel.
 */
#include "app/views/people/AvatarView.h"

#include "app/shell/AppModel.h"
#include "app/views/people/AvatarPictures.h"
#include "core/media/FileCache.h"
#include "platform/async/Blocking.h"
#include "testing/ScriptedHttpServer.h"
#include "testing/app/AppModelFixture.h"
#include "testing/app/ScriptedChannel.h"
#include "testing/app/WidgetPixels.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::testing;

namespace {

const QString oldKey = QStringLiteral("avatars/u-bob/old.png");
const QString newKey = QStringLiteral("avatars/u-bob/new.png");

QByteArray pngOf(const QColor& colour)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return bytes;
}

// A view whose picture addresses come from a scripted channel and whose
// bytes come from a loopback server that holds them until the test lets
// them go.
class AvatarViewDownloadTest : public AppModelFixture {
protected:
    ScriptedChannel channel{*connector};
    ScriptedHttpServer server;
    QTemporaryDir cache;
    std::unique_ptr<app::AppModel> model;
    QWidget host;

    void SetUp() override
    {
        FileCache::setShared(FileCache::create(cache.path()));
        app::AvatarPictures::clear();
        channel.reply = [this](const JSONValue& request) -> std::optional<JSONValue> {
            if (request["path"]->stringValue() == QStringLiteral("/users/u-bob/avatar")) {
                return FakeChannelServer::ok(JSONValue::object({{"url", server.url(QStringLiteral("/bytes/old")).toString()}}));
            }
            return FakeChannelServer::ok();
        };
        server.script = [](const ScriptedHttpServer::Request&) -> ScriptedHttpServer::Reply {
            return {200, pngOf(Qt::red), {{"Content-Type", "image/png"}}};
        };
        // Holding each request lets the test choose the moment of arrival, which has to fall after
        // the view moved on.
        server.hold = [](const ScriptedHttpServer::Request&) { return true; };
        model = primary();
        host.resize(80, 80);
        host.show();
    }
    void TearDown() override
    {
        // The model shuts down while the file cache is still in place; only then is the cache
        // withdrawn.
        blockOn(model->shutdown());
        FileCache::setShared(nullptr);
    }

    // Updates the row, or inserts it when there is none to update. The noted change and the
    // drained events let views react before this returns.
    void putUser(const QString& id, const QString& name, std::optional<QString> key)
    {
        UserRecord user = makeUser(id);
        user.name = name;
        user.avatarKey = std::move(key);
        model->store().write([&](sql::Handle& h) {
            if (!RowCoding::update(h, user)) {
                RowCoding::insert(h, user);
            }
        });
        model->noteStoreChange();
        drainEvents();
    }
};

TEST_F(AvatarViewDownloadTest, ALateDownloadForAKeyNoLongerShownIsDropped)
{
    // The new picture is already decoded, so it shows at once.
    QTemporaryDir dir;
    const QString bluePath = dir.filePath(QStringLiteral("blue.png"));
    QFile blue(bluePath);
    ASSERT_TRUE(blue.open(QIODevice::WriteOnly));
    blue.write(pngOf(Qt::blue));
    blue.close();

    struct Case {
        const char* what;
        std::function<void(app::AvatarView&)> moveOn;
        std::function<bool(const QColor&)> shows;
    };
    const std::vector<Case> cases = {
        {"a new picture of the same person",
            [&](app::AvatarView&) {
                // Decoding under the new key first lets the view find it in memory, so no second
                // request goes out. The request count at the end rests on this.
                ASSERT_TRUE(app::AvatarPictures::picture(newKey, bluePath));
                putUser(QStringLiteral("u-bob"), QStringLiteral("Bob Stone"), newKey);
            },
            [](const QColor& c) { return c == QColor(Qt::blue); }},
        {"another person without a picture",
            [&](app::AvatarView& v) {
                // The person is stored first, so that the view finds a row when it is given the
                // id.
                putUser(QStringLiteral("u-cat"), QStringLiteral("Cat Reed"), std::nullopt);
                v.setUserID(QStringLiteral("u-cat"));
            },
            [](const QColor& c) { return c != QColor(Qt::red) && c.alpha() == 255; }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh cache each time, so the old picture is downloaded again.
        FileCache::setShared(FileCache::create(cache.filePath(QString::number(++round))));
        // Memory has to be emptied as well, or the second round would show the old picture at once
        // and never ask the server.
        app::AvatarPictures::clear();
        putUser(QStringLiteral("u-bob"), QStringLiteral("Bob Stone"), oldKey);
        auto* v = new app::AvatarView(*model, 40, &host);
        v->show();
        v->setUserID(QStringLiteral("u-bob"));
        ASSERT_TRUE(runUntil([&] { return server.heldCount() == 1; })) << "the old picture is on its way";

        c.moveOn(*v);
        server.releaseHeld();
        // load() decodes before it asks the slot, so the old key in memory proves that the late
        // picture got that far. Without this wait the colour check could pass merely because
        // nothing had arrived.
        ASSERT_TRUE(runUntil([&] { return app::AvatarPictures::holds(oldKey); })) << "the old picture arrived";
        drainEvents();
        const QColor shown = drawn(*v).pixelColor(20, 20);
        EXPECT_TRUE(c.shows(shown)) << shown.name().toStdString();
        // A view left on the host would follow the next round's writes to the same user and could
        // ask for the old picture too.
        delete v;
    }
    // One download of the old picture for each of the two cases.
    ASSERT_EQ(server.requests.size(), 2u);
    for (const auto& r : server.requests) {
        EXPECT_EQ(r.headers.count("authorization"), 0u) << "no token goes to a picture's address";
    }
}

} // namespace
