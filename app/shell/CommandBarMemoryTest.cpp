/*
 * Checks the command bar's memory against files in a test home, through the load functions and,
 * where the form of the file matters, by its exact bytes. The cases cover bare ids, the order and
 * limit of the lists, writes skipped when nothing changes, malformed content and a home that was
 * not made.
 */
#include "app/shell/CommandBarMemory.h"

#include "app/shell/AppHome.h"
#include "platform/files/BackgroundWriter.h"
#include "testing/app/AppHomeFixture.h"

#include <QFileInfo>

namespace tf::testing {
namespace {

namespace Memory = app::CommandBarMemory;
namespace AppHome = app::AppHome;

class CommandBarMemoryTest : public AppHomeFixture {
protected:
    CommandBarMemoryTest() { makeHome(); }
};

TEST_F(CommandBarMemoryTest, RecentEntriesLoadInKeyForm)
{
    put(AppHome::recentFile(), R"(["go:inbox","inbox","list:L1","item:T1","command:new","listy","addto:"])");
    // Only the three known prefixes count, so "go:inbox", "listy" and "addto:" are taken for bare
    // command ids.
    EXPECT_EQ(Memory::loadRecent(), QStringList({"command:go:inbox", "command:inbox", "list:L1", "item:T1",
                                        "command:new", "command:listy", "command:addto:"}));
    Memory::saveRecent({"item:T2", "command:new"});
    EXPECT_EQ(bytes(AppHome::recentFile()), QByteArray(R"(["item:T2","command:new"])"));
    EXPECT_EQ(Memory::loadRecent(), QStringList({"item:T2", "command:new"}));
}

TEST_F(CommandBarMemoryTest, AShownListGoesFirstOnceAndTheOldestFallsOffPastEight)
{
    Memory::rememberRecentList("a");
    Memory::rememberRecentList("b");
    Memory::rememberRecentList("a");
    EXPECT_EQ(bytes(AppHome::recentListsFile()), QByteArray(R"(["a","b"])"));
    for (const char* id : {"c", "d", "e", "f", "g", "h", "i"}) {
        Memory::rememberRecentList(id);
    }
    // The seven new ids go before "a" and "b", making nine; "b", the least recently shown, is the
    // one dropped.
    EXPECT_EQ(Memory::loadRecentLists(), QStringList({"i", "h", "g", "f", "e", "d", "c", "a"}));
}

TEST_F(CommandBarMemoryTest, ShowingTheListAlreadyFirstLeavesTheFileUntouched)
{
    // Not as this program writes it, so that any rewrite shows.
    const QByteArray written = "[ \"a\",\n  \"b\" ]";
    put(AppHome::recentListsFile(), written);
    Memory::rememberRecentList("a");
    EXPECT_EQ(bytes(AppHome::recentListsFile()), written);
    Memory::rememberRecentList("b");
    EXPECT_EQ(bytes(AppHome::recentListsFile()), QByteArray(R"(["b","a"])"));
}

TEST_F(CommandBarMemoryTest, AnythingButAnArrayOfTextsReadsAsEmptyAndIsReplacedAtTheNextWrite)
{
    // In turn: no content, an object, a number, a number among texts, a null among texts, a byte
    // that is not valid UTF-8, and an array left open.
    const char* files[] = {"", "{\"0\":\"a\"}", "7", "[\"a\",1]", "[\"a\",null]", "[\"\xff\"]", "[\"a\""};
    for (const char* file : files) {
        put(AppHome::recentFile(), file);
        put(AppHome::recentListsFile(), file);
        EXPECT_EQ(Memory::loadRecent(), QStringList()) << file;
        EXPECT_EQ(Memory::loadRecentLists(), QStringList()) << file;
        Memory::rememberRecentList("x");
        EXPECT_EQ(bytes(AppHome::recentListsFile()), QByteArray(R"(["x"])")) << file;
    }
}

TEST_F(CommandBarMemoryTest, WithoutAWritableHomeNothingIsRememberedAndNothingFails)
{
    useHome(QStringLiteral("not-made"));
    Memory::rememberRecentList("a");
    Memory::saveRecent({"command:new"});
    // Queued texts read back from the writer, so the flush has to come before the loads for these
    // to show what reached the disk.
    BackgroundWriter::shared().flush();
    EXPECT_EQ(Memory::loadRecentLists(), QStringList());
    EXPECT_EQ(Memory::loadRecent(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(home));
}

} // namespace
} // namespace tf::testing
