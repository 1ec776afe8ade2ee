/*
 * Checks the parser line by line, then on a whole text with ticked items counted. Both tests
 * compare complete items, so text and checked state have to match together.
 */
#include "core/model/rules/Checklist.h"

#include <gtest/gtest.h>

using namespace tf;

TEST(Checklist, ReadsTheBoxedLinesOfAText)
{
    struct Case {
        QString line;
        std::optional<ChecklistItem> item;
    } cases[] = {
        {"- [ ] milk", ChecklistItem("milk", false)},
        {"* [x] eggs", ChecklistItem("eggs", true)},
        {"  - [X] bread", ChecklistItem("bread", true)},
        {"\t* [ ] tab indented", ChecklistItem("tab indented", false)},
        {"- [ ] [a] and ] more  ", ChecklistItem("[a] and ] more  ", false)},
        {"- [ ] ", ChecklistItem("", false)},
        {"- [ ] ends in CR\r", ChecklistItem("ends in CR\r", false)},
        {"- [x] ", ChecklistItem("", true)},
        {"-[ ] no space after dash", std::nullopt},
        {"- [] empty box", std::nullopt},
        {"- [x]no space after box", std::nullopt},
        {"- [y] other mark", std::nullopt},
        {"+ [ ] plus", std::nullopt},
        {"text - [ ] later", std::nullopt},
        {"- [ ]", std::nullopt},
        {"", std::nullopt},
        {QString::fromUtf8("- [ ] \u0301mark on the space"), std::nullopt},
        {QString::fromUtf8("- [x] 日本 👍🏽"), ChecklistItem(QString::fromUtf8("日本 👍🏽"), true)},
    };
    // Item text is kept as written: trailing spaces, a carriage return and further brackets stay.
    // "- [ ]" fails for want of the closing space, and the line with U+0301 fails because that
    // mark combines with the space after the box.
    for (const auto& c : cases) {
        EXPECT_EQ(Checklist::readLine(c.line), c.item) << c.line.toStdString();
    }
}

TEST(Checklist, ItemsFollowTheTextsLines)
{
    const auto items = Checklist::read("Shopping\n- [ ] milk\n* [x] eggs\n\n  - [X] bread\n-[ ] not this");
    const std::vector<ChecklistItem> expected {{"milk", false}, {"eggs", true}, {"bread", true}};
    EXPECT_EQ(items, expected);
    // Eggs and bread are ticked, one with "x" and one with "X"; milk is not.
    EXPECT_EQ(Checklist::ticked(items), 2);
    EXPECT_TRUE(Checklist::read("").empty());
    EXPECT_TRUE(Checklist::read("no boxes\nat all").empty());
    EXPECT_EQ(Checklist::ticked({}), 0);
}
