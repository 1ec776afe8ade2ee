/*
 * Checks the thumbnail code against real files written to a temporary folder: which kinds give a
 * picture, that it fits the box, and that a request answers once or, without a living context, not
 * at all. The synchronous function is called directly, while requests need the event loop to run
 * before their answer can arrive.
 */
#include "app/preview/FileThumbnail.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tf::app::detail;

namespace {

QString writePdf(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.fillRect(QRect(0, 0, 2000, 2000), Qt::red);
    // Ending the painter finishes the document, so the file can be read once the path is returned.
    painter.end();
    return path;
}

QString writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace

TEST(FileThumbnail, PdfPagesImagesAndOtherTypes)
{
    QTemporaryDir dir;
    QImage picture(800, 400, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString png = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(picture.save(png));
    const QString pdf = writePdf(dir.filePath(QStringLiteral("report.pdf")));
    // Suffix and header both say PDF, so this file takes the PDF branch and has to fail inside it.
    const QString broken = writeBytes(dir.filePath(QStringLiteral("broken.pdf")), "%PDF-1.4 nothing more");
    const QString unknown = writeBytes(dir.filePath(QStringLiteral("data.xyz")), QByteArray(64, '\x01'));
    const QSize pixels(380, 480);

    struct Case {
        QString path;
        bool thumbnail;
    };
    // The missing gone.png still counts as an image by its suffix, so it tests a failed read and
    // not an unknown type.
    for (const Case& c : std::vector<Case>{{png, true}, {pdf, true}, {broken, false}, {unknown, false},
                                           {dir.filePath(QStringLiteral("gone.png")), false}}) {
        const QImage image = fileThumbnail(c.path, pixels);
        EXPECT_EQ(!image.isNull(), c.thumbnail) << c.path.toStdString();
        if (!image.isNull()) {
            // The 800 × 400 picture, for one, has to shrink to 380 × 190 to fit.
            EXPECT_LE(image.width(), pixels.width());
            EXPECT_LE(image.height(), pixels.height());
        }
    }
    const QImage page = fileThumbnail(pdf, pixels);
    EXPECT_GT(page.pixelColor(page.width() / 2, page.height() / 2).red(), 200);

    // The request always answers, once, on the main thread.
    for (const QString& path : {png, pdf, broken, unknown}) {
        QObject context;
        int answers = 0;
        QImage answered;
        requestFileThumbnail(path, &context, [&](QImage image) {
            ++answers;
            answered = std::move(image);
        });
        // Waiting this way runs the event loop, through which the watcher reports its result.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers > 0; }, 5000));
        EXPECT_EQ(answers, 1) << path.toStdString();
        // The broken and the unknown file have no thumbnail, so their answer comes from the icon
        // fallback.
        EXPECT_FALSE(answered.isNull()) << path.toStdString();
    }
}

TEST(FileThumbnail, AContextGoneFirstGetsNoAnswer)
{
    QTemporaryDir dir;
    const QString pdf = writePdf(dir.filePath(QStringLiteral("report.pdf")));
    int answers = 0;
    {
        QObject context;
        // The context dies at the end of this block, before the event loop has run, and its
        // watcher goes with it.
        requestFileThumbnail(pdf, &context, [&](QImage) { ++answers; });
    }
    requestFileThumbnail(pdf, nullptr, [&](QImage) { ++answers; });
    QObject later;
    bool done = false;
    // Running the loop until this later request answers gives a stray answer to the earlier ones
    // the time to show up.
    requestFileThumbnail(pdf, &later, [&](QImage) { done = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_EQ(answers, 0);
}
