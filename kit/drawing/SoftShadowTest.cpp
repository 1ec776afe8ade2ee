/*
 * Checks the blur by itself on a square block of ink, then a whole shadow picture by its size, a
 * few pixels and the identity of the kept copy.
 */
#include "kit/drawing/SoftShadow.h"

#include <gtest/gtest.h>

#include <numeric>

namespace tf::kit {
namespace {

TEST(SoftShadow, TheBlurSpreadsAPointEvenlyAndKeepsItsInk)
{
    struct Case {
        double sigma;
        int reachAtLeast;
    };
    for (const Case& c : {Case{2, 3}, Case{6, 9}}) {
        const int side = 61;
        std::vector<unsigned char> alpha(side * side, 0);
        // A 9 × 9 block, so that integer averages keep most of its ink.
        for (int y = 26; y < 35; ++y) {
            for (int x = 26; x < 35; ++x) {
                alpha[static_cast<std::size_t>(y * side + x)] = 255;
            }
        }
        const long before = std::accumulate(alpha.begin(), alpha.end(), 0L);
        SoftShadow::blurAlpha(alpha, side, side, c.sigma);
        const auto at = [&](int x, int y) { return alpha[static_cast<std::size_t>(y * side + x)]; };
        EXPECT_LT(at(30, 30), 255) << c.sigma;
        // The block ends at x = 34. Sigma 2 looks at 30 + 4 + 1 = 35, one pixel outside it; sigma
        // 6 at 38, four outside.
        EXPECT_GT(at(30 + 4 + c.reachAtLeast / 2, 30), 0) << c.sigma;
        EXPECT_EQ(at(30 - 7, 30), at(30 + 7, 30)) << c.sigma;
        EXPECT_EQ(at(30, 30 - 7), at(30 + 7, 30)) << c.sigma;
        // Sigma 6 has reach 6, so three passes carry ink at most 18 pixels: from 26 to 8, well
        // short of the corner.
        EXPECT_EQ(at(0, 0), 0) << c.sigma;
        const long after = std::accumulate(alpha.begin(), alpha.end(), 0L);
        // Averages rounded down lose some ink, so the total may shrink by up to a fifth but must
        // not grow.
        EXPECT_GT(after, before * 8 / 10) << c.sigma;
        EXPECT_LE(after, before) << c.sigma;
    }
}

TEST(SoftShadow, APictureIsLargerByTheBlurDarkInsideClearAtItsCornersAndKept)
{
    const SoftShadow::Look look{QSize(100, 60), 16, 18, QColor(0, 0, 0, 115), 2};
    const QImage shadow = SoftShadow::picture(look);
    // (100 + 2 × 18) × 2 = 272 and (60 + 2 × 18) × 2 = 192.
    EXPECT_EQ(shadow.size(), QSize(272, 192));
    EXPECT_EQ(shadow.deviceIndependentSize(), QSizeF(136, 96));
    EXPECT_EQ(qAlpha(shadow.pixel(0, 0)), 0);
    EXPECT_GT(qAlpha(shadow.pixel(136, 96)), 100);
    EXPECT_LE(qAlpha(shadow.pixel(136, 96)), 115);
    // Equal cache keys mean the same shared pixels, so the second call did not draw again.
    EXPECT_EQ(SoftShadow::picture(look).cacheKey(), shadow.cacheKey());
    SoftShadow::Look taller = look;
    taller.size.setHeight(61);
    EXPECT_NE(SoftShadow::picture(taller).cacheKey(), shadow.cacheKey());
}

} // namespace
} // namespace tf::kit
