/*
 * Pins down the wire names, the table and path texts derived from them, and the place of each type
 * in the account's tree. One table drives the main test in the order of allCases(); the others
 * cover texts that must not be read as a type, and use as a key in hashed containers.
 */
#include "core/model/records/EntityType.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tf {
namespace {

TEST(EntityType, NamesTablesAndFlags)
{
    struct Case {
        EntityType type;
        const char* wire;
        bool listChild;
        bool userLevel;
    };
    const Case cases[] = {
        {EntityType::root, "root", false, false},
        {EntityType::user, "user", false, false},
        {EntityType::list, "list", false, false},
        {EntityType::listMembership, "list_membership", false, false},
        {EntityType::task, "task", true, false},
        {EntityType::privateFolder, "private_folder", false, true},
        {EntityType::sharedFolder, "shared_folder", false, false},
        {EntityType::folderMembership, "folder_membership", false, false},
        {EntityType::listPreference, "list_preference", false, true},
        {EntityType::setting, "setting", false, true},
        {EntityType::note, "note", true, false},
        {EntityType::comment, "comment", true, false},
        {EntityType::file, "file", true, false},
        {EntityType::reminder, "reminder", false, true},
        {EntityType::readMarker, "read_marker", false, true},
        {EntityType::subtask, "subtask", true, false},
        {EntityType::itemLink, "item_link", true, false},
        {EntityType::link, "link", true, false},
        {EntityType::page, "page", true, false},
    };
    // An assertion that stops the test, because the loop below uses the same index for both
    // arrays.
    ASSERT_EQ(std::size(cases), EntityType::allCases().size());
    int leaves = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.wire);
        const QString wire = QString::fromLatin1(c.wire);
        // Compares by position, so reordering allCases() fails here even when the set of types is
        // unchanged.
        EXPECT_EQ(EntityType::allCases()[i], c.type);
        EXPECT_EQ(c.type.rawValue(), wire);
        EXPECT_EQ(c.type.table(), wire + "s");
        EXPECT_EQ(c.type.path(), "/" + wire + "s");
        EXPECT_EQ(c.type.isListChild(), c.listChild);
        EXPECT_EQ(c.type.isUserLevel(), c.userLevel);
        EXPECT_EQ(c.type.isLeaf(), c.listChild || c.userLevel);
        EXPECT_EQ(EntityType::fromRawValue(wire), c.type);
        leaves += c.type.isLeaf();
    }
    // Eight list children and five user-level types make 13. No type is both, and the other six
    // are neither.
    EXPECT_EQ(leaves, 13);
    EXPECT_EQ(EntityType(EntityType::readMarker).path(), QStringLiteral("/read_markers"));
}

TEST(EntityType, ReadsOnlyExactWireNames)
{
    // Near misses: the table form with its "s", the enumerator's spelling "readMarker", other
    // letter case, surrounding spaces, and "lis", a mere beginning of "list".
    for (const char* text : {"List", "tasks", "list_memberships", "", " task", "task ", "TASK", "readMarker", "lis"})
        EXPECT_FALSE(EntityType::fromRawValue(QString::fromLatin1(text)).has_value()) << text;
}

TEST(EntityType, EqualityAndHashing)
{
    std::unordered_set<EntityType> set(EntityType::allCases().begin(), EntityType::allCases().end());
    // Types that compared equal would collapse into one entry, so 19 entries show that all are
    // distinct. The set uses both the std::hash specialisation and operator==.
    EXPECT_EQ(set.size(), 19u);
    EXPECT_TRUE(EntityType(EntityType::task) == EntityType::task);
    EXPECT_FALSE(EntityType(EntityType::task) == EntityType::note);
}

} // namespace
} // namespace tf
