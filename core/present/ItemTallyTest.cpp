/*
 * Checks that a tally changed through put() and remove() ends with the same sums as one counted
 * afresh. The first test runs a table of changes against two starting points, a tally filled by
 * put() and one built whole from a vector, and then empties each by id to prove that the index
 * followed every move. The second test pins exact sums in text form, including the removal of keys
 * that reach zero.
 */
#include "core/present/ItemTally.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace tf {
namespace {

using Kind = TaskRecord::Kind;
using Item = ItemFilter::Item;

// The defaults give an open item without a file type, so a case spells out only what differs.
Item item(Kind kind, const char* title, bool completed = false, std::optional<QString> fileType = std::nullopt)
{
    return Item(kind, QString::fromUtf8(title), std::move(fileType), completed);
}

// Puts all the sums in one line, for failure messages and for the exact comparisons in the second
// test. Types and tags come out in the maps' code point order.
std::string describe(const ItemTally& t)
{
    std::string out = "open " + std::to_string(t.open()) + ", todos " + std::to_string(t.todos()) + ", pages "
        + std::to_string(t.pages()) + ", links " + std::to_string(t.links()) + ", types";
    for (const auto& [type, count] : t.fileTypes())
        out += " " + type.toStdString() + "=" + std::to_string(count);
    out += ", tags";
    for (const auto& [tag, count] : t.tags())
        out += " " + tag.toStdString() + "=" + std::to_string(count);
    return out;
}

// Items by id, changed one at a time: the kept tally must count what a new
// tally of the items as they end up counts.
TEST(ItemTally, ChangesItemByItemCountAsAFreshTally)
{
    using Items = std::map<QString, Item>;
    const Items start{{"a", item(Kind::todo, "Milk #shop")}, {"b", item(Kind::todo, "Bread #shop #home")},
        {"c", item(Kind::page, "Plan #home")}, {"d", item(Kind::file, "Scan", false, QStringLiteral("PDF"))},
        {"e", item(Kind::todo, "Old #done", true)}};
    struct Case {
        const char* what;
        std::function<void(Items&)> change;
    };
    const Case cases[] = {
        {"a tag added", [](Items& items) { items["a"] = item(Kind::todo, "Milk #shop #dairy"); }},
        {"the last carrier of a tag renamed", [](Items& items) { items["c"] = item(Kind::page, "Plan"); }},
        {"completed", [](Items& items) { items["b"] = item(Kind::todo, "Bread #shop #home", true); }},
        {"reopened", [](Items& items) { items["e"] = item(Kind::todo, "Old #done"); }},
        {"removed", [](Items& items) { items.erase("d"); }},
        {"removed while completed", [](Items& items) { items.erase("e"); }},
        {"a kind changed", [](Items& items) { items["a"] = item(Kind::link, "Milk #shop"); }},
        {"a file type changed", [](Items& items) { items["d"] = item(Kind::file, "Scan", false, QStringLiteral("ZIP")); }},
        {"a new item", [](Items& items) { items["f"] = item(Kind::file, "Photo #home", false, QStringLiteral("PNG")); }},
        {"a tag written twice", [](Items& items) { items["f"] = item(Kind::todo, "#home and #home"); }},
        {"everything removed", [](Items& items) { items.clear(); }},
    };
    // Kept item by item from the start, or counted whole, where the items
    // are named by their place and found by id only once they change.
    std::vector<Item> whole;
    // The whole count names items by position, so a to e become "0" to "4" in the map's order.
    std::map<QString, QString> placeOf;
    for (const auto& [id, it] : start) {
        placeOf[id] = QString::number(whole.size());
        whole.push_back(it);
    }
    for (const bool counted : {false, true}) {
        // The new item f has no place in the whole count and keeps its own id in both runs.
        const auto idOf = [&](const QString& id) { return counted && placeOf.contains(id) ? placeOf[id] : id; };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (counted ? ", counted whole" : ", kept item by item"));
            Items items = start;
            ItemTally kept;
            if (counted) {
                kept = ItemTally(whole);
            } else {
                for (const auto& [id, it] : items)
                    kept.put(id, it);
            }
            c.change(items);
            // All remaining items are put again, not only the changed one, so replacing a share by
            // an equal one is exercised as well.
            for (const auto& [id, it] : items)
                kept.put(idOf(id), it);
            // Only start items can be missing afterwards, as no case both adds and removes an
            // item. Removing d makes e, the last entry, move into its place; removing e takes the
            // path without a move.
            for (const auto& [id, it] : start) {
                if (!items.contains(id))
                    kept.remove(idOf(id));
            }
            std::vector<Item> fresh;
            for (const auto& [id, it] : items)
                fresh.push_back(it);
            EXPECT_EQ(kept, ItemTally(fresh)) << describe(kept) << "\nfresh: " << describe(ItemTally(fresh));
            // The sums do not reveal which ids are held, so that is checked separately, also for
            // the completed e.
            for (const auto& [id, it] : start)
                EXPECT_EQ(kept.contains(idOf(id)), items.contains(id)) << id.toStdString();
            // What is left is found again by its id after the others moved.
            for (const auto& [id, it] : items)
                kept.remove(idOf(id));
            // A wrong place left by an earlier move would take out another item's share or none,
            // and some sum would stay above or below zero.
            EXPECT_EQ(kept, ItemTally()) << describe(kept);
        }
    }
}

TEST(ItemTally, CountsOpenItemsByKindFileTypeAndTagAndDropsWhatReachesZero)
{
    ItemTally t;
    t.put(QStringLiteral("a"), item(Kind::todo, "Milk #shop #Home"));
    t.put(QStringLiteral("b"), item(Kind::file, "Scan #shop", false, QStringLiteral("PDF")));
    t.put(QStringLiteral("c"), item(Kind::page, "Done #old", true));
    // a adds home and shop, b adds shop and PDF, and the completed c adds nothing, not even its
    // tag old.
    EXPECT_EQ(describe(t), "open 2, todos 1, pages 0, links 0, types PDF=1, tags home=1 shop=2");
    EXPECT_TRUE(t.contains(QStringLiteral("c"))) << "a completed item is known though it counts nothing";

    // Retitling b takes shop from 2 to 1 and removing a takes it to 0, so the tags end up empty.
    // Removing an id that was never put changes nothing.
    t.put(QStringLiteral("b"), item(Kind::file, "Scan", false, QStringLiteral("PDF")));
    t.remove(QStringLiteral("a"));
    t.remove(QStringLiteral("unknown"));
    EXPECT_EQ(describe(t), "open 1, todos 0, pages 0, links 0, types PDF=1, tags");
    t.put(QStringLiteral("b"), item(Kind::file, "Scan", true, QStringLiteral("PDF")));
    EXPECT_EQ(describe(t), "open 0, todos 0, pages 0, links 0, types, tags");
    // b and c are still held here, yet the tally equals an empty one because equality looks at the
    // sums alone.
    EXPECT_EQ(t, ItemTally());
}

} // namespace
} // namespace tf
