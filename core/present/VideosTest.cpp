/*
 * Checks video detection and length labels against tables, and thumbnails against picture files
 * written into a temporary folder. The fixture gives each test its own folder, and its helper
 * saves a plain image there and returns the path to hand to Thumbnail::image. The two oversize
 * tests write headers that announce far more pixels than the file holds, and first confirm that
 * QImageReader reports the announced size, so that the refusal comes after the header was
 * understood.
 */
#include "core/present/TestPrinting.h"
#include "core/present/Thumbnail.h"
#include "core/present/Videos.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <limits>

namespace tf {
namespace {

TEST(Videos, TypeFirstThenTheNamesExtension)
{
    struct Case {
        const char* type;
        const char* name;
        bool video;
    } cases[] = {
        {"Video/MP4", "anything.txt", true},
        {"video/quicktime", "", true},
        {"image/png", "clip.mov", false},
        {"", "Clip.MOV", true},
        {"application/octet-stream", "Clip.MOV", true},
        {"APPLICATION/OCTET-STREAM", "a.3g2", true},
        {"", "notes.txt", false},
        {"", "clip", false},
        {"", "folder.mov/clip", false},
        {"", "take.two.m4v", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Videos::isVideo(QString::fromLatin1(c.type), QString::fromLatin1(c.name)), c.video)
            << c.type << " " << c.name;
    // The generic type decides nothing by itself, so the record overload can only give true here
    // if it passes the name on as well.
    FileRecord file;
    file.contentType = QStringLiteral("application/octet-stream");
    file.name = QStringLiteral("holiday.mp4");
    EXPECT_TRUE(Videos::isVideo(file));
}

TEST(Videos, LengthLabels)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The rows sit on both sides of each limit: 0.4 is too short while 0.5 rounds up to one
    // second, 59.5 carries into the minutes, and 3599.4 rounds down and so stays in the form
    // without hours.
    struct Case {
        double seconds;
        std::optional<QString> label;
    } cases[] = {
        {0.4, std::nullopt},
        {0.5, QStringLiteral("0:01")},
        {59.5, QStringLiteral("1:00")},
        {75, QStringLiteral("1:15")},
        {3599.4, QStringLiteral("59:59")},
        {3600, QStringLiteral("1:00:00")},
        {3725, QStringLiteral("1:02:05")},
        {360000, QStringLiteral("100:00:00")},
        {-5, std::nullopt},
        {inf, std::nullopt},
        {-inf, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::max(), std::nullopt}, // must not overflow
        {1e300, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Videos::lengthLabel(c.seconds), c.label) << c.seconds;
}

// CRC-32 as PNG chunks carry it.
quint32 crc32(const QByteArray& bytes)
{
    // The register starts with all bits set and is inverted at the end; both are part of the
    // checksum's definition.
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        // Without the cast a byte of 0x80 or more could be sign-extended and disturb the upper 24
        // bits. In the loop below, 0u - (crc & 1u) is all ones or zero, so the constant is mixed
        // in only when a one bit is shifted out.
        crc ^= static_cast<unsigned char>(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// QTemporaryDir deletes the folder and its pictures when the fixture is destroyed, after each
// test.
class ThumbnailTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString picture(const char* name, int width, int height, const char* format = "png")
    {
        QImage image(width, height, QImage::Format_RGB32);
        // A new QImage has uninitialised pixels, so it is filled before it is saved.
        image.fill(Qt::darkCyan);
        const QString path = dir.filePath(QString::fromLatin1(name));
        // ASSERT_TRUE cannot be used in a function that returns a value, hence EXPECT_TRUE.
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
};

TEST_F(ThumbnailTest, LongerSideIsTheSizeAskedForAndTheOtherInProportion)
{
    const QString wide = picture("wide.png", 400, 100);
    // The scale is 120 / 400 = 0.3, which takes the height from 100 to 30.
    const auto image = Thumbnail::image(wide, 120);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(120, 30));

    const auto tall = Thumbnail::image(picture("tall.png", 90, 300), 60);
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->size(), QSize(18, 60));
}

TEST_F(ThumbnailTest, TheOrientationIsApplied)
{
    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(QStringLiteral("turned.jpg"));
    QImageWriter writer(path, "jpeg");
    if (!writer.supportsOption(QImageIOHandler::ImageTransformation))
        GTEST_SKIP() << "this Qt writes no orientation into JPEG files";
    // The pixels are still written as 400 by 100 with a note to turn them. Applied on reading,
    // that makes the picture 100 by 400, and the limit of 120 then gives 30 by 120.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(image));
    const auto thumbnail = Thumbnail::image(path, 120);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(30, 120));
}

TEST_F(ThumbnailTest, SmallPicturesAreNeverEnlarged)
{
    const auto image = Thumbnail::image(picture("small.png", 40, 20), 500);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(40, 20));
}

TEST_F(ThumbnailTest, WhatIsNoPictureGivesNone)
{
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some words, not a picture\n");
    // Closing writes out buffered bytes before the path is opened again for reading.
    file.close();
    EXPECT_EQ(Thumbnail::image(text, 100), std::nullopt);
    EXPECT_EQ(Thumbnail::image(dir.filePath(QStringLiteral("missing.png")), 100), std::nullopt);
    // The picture itself is readable, so the size of 0 is what gives none.
    EXPECT_EQ(Thumbnail::image(picture("ok.png", 10, 10), 0), std::nullopt);
}

TEST_F(ThumbnailTest, AHeaderPromisingMorePixelsThanItHoldsGivesNone)
{
    // A well-formed PNG header that announces 60000 by 60000 pixels over one pixel's data.
    const QString path = picture("huge.png", 1, 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Width and height sit at bytes 16 to 23, big-endian, inside the IHDR chunk.
    const char huge[] = {0, 0, char(0xEA), 0x60, 0, 0, char(0xEA), 0x60};
    bytes.replace(16, 8, QByteArray(huge, 8));
    // The type starts at byte 12 and takes 4 bytes, the IHDR data 13 more; the checksum follows at
    // byte 29. It has to be renewed because it covers the changed width and height.
    const quint32 crc = crc32(bytes.mid(12, 17)); // the chunk's type and data
    const char crcBytes[] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
    bytes.replace(29, 4, QByteArray(crcBytes, 4));
    // readAll left the position at the end; without going back, the bytes would be appended after
    // the old header.
    file.seek(0);
    file.write(bytes);
    file.close();
    QImageReader reader(path);
    ASSERT_EQ(reader.size(), QSize(60000, 60000)); // the header itself reads
    EXPECT_EQ(Thumbnail::image(path, 100), std::nullopt);
}

TEST_F(ThumbnailTest, PicturesBeyondTheAllocationLimitGiveNone)
{
    // A pixmap header announcing 30000 by 30000 pixels: its reader decodes at
    // full size, which Qt's allocation limit refuses before allocating.
    const QString path = dir.filePath(QStringLiteral("huge.ppm"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("P6\n30000 30000\n255\n");
    file.write(QByteArray(64, char(0x7F)));
    file.close();
    ASSERT_EQ(QImageReader(path).size(), QSize(30000, 30000));
    EXPECT_EQ(Thumbnail::image(path, 100), std::nullopt);
}

} // namespace
} // namespace tf
