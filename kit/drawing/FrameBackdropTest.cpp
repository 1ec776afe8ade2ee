/*
 * Shows half see-through frames on a view in a real window and checks what the window then holds.
 * BackdropScene stacks the window, a yellow widget and the view, and starts the play; a test then
 * advances the clock or changes a widget, calls drawn() to let the window settle, and reads the
 * centre pixel from the backing store. The expected colour comes from blendedOver(), and the paint
 * counts tell whether the widgets under the view had to draw again.
 */
#include "kit/drawing/ContentFrames.h"
#include "kit/drawing/FrameBackdrop.h"
#include "kit/drawing/WindowDisplay.h"

#include <QBackingStore>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace std::chrono_literals;
using namespace tf;
using namespace tf::kit;

namespace {

// Fills itself in one colour and counts its paints.
class FilledPane : public QWidget {
public:
    using QWidget::QWidget;
    QColor own = Qt::white;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), own);
    }
};

QImage halfClear(const QColor& color)
{
    // Every pixel is alike, so stretching the frame over a view does not change its colour and one
    // pixel stands for all of it.
    QImage image(QSize(20, 10), QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Half see-through frames, each its own colour.
std::vector<QImage> halfFrames()
{
    return {halfClear(QColor(255, 0, 0, 128)), halfClear(QColor(0, 160, 0, 128)),
            halfClear(QColor(0, 0, 255, 128))};
}

// `frame` over `under`, blended as the window's pixels blend them.
QColor blendedOver(const QColor& under, const QImage& frame)
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(under);
    // Blended by QPainter and not by a formula, so that the rounding is Qt's own. The temporary
    // painter ends with this statement, before the pixel is read.
    QPainter(&pixel).drawImage(QRect(0, 0, 1, 1), frame, QRect(0, 0, 1, 1));
    return pixel.pixelColor(0, 0);
}

// A shown window, a widget stacked under the view, and the view, which
// draws nothing of its own, running three frames of 100 ms each.
struct BackdropScene {
    FakeClock clock;
    std::unique_ptr<FilledPane> window = std::make_unique<FilledPane>();
    // Siblings stack in the order they are made, so the view made next lies over this one. The
    // window owns both.
    FilledPane* under = new FilledPane(window.get());
    QWidget* view = new QWidget(window.get());

    BackdropScene()
    {
        window->resize(80, 40);
        under->own = Qt::yellow;
        under->setGeometry(10, 5, 40, 30);
        // Wholly inside the widget under it, which spans 10 to 50 across and 5 to 35 down, so
        // yellow lies behind all of the view.
        view->setGeometry(20, 10, 20, 10);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ContentFrames::play(view, "ribbon", halfFrames(), 300ms, clock);
        drawn();
    }

    // The window as drawn once it is at rest.
    void drawn()
    {
        // One turn may not be enough: a paint can queue a renewal of the backdrop, which runs in a
        // later turn and asks for another paint.
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
            layOutAndDisplayVisibleWindows();
        }
    }

    // What the window holds at the view's centre.
    QColor onScreen() const
    {
        // The cast holds only where the backing store paints into a QImage.
        const auto* pixels = static_cast<const QImage*>(window->backingStore()->paintDevice());
        const QPoint centre = view->geometry().center();
        // The centre is in device-independent pixels and the image is indexed in device pixels:
        // (29, 14) becomes (58, 28) at ratio 2.
        return pixels->pixelColor(centre * pixels->devicePixelRatio());
    }
};

} // namespace

TEST(FrameBackdrop, ANewFrameRepaintsTheViewAloneOverWhatLiesUnderIt)
{
    BackdropScene s;
    EXPECT_EQ(s.onScreen(), blendedOver(Qt::yellow, halfFrames()[0]));
    // Counted once the first frame is up and the backdrop is kept. From here on neither number may
    // grow while frames change.
    const int windowPaints = s.window->paints;
    const int underPaints = s.under->paints;
    s.clock.advance(100ms);
    s.drawn();
    EXPECT_EQ(s.onScreen(), blendedOver(Qt::yellow, halfFrames()[1]));
    s.clock.advance(100ms);
    s.drawn();
    EXPECT_EQ(s.onScreen(), blendedOver(Qt::yellow, halfFrames()[2]));
    EXPECT_EQ(s.window->paints, windowPaints);
    EXPECT_EQ(s.under->paints, underPaints);

    // These last 100 ms end the play. The view draws nothing itself, so plain yellow means that
    // the frame is gone and the widget under it shows through.
    s.clock.advance(100ms);
    s.drawn();
    EXPECT_EQ(ContentFrames::running(s.view, "ribbon"), nullptr);
    EXPECT_FALSE(s.view->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(s.onScreen(), QColor(Qt::yellow));
}

TEST(FrameBackdrop, AChangeUnderTheViewShowsUnderTheFrameOnceDrawn)
{
    struct Case {
        const char* name;
        std::function<void(BackdropScene&)> change;
        QColor under;
    };
    // Each case names the colour that should lie under the view afterwards. White is the window's
    // own: it shows when the yellow widget is hidden, and when the view moves to 55, past that
    // widget's right edge at 50.
    const std::vector<Case> cases = {
        {"the widget under it recoloured", [](BackdropScene& s) { s.under->own = Qt::cyan; s.under->update(); }, Qt::cyan},
        {"the widget under it hidden", [](BackdropScene& s) { s.under->hide(); }, Qt::white},
        {"the view moved off it", [](BackdropScene& s) { s.view->move(55, 10); }, Qt::white},
        {"a widget raised over the view's place, then lowered",
         [](BackdropScene& s) {
             // No events are handled between raising and lowering, so the widget ends up under the
             // view again and only its colour differs from the start.
             s.under->raise();
             s.under->own = Qt::magenta;
             s.under->update();
             s.under->lower();
         },
         Qt::magenta},
    };
    for (const Case& c : cases) {
        BackdropScene s;
        c.change(s);
        s.drawn();
        EXPECT_EQ(s.onScreen(), blendedOver(c.under, halfFrames()[0])) << c.name;
        // The first check may pass on the repaint that the change caused. The next frame is laid
        // over what was kept after it, so stale pixels would show here.
        s.clock.advance(100ms);
        s.drawn();
        EXPECT_EQ(s.onScreen(), blendedOver(c.under, halfFrames()[1])) << c.name;
    }
}

TEST(FrameBackdrop, APictureMadeMidwayShowsWhatLiesUnderTheFrame)
{
    BackdropScene s;
    s.clock.advance(100ms);
    s.drawn();
    // A grab paints outside the window's backing store, where the view still draws its kept
    // backdrop but also queues a renewal. The check after drawn() makes sure that the renewal
    // leaves the window right.
    const QImage picture = s.window->grab().toImage();
    const QPoint centre = s.view->geometry().center() * picture.devicePixelRatio();
    EXPECT_EQ(picture.pixelColor(centre), blendedOver(Qt::yellow, halfFrames()[1]));
    s.drawn();
    EXPECT_EQ(s.onScreen(), blendedOver(Qt::yellow, halfFrames()[1]));
}

TEST(FrameBackdrop, AViewOpaqueByItselfStaysSo)
{
    BackdropScene s;
    auto* solid = new FilledPane(s.window.get());
    solid->setAttribute(Qt::WA_OpaquePaintEvent);
    solid->setGeometry(20, 10, 20, 10);
    // A child added to a window already on screen stays hidden until it is shown itself.
    solid->show();
    ContentFrames::play(solid, "ribbon", halfFrames(), 300ms, s.clock);
    s.drawn();
    s.clock.advance(300ms);
    s.drawn();
    // FrameBackdrop keeps no pointer to a view that was opaque beforehand, so its release() cannot
    // clear this attribute.
    EXPECT_TRUE(solid->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(s.onScreen(), QColor(Qt::white));
}
