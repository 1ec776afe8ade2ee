/*
 * Checks the title split case by case, then the names and emoji built on it, first through the
 * string functions and then through ListRecord's own members. The tables cover the borders of the
 * rule: text symbols that need a marking scalar, emoji of several scalars, and titles where taking
 * the emoji off would leave no name.
 */
#include "core/model/rules/ListTitle.h"

#include "core/model/records/ListRecord.h"

#include <gtest/gtest.h>

using namespace tf;

namespace {

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(ListTitle, SplitsALeadingEmojiFromTheName)
{
    // Each row gives a title and its two expected parts; without an emoji the name must equal the
    // title exactly. Of two flags in a row only the first is split off, as each is a character of
    // its own. White space after the emoji is dropped, but trailing spaces stay: "Groceries  "
    // keeps both.
    struct Case {
        QString title;
        std::optional<QString> emoji;
        QString name;
    } cases[] = {
        {u("🛒 Groceries"), u("🛒"), "Groceries"},
        {u("🛒"), std::nullopt, u("🛒")},
        {u("🛒 \t\n "), std::nullopt, u("🛒 \t\n ")},
        {u("Groceries 🛒"), std::nullopt, u("Groceries 🛒")},
        {u("☺ Smile"), std::nullopt, u("☺ Smile")},
        {u("☺️ Smile"), u("☺️"), "Smile"},
        {u("1️⃣ First"), u("1️⃣"), "First"},
        {u("1⃣ First"), u("1⃣"), "First"},
        {u("#️⃣ Tags"), u("#️⃣"), "Tags"},
        {"1 First", std::nullopt, "1 First"},
        {"", std::nullopt, ""},
        {u("👍🏽 Done"), u("👍🏽"), "Done"},
        {u("🇩🇪 Berlin"), u("🇩🇪"), "Berlin"},
        {u("🇩🇪🇫🇷 Trip"), u("🇩🇪"), u("🇫🇷 Trip")},
        {u("👨‍👩‍👧 Family"), u("👨‍👩‍👧"), "Family"},
        {u("🛒Groceries"), u("🛒"), "Groceries"},
        {u("🛒\t\n Groceries  "), u("🛒"), "Groceries  "},
        {u("© Legal"), std::nullopt, u("© Legal")},
        {u("日本 Trip"), std::nullopt, u("日本 Trip")},
        {u("\u0301abc"), std::nullopt, u("\u0301abc")},
        {QString(QChar(0xD83D)) + " x", std::nullopt, QString(QChar(0xD83D)) + " x"},
    };
    for (const auto& c : cases) {
        const ListTitle::Parts parts = ListTitle::split(c.title);
        EXPECT_EQ(parts.emoji, c.emoji) << c.title.toStdString();
        EXPECT_EQ(parts.name, c.name) << c.title.toStdString();
    }
}

TEST(ListTitle, InboxShowsInboxWhateverItsTitle)
{
    // With the flag set the title's emoji is ignored too; the same title without it yields the
    // full title, "Stuff" and the cart.
    EXPECT_EQ(ListTitle::displayName(u("🛒 Stuff"), true), QString("Inbox"));
    EXPECT_EQ(ListTitle::sidebarName(u("🛒 Stuff"), true), QString("Inbox"));
    EXPECT_EQ(ListTitle::emoji(u("🛒 Stuff"), true), std::nullopt);

    EXPECT_EQ(ListTitle::displayName(u("🛒 Stuff"), false), u("🛒 Stuff"));
    EXPECT_EQ(ListTitle::sidebarName(u("🛒 Stuff"), false), QString("Stuff"));
    EXPECT_EQ(ListTitle::emoji(u("🛒 Stuff"), false), u("🛒"));
    EXPECT_EQ(ListTitle::symbol(), QString("list.bullet"));
}

TEST(ListTitle, ListRecordShowsItsTitleThroughTheRules)
{
    struct Case {
        QString title;
        bool isInbox;
        QString displayName;
        QString sidebarName;
        std::optional<QString> emoji;
    } cases[] = {
        {u("🛒 Groceries"), true, "Inbox", "Inbox", std::nullopt},
        {"", true, "Inbox", "Inbox", std::nullopt},
        {u("🛒 Groceries"), false, u("🛒 Groceries"), "Groceries", u("🛒")},
        {u("☺ Smile"), false, u("☺ Smile"), u("☺ Smile"), std::nullopt},
    };
    for (const auto& c : cases) {
        // An inbox with an empty title still reads "Inbox", since the flag decides before the
        // title is looked at.
        const ListRecord list("l1", 1, c.title, "a0", c.isInbox, std::nullopt, std::nullopt);
        EXPECT_EQ(list.displayName(), c.displayName) << c.title.toStdString();
        EXPECT_EQ(list.sidebarName(), c.sidebarName) << c.title.toStdString();
        EXPECT_EQ(list.emoji(), c.emoji) << c.title.toStdString();
        EXPECT_EQ(list.symbol(), QString("list.bullet"));
    }
}
