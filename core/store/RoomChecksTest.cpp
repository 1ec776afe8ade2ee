/*
 * Fills a store with child rows and asks the room checks whether one more fits, at the limit and
 * one short of it. The checks run inside Store::write, as they do in a real create, and a refusal
 * comes back as the text of the EngineError thrown there. The sentences are compared word for
 * word, so a change of wording breaks these tests.
 */
#include "core/store/RoomChecks.h"

#include "core/model/values/EngineError.h"
#include "core/store/Store.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;

class RoomChecksTest : public ::testing::Test {
protected:
    Store store{std::nullopt};
    // Runs on across calls and tables, so no two children in a test share an id: the first 1999
    // comments take c0 to c1998, the next five c1999 to c2003.
    int next = 0;

    template <class R>
    void addChildren(const QString& taskID, int count)
    {
        store.write([&](Handle& h) {
            for (int n = 0; n < count; ++n) {
                R child;
                child.id = QStringLiteral("c%1").arg(next++);
                child.taskID = taskID;
                RowCoding::insert(h, child);
            }
        });
    }

    // The user's sentence when the check throws EngineError, none when it passes; an exception of
    // another type escapes and fails the test.
    std::optional<QString> refusal(const std::function<void(Handle&)>& check)
    {
        try {
            store.write(check);
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), EngineError::Kind::Invalid);
            return e.text();
        }
        return std::nullopt;
    }
};

TEST_F(RoomChecksTest, AToDoHoldsExactlyItsLimit)
{
    const auto check = [&](EntityType child, std::int64_t limit) {
        return refusal([&](Handle& h) { RoomChecks::ensureTaskHasRoom(child, QStringLiteral("t1"), limit, h); });
    };
    addChildren<CommentRecord>(QStringLiteral("t1"), 1999);
    addChildren<CommentRecord>(QStringLiteral("t2"), 5);
    // 1999 held and one more make 2000, which the limit allows; the five rows of t2 do not count.
    EXPECT_EQ(check(EntityType::comment, 2000), std::nullopt);
    addChildren<CommentRecord>(QStringLiteral("t1"), 1);
    EXPECT_EQ(check(EntityType::comment, 2000), QStringLiteral("This to-do is full (at most 2,000)."));

    addChildren<LinkRecord>(QStringLiteral("t1"), 199);
    EXPECT_EQ(check(EntityType::link, 200), std::nullopt);
    addChildren<LinkRecord>(QStringLiteral("t1"), 1);
    EXPECT_EQ(check(EntityType::link, 200), QStringLiteral("This to-do is full (at most 200)."));
}

TEST_F(RoomChecksTest, AFileOfExactlyTheByteLimitFits)
{
    FileRecord file;
    file.id = QStringLiteral("f1");
    file.taskID = QStringLiteral("t1");
    file.name = QStringLiteral("movie.mp4");
    const Limits limits;
    file.byteSize = limits.fileBytes;
    EXPECT_EQ(refusal([&](Handle& h) { RoomChecks::ensureFileFits(file, limits, h); }), std::nullopt);
    file.byteSize = limits.fileBytes + 1;
    EXPECT_EQ(refusal([&](Handle& h) { RoomChecks::ensureFileFits(file, limits, h); }),
              QStringLiteral("“movie.mp4” is too big. Files can be up to 1000 MB."));

    Limits oneFile;
    oneFile.filesPerTask = 1;
    addChildren<FileRecord>(QStringLiteral("t1"), 1);
    // One byte is within the size limit, so only the count can refuse this file.
    file.byteSize = 1;
    EXPECT_EQ(refusal([&](Handle& h) { RoomChecks::ensureFileFits(file, oneFile, h); }),
              QStringLiteral("This to-do is full (at most 1)."));
}

} // namespace
} // namespace tf
