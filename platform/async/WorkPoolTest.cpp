#include "platform/async/WorkPool.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QSemaphore>
#include <QSize>
#include <QThreadPool>

#include <atomic>
#include <functional>

namespace tf {
namespace {

// Every thread of the work pool busy until released, as a long read keeps
// them; a thread given up on counts as one the painting waited for.
class BusyPool {
public:
    BusyPool() : threads_(workPool().maxThreadCount())
    {
        for (int i = 0; i < threads_; ++i) {
            workPool().start([this] {
                started_.release();
                if (!released_.tryAcquire(1, 5000)) {
                    ++gaveUp_;
                }
            });
        }
        started_.acquire(threads_);
    }

    // How many threads waited out their time before the release.
    int release()
    {
        released_.release(threads_);
        workPool().waitForDone();
        return gaveUp_;
    }

private:
    const int threads_;
    QSemaphore started_;
    QSemaphore released_;
    std::atomic<int> gaveUp_{0};
};

// Fills that Qt splits over its global pool: a translucent colour over 96
// spans or more (a small rounded button has that many), a gradient across
// the lines (a scroll bar's groove).
TEST(WorkPoolTest, aFillPaintedWhileOurWorkHoldsEveryThreadDoesNotWaitForIt)
{
    struct Case {
        const char* name;
        QSize size;
        std::function<void(QPainter&, const QRect&)> paint;
    };
    const Case cases[] = {
        {"translucent rounded button", {28, 28},
         [](QPainter& p, const QRect& r) {
             p.setRenderHint(QPainter::Antialiasing);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0, 0, 0, 30));
             p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 13.5, 13.5);
         }},
        {"translucent rectangle", {300, 96}, [](QPainter& p, const QRect& r) { p.fillRect(r, QColor(0, 0, 0, 30)); }},
        {"gradient across", {14, 600},
         [](QPainter& p, const QRect& r) {
             QLinearGradient ramp(r.topLeft(), r.topRight());
             ramp.setColorAt(0, Qt::white);
             ramp.setColorAt(1, Qt::gray);
             p.fillRect(r, ramp);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(c.size, QImage::Format_RGB32);
        image.fill(Qt::white);
        BusyPool busy;
        {
            QPainter painter(&image);
            c.paint(painter, image.rect());
        }
        EXPECT_EQ(busy.release(), 0);
        EXPECT_NE(image.pixelColor(c.size.width() / 2, c.size.height() / 2), QColor(Qt::white));
    }
}

} // namespace
} // namespace tf
