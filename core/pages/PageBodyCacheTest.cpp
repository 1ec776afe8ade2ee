/*
 * Checks that the cache answers by content and drops the oldest body once it is full. The cache is
 * shared by the whole process and is not cleared between tests, so a body expected to be missing
 * must not have been stored earlier.
 */
#include "core/pages/PageBodyCache.h"

#include "core/pages/PageBase.h"
#include "core/pages/PageDocument.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

QByteArray bodyOf(const std::vector<PageBlock>& blocks)
{
    return PageDocument(blocks).save();
}

// Kept blocks are found by the body's bytes, whichever array holds them;
// another body is opened, and a broken one reads as an empty page.
TEST(PageBodyCache, FindsBlocksByTheBodysBytes)
{
    const std::vector<PageBlock> blocks{PageBlock::textBlock(QStringLiteral("one"), std::nullopt, {}, QStringLiteral("b1"))};
    const QByteArray body = bodyOf(blocks);
    // Differs from what the body really decodes to, so getting it back proves that the answer came
    // from the cache and not from opening the body.
    const std::vector<PageBlock> told{PageBlock::textBlock(QStringLiteral("told"), std::nullopt, {}, QStringLiteral("b1"))};
    PageBodyCache::remember(body, told);
    // Built from pointer and size, which copies the bytes into a buffer of its own, so a match
    // can't come from shared storage.
    const QByteArray copy(body.constData(), body.size());
    ASSERT_NE(PageBodyCache::find(copy), nullptr);
    EXPECT_EQ(*PageBodyCache::find(copy), told) << "what the writer read is what a reader gets";

    const std::vector<PageBlock> other{PageBlock::textBlock(QStringLiteral("two"), std::nullopt, {}, QStringLiteral("b2"))};
    const QByteArray otherBody = bodyOf(other);
    EXPECT_EQ(PageBodyCache::find(otherBody), nullptr);
    EXPECT_EQ(PageBase::blocksOf(otherBody), other);
    EXPECT_NE(PageBodyCache::find(otherBody), nullptr) << "a body opened once is kept";

    EXPECT_TRUE(PageBase::blocksOf(QByteArray("not a page")).empty());
}

TEST(PageBodyCache, KeepsTheLatestBodiesOnly)
{
    std::vector<QByteArray> bodies;
    // Runs up to and including the capacity, which stores one body too many: with room for four,
    // bodies 0 to 4 go in and body 0 drops out.
    for (int i = 0; i <= PageBodyCache::capacity; ++i) {
        const std::vector<PageBlock> blocks{
            PageBlock::textBlock(QStringLiteral("line %1").arg(i), std::nullopt, {}, QStringLiteral("b1"))};
        bodies.push_back(bodyOf(blocks));
        PageBodyCache::remember(bodies.back(), blocks);
    }
    EXPECT_EQ(PageBodyCache::find(bodies.front()), nullptr);
    for (std::size_t i = 1; i < bodies.size(); ++i)
        EXPECT_NE(PageBodyCache::find(bodies[i]), nullptr) << i;
    // Found again, a body is the latest: the oldest other one goes first.
    PageBodyCache::remember(bodies[1], PageBase::blocksOf(bodies[1]));
    // Before this the order is 1, 4, 3, 2, so bringing back body 0 pushes out body 2 and spares
    // body 1.
    PageBodyCache::remember(bodies.front(), PageBase::blocksOf(bodies.front()));
    EXPECT_NE(PageBodyCache::find(bodies[1]), nullptr);
    EXPECT_EQ(PageBodyCache::find(bodies[2]), nullptr);
}

} // namespace
} // namespace tf
