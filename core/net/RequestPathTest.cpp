/*
 * Checks that RequestPath makes one percent-encoded segment of each id and throws for ids that
 * cannot be one.
 */
#include "core/net/RequestPath.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(RequestPathTest, eachIdIsExactlyOneSegment)
{
    struct Case {
        QString id;
        QString segment;
    };
    // "..." passes unchanged because just "." and ".." have a special meaning in a path, and "50%"
    // shows that a percent sign is itself encoded.
    const std::vector<Case> cases = {
        {"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b", "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"},
        {"a/b", "a%2Fb"},
        {"../users", "..%2Fusers"},
        {"x?y#z", "x%3Fy%23z"},
        {"a,b", "a%2Cb"},
        {"50%", "50%25"},
        {"é", "%C3%A9"},
        {"...", "..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RequestPath::segment(c.id), c.segment) << c.id.toStdString();
    }
    EXPECT_EQ(RequestPath::make({"lists", "l/1", "children"}), "/lists/l%2F1/children");
}

TEST(RequestPathTest, idsThatNameNoResourceAreRefused)
{
    // The null string stands for the empty id.
    for (const QString& id : {QString(), QString("."), QString("..")}) {
        EXPECT_THROW(RequestPath::segment(id), RequestPathError) << id.toStdString();
        EXPECT_THROW(RequestPath::make({"tasks", id}), RequestPathError);
    }
}

} // namespace
} // namespace tf
