/*
 * Checks how the model picks and uploads a new profile picture. The fixture builds a model whose
 * picture chooser is a stub: it counts the calls, keeps the window it was given and hands back a
 * prepared path, or nothing for a cancelled choice. Through it the tests follow a pick from the
 * chooser to the upload's alert, while the content type is tested directly as a static function.
 */
#include "app/shell/AppModel.h"

#include "core/store/Store.h"
#include "platform/async/Blocking.h"
#include "testing/app/AppModelFixture.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::app;
using namespace tf::testing;

class AppModelPictureTest : public AppModelFixture {
protected:
    QWidget* askedOn = nullptr;
    int asks = 0;
    std::optional<QString> answer;

    std::unique_ptr<AppModel> chooserModel()
    {
        AppModel::Sources s = sources();
        // Leaving answer empty stands for the user closing the chooser: the callback is not run,
        // so the model gets no path.
        s.choosePicture = [this](QWidget* window, std::function<void(const QString&)> chosen) {
            ++asks;
            askedOn = window;
            if (answer) {
                chosen(*answer);
            }
        };
        return std::make_unique<AppModel>(account, s);
    }
};

TEST(AppModelPicture, PngInAnyCaseGoesUpAsPngEverythingElseAsJpeg)
{
    struct Case {
        const char* path;
        const char* type;
    };
    // The last two paths show that the ending counts, not the letters: "/p/png" has no dot and
    // "/p/me.png.heic" ends in something else, so both go up as JPEG.
    for (const auto& c : {Case{"/p/me.png", "image/png"}, Case{"/p/ME.PNG", "image/png"}, Case{"/p/me.Png", "image/png"},
             Case{"/p/me.heic", "image/jpeg"}, Case{"/p/me.jpg", "image/jpeg"}, Case{"/p/me.gif", "image/jpeg"},
             Case{"/p/png", "image/jpeg"}, Case{"/p/me.png.heic", "image/jpeg"}}) {
        EXPECT_EQ(AppModel::pictureContentType(QString::fromUtf8(c.path)), QString::fromUtf8(c.type)) << c.path;
    }
}

TEST_F(AppModelPictureTest, CancelledChoiceDoesNothing)
{
    auto model = chooserModel();
    QWidget window;
    model->pickPicture(&window);
    drainEvents();
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(askedOn, &window);
    EXPECT_TRUE(prompter.asked().empty());
    model->pickPicture(nullptr);
    EXPECT_EQ(askedOn, nullptr);
    blockOn(model->shutdown());
}

TEST_F(AppModelPictureTest, FailedUploadShowsTheAlertAndKeepsTheOldPicture)
{
    // A file gone between the choice and the upload.
    QTemporaryDir dir;
    // The file is not created, so the path is valid but reading it fails.
    answer = dir.filePath(QStringLiteral("gone.PNG"));
    auto model = chooserModel();
    UserRecord me = makeUser(account.userID);
    me.avatarKey = QStringLiteral("avatars/old");
    model->store().write([&](sql::Handle& h) { RowCoding::insert(h, me); });

    prompter.answer(QStringLiteral("OK"));
    model->pickPicture(nullptr);
    ASSERT_TRUE(runUntil([&] { return !prompter.asked().empty(); })) << "an unreadable file fails";
    EXPECT_EQ(prompter.asked().back().message, QStringLiteral("That didn't work"));
    EXPECT_EQ(model->store().fetch<UserRecord>(account.userID)->avatarKey, QStringLiteral("avatars/old"));
    blockOn(model->shutdown());
}
