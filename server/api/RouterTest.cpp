/*
 * Checks the counted form of Router::segments against a table of paths, and against the uncounted
 * form wherever that one finds the asked number of segments.
 */
#include "server/api/Router.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

TEST(Router, SegmentsOfACountAreThePathsOfThatCountOnly)
{
    struct Case {
        const char* path;
        qsizetype count;
        std::optional<QStringList> expected;
    };
    // "/" and "/join" hold one slash each but have 0 and 1 segments, so they test more than the
    // slash count. "join/abc" also has one slash, but not at its start.
    const Case cases[] = {
        {"/join/abc", 2, QStringList{"join", "abc"}},
        {"/join/a%2Fb", 2, QStringList{"join", "a/b"}},
        {"/join/", 2, QStringList{"join", ""}},
        {"/api/v1/tasks", 2, std::nullopt},
        {"/api/v1/tasks", 3, QStringList{"api", "v1", "tasks"}},
        {"/join", 2, std::nullopt},
        {"/join", 1, QStringList{"join"}},
        {"/", 1, std::nullopt},
        {"/", 0, QStringList{}},
        {"join/abc", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.path << " in " << c.count);
        EXPECT_EQ(Router::segments(QString::fromLatin1(c.path), c.count), c.expected);
        // Of its own count, the path splits as it always did.
        const auto whole = Router::segments(QString::fromLatin1(c.path));
        if (whole && whole->size() == c.count) {
            EXPECT_EQ(c.expected, whole);
        }
    }
}

} // namespace
} // namespace tf::server
