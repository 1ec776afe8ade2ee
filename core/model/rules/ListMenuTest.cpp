/*
 * Tests of the menu's sections, its item texts and its sort choices. Sections are reduced to their
 * item kinds so that a whole menu can be compared at once, and the payload of the leave item is
 * then checked separately. Titles are expected in the English source text, which is what
 * translation returns when no translator is installed.
 */
#include "core/model/rules/ListMenu.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::ListMenu;

namespace {

using K = Item::Kind;

// Keeps the nesting, so a missing, empty or misplaced section shows up as well as a wrong item.
std::vector<std::vector<K>> kinds(const std::vector<Section>& sections)
{
    std::vector<std::vector<K>> out;
    for (const auto& section : sections) {
        std::vector<K> ks;
        for (const auto& item : section) {
            ks.push_back(item.kind);
        }
        out.push_back(ks);
    }
    return out;
}

} // namespace

// The inbox row passes a leaving on purpose, to show that it is ignored. The list without a
// leaving has three sections and the shared list four, the difference being the leave item.
TEST(ListMenu, SectionsForEachSubject)
{
    const auto folder = ListLeaving::leaveFolder("fm1", "f1");
    struct Case {
        const char* what;
        Subject subject;
        std::vector<std::vector<K>> expected;
    } cases[] = {
        {"inbox, even with a leaving", Subject::list(true, ListLeaving::deleteList()),
            {{K::GroupBy, K::SortBy}, {K::CopyAsText, K::ShareAsText}}},
        {"list without leaving", Subject::list(false, std::nullopt),
            {{K::GroupBy, K::SortBy}, {K::ShowHistory, K::Share}, {K::CopyAsText, K::ShareAsText}}},
        {"shared list", Subject::list(false, folder),
            {{K::GroupBy, K::SortBy}, {K::ShowHistory, K::Share}, {K::CopyAsText, K::ShareAsText}, {K::Leave}}},
        {"today", Subject::smartList(SmartList::Today), {{K::GroupBy}}},
        {"assigned", Subject::smartList(SmartList::Assigned), {{K::GroupBy}}},
        {"completed", Subject::smartList(SmartList::Completed), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kinds(sections(c.subject)), c.expected) << c.what;
    }
    const auto shared = sections(Subject::list(false, folder));
    // The kinds above do not show which leaving the item carries, so the last item is compared in
    // full and its title must name the folder.
    EXPECT_EQ(shared.back().back(), Item::leave(folder));
    EXPECT_EQ(shared.back().back().title(), QString::fromUtf8("Leave Folder…"));
    EXPECT_TRUE(shared.back().back().destructive());
}

// Leaving a list and leaving a folder share a symbol and differ in title; only deletion shows the
// trash.
TEST(ListMenu, ItemTitlesSymbolsAndDestructiveness)
{
    struct Case {
        Item item;
        const char* title;
        const char* symbol;
        bool destructive;
    } cases[] = {
        {Item::leave(ListLeaving::leaveList("m")), "Leave List…", "rectangle.portrait.and.arrow.right", true},
        {Item::leave(ListLeaving::leaveFolder("m", "f")), "Leave Folder…", "rectangle.portrait.and.arrow.right",
            true},
        {Item::leave(ListLeaving::deleteList()), "Delete List…", "trash", true},
        {Item::of(K::GroupBy), "Group By", "rectangle.3.group", false},
        {Item::of(K::SortBy), "Sort By", "arrow.up.arrow.down", false},
        {Item::of(K::ShowHistory), "Show History", "clock.arrow.circlepath", false},
        {Item::of(K::Share), "Share…", "person.badge.plus", false},
        {Item::of(K::CopyAsText), "Copy as Text", "doc.on.doc", false},
        {Item::of(K::ShareAsText), "Share as Text…", "square.and.arrow.up", false},
    };
    for (const auto& c : cases) {
        // The expected texts are UTF-8 literals with "…" in some of them, so they are decoded
        // explicitly before comparing.
        EXPECT_EQ(c.item.title(), QString::fromUtf8(c.title));
        EXPECT_EQ(c.item.symbol(), QString::fromUtf8(c.symbol)) << c.title;
        EXPECT_EQ(c.item.destructive(), c.destructive) << c.title;
    }
    // Two items of the same kind must still differ when their leaving differs.
    EXPECT_NE(Item::leave(ListLeaving::leaveList("a")), Item::leave(ListLeaving::leaveList("b")));
}

// The inbox offers three values and other lists four. The first value is "shared" in both cases,
// but its title depends on the inbox flag.
TEST(ListMenu, SortChoicesAndTheCheckedOne)
{
    // Reduces the choices to their stored values, in order, so the titles can be checked apart
    // from them.
    const auto values = [](bool inbox) {
        std::vector<QString> out;
        for (const auto& c : sortChoices(inbox)) {
            out.push_back(c.value);
        }
        return out;
    };
    EXPECT_EQ(values(false), (std::vector<QString> {"shared", "alpha", "recent", "manual"}));
    EXPECT_EQ(values(true), (std::vector<QString> {"shared", "alpha", "recent"}));
    EXPECT_EQ(sortChoices(false)[0].title, QString("Shared Order"));
    EXPECT_EQ(sortChoices(true)[0].title, QString("Manual Order"));
    EXPECT_EQ(sortChoices(true)[1].title, QString("Alphabetically"));
    // The titles of the choices common to both do not depend on the flag.
    EXPECT_EQ(sortChoices(true)[2].title, sortChoices(false)[2].title);

    // "manual" appears with both flags because only the inbox turns it into "shared". "whatever"
    // shows that an unknown value comes back unchanged.
    struct Case {
        std::optional<QString> value;
        bool inbox;
        QString checked;
    } cases[] = {
        {std::nullopt, false, "shared"},
        {std::nullopt, true, "shared"},
        {"manual", true, "shared"},
        {"manual", false, "manual"},
        {"alpha", true, "alpha"},
        {"alpha", false, "alpha"},
        {"whatever", false, "whatever"},
    };
    for (const auto& c : cases) {
        // The failure text prints "none" for a missing value, which has no text of its own.
        EXPECT_EQ(checkedSort(c.value, c.inbox), c.checked) << c.value.value_or("none").toStdString();
    }
}
