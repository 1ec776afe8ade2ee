/*
 * Draws a ThinScrollBar and a plain QScrollBar with the same style sheet over the same kind of
 * backdrop and expects identical pixels. The thin bar is drawn while HeldGlobalPool is in place,
 * to show that its painting does not depend on the pool.
 */
#include "kit/drawing/ThinScrollBar.h"

#include "testing/desktop/HeldGlobalPool.h"
#include "testing/desktop/NoisyBackdrop.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QScrollBar>
#include <QWidget>

#include <string>

namespace tf::kit {
namespace {

using testing::HeldGlobalPool;
using testing::noisyBackdrop;

struct Handle {
    const char* name;
    int height;
    // The handle takes about pageStep / (2000 + pageStep) of the bar: 1500 gives 43 %, while 20
    // gives 1 %, where the sheet's min-height of 24px takes over.
    int pageStep;
    int value;
};

// Range 0 to 2000: the page step sets the handle's length.
const Handle handles[] = {
    {"a tall handle at the top", 400, 1500, 0},
    {"a tall handle in the middle", 400, 1500, 700},
    {"a tall handle at the end", 400, 1500, 2000},
    {"a handle of about a quarter", 400, 400, 900},
    {"the shortest handle", 400, 20, 1300},
    {"a handle almost the bar", 300, 40000, 1000},
};

void placed(QScrollBar& bar, const Handle& b)
{
    // The range comes first because setValue() clamps to it: a new bar ends at 99, which would cut
    // 700 short.
    bar.setRange(0, 2000);
    bar.setPageStep(b.pageStep);
    bar.setValue(b.value);
    bar.resize(bar.sizeHint().width(), b.height);
}

QImage thinPicture(QScrollBar& bar, qreal ratio)
{
    QImage image = noisyBackdrop(bar.size(), ratio);
    // Without DrawWindowBackground the backdrop stays visible around and through the translucent
    // handle.
    bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The same sheet on a plain bar draws the handle whole.
TEST(ThinScrollBar, EndsWhileQtsPoolIsHeldWithThePictureOfItsSheetDrawnWhole)
{
    ThinScrollBar thin;
    QScrollBar plain(Qt::Vertical);
    plain.setStyleSheet(thin.styleSheet());
    EXPECT_EQ(thin.sizeHint().width(), 7);
    for (const Handle& b : handles) {
        for (const qreal ratio : {1.0, 2.0, 3.0, 1.5}) {
            SCOPED_TRACE(std::string(b.name) + " at ratio " + std::to_string(ratio));
            placed(thin, b);
            placed(plain, b);
            // The plain bar is drawn before the pool is held, since its fills may need the pool.
            const QImage expected = thinPicture(plain, ratio);
            // True for 1.5 only; there the pixels are still compared but the pool's count is not.
            const bool whole = ratio != int(ratio);
            QImage image;
            {
                HeldGlobalPool held(whole ? 50 : 2000);
                image = thinPicture(thin, ratio);
                if (!whole) {
                    EXPECT_EQ(held.release(), 0);
                }
            }
            EXPECT_TRUE(image == expected);
        }
    }
}

} // namespace
} // namespace tf::kit
