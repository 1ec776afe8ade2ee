/*
 * Checks the choice of frame time and the size cap as plain calculations, then loads generated and
 * unusable files through the real media player. Most loads go through a helper that runs the event
 * loop until the callback has come and counts the answers. The last test destroys the context
 * before an answer is due.
 */
#include "app/views/video/VideoStill.h"

#include "testing/app/TestClips.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tf::app;

TEST(VideoStill, FrameTimeIsHalfTheLengthUpToHalfASecond)
{
    struct Case {
        double seconds;
        double frame;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : std::vector<Case>{{0.4, 0.2}, {1, 0.5}, {600, 0.5}, {0, 0}, {-3, 0}, {nan, 0}, {inf, 0}}) {
        EXPECT_DOUBLE_EQ(VideoStill::frameTime(c.seconds), c.frame) << c.seconds;
    }
}

TEST(VideoStill, FramesAreCappedOnTheirLongerSide)
{
    struct Case {
        QSize frame;
        QSize capped;
    };
    // 1080 * 1200 / 1920 is 675. For 5000 by 2 the height would be 0.48 and end up as 0, so it is
    // raised to 1; an empty size comes back as it is.
    for (const Case& c : std::vector<Case>{{{1920, 1080}, {1200, 675}}, {{1080, 1920}, {675, 1200}},
                                           {{800, 600}, {800, 600}}, {{1200, 1200}, {1200, 1200}},
                                           {{5000, 2}, {1200, 1}}, {{0, 0}, {0, 0}}}) {
        EXPECT_EQ(VideoStill::cappedSize(c.frame, 1200), c.capped) << c.frame.width() << "x" << c.frame.height();
    }
}

namespace {

struct Loaded {
    bool answered = false;
    int answers = 0;
    VideoStill still;
};

Loaded loadWithin(const QString& path, QObject* context, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    Loaded loaded;
    // The callback writes to a local by reference. The wait of 8 seconds is longer than the
    // default limit of 5, so a reader ended by its timer answers while the local still exists.
    VideoStill::load(path, 1200, context, [&](VideoStill still) {
        loaded.answered = true;
        ++loaded.answers;
        loaded.still = std::move(still);
    }, limit);
    (void)QTest::qWaitFor([&] { return loaded.answered; }, 8000);
    // Gives a second answer the chance to arrive and be counted, and lets the reader's deferred
    // deletion run.
    QTest::qWait(50);
    return loaded;
}

} // namespace

TEST(VideoStill, ClipsGiveTheirStillAndLengthWithinTheLimit)
{
    QTemporaryDir dir;
    struct Case {
        QString name;
        int frames;
        quint32 scale, rate;
        std::optional<QString> label;
    };
    // The length is frames * scale / rate: 4 * 1 / 10 is 0.4 s and gets no label, 6 * 596 / 60 is
    // 59.6 s and shows as 1:00, 10 * 60 / 1 is 600 s. In the two long clips one frame lasts about
    // 10 or 60 seconds, so the first has to serve, as the next would come after the limit.
    const std::vector<Case> cases{
        {QStringLiteral("short.avi"), 4, 1, 10, std::nullopt},
        {QStringLiteral("minute.avi"), 6, 596, 60, QStringLiteral("1:00")},
        {QStringLiteral("ten.avi"), 10, 60, 1, QStringLiteral("10:00")},
    };
    QObject context;
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(tf::testing::writeVideoClip(path, QSize(64, 48), c.frames, c.scale, c.rate));
        const Loaded loaded = loadWithin(path, &context);
        ASSERT_TRUE(loaded.answered) << c.name.toStdString();
        EXPECT_EQ(loaded.answers, 1);
        EXPECT_EQ(loaded.still.length, c.label) << c.name.toStdString();
        ASSERT_TRUE(loaded.still.picture) << c.name.toStdString();
        // 64 by 48 lies under the cap of 1200, so the picture is not scaled.
        EXPECT_EQ(loaded.still.picture->size(), QSize(64, 48));
    }
}

TEST(VideoStill, SoundOnlyBrokenAndMissingFilesFallBack)
{
    QTemporaryDir dir;
    QObject context;
    const QString sound = dir.filePath(QStringLiteral("sound.wav"));
    ASSERT_TRUE(tf::testing::writeSoundClip(sound, 3));
    const Loaded audio = loadWithin(sound, &context);
    ASSERT_TRUE(audio.answered);
    EXPECT_FALSE(audio.still.picture);
    EXPECT_EQ(audio.still.length, QStringLiteral("0:03"));

    const QString broken = dir.filePath(QStringLiteral("broken.avi"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF\x10\0\0\0AVI garbage that is no clip");
    }
    for (const QString& path : {broken, dir.filePath(QStringLiteral("missing.mp4"))}) {
        const Loaded loaded = loadWithin(path, &context, std::chrono::milliseconds(3000));
        ASSERT_TRUE(loaded.answered) << path.toStdString();
        EXPECT_FALSE(loaded.still.picture);
        EXPECT_FALSE(loaded.still.length);
    }
}

TEST(VideoStill, NothingAnswersAContextThatIsGone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.avi"));
    ASSERT_TRUE(tf::testing::writeVideoClip(path, QSize(32, 32), 4, 1, 10));
    bool answered = false;
    {
        // The context is destroyed before the event loop runs again. The wait of 700 ms then
        // outlasts the 400 ms limit, so the reader reaches its finishing step while the test is
        // still watching.
        QObject context;
        VideoStill::load(path, 1200, &context, [&](VideoStill) { answered = true; }, std::chrono::milliseconds(400));
    }
    QTest::qWait(700);
    EXPECT_FALSE(answered);
}
