/*
 * Tests of the lookup order, the limit on suggestions and the query handed to the id predicate.
 * Results are compared by list id, which also fixes their order.
 */
#include "core/model/rules/ListLookup.h"

#include <gtest/gtest.h>

using namespace tf;

namespace {

// Only id, title and the inbox flag vary; the other record values are fixed.
ListRecord namedList(const QString& id, const QString& title, bool inbox = false)
{
    return ListRecord(id, 1, title, "a0", inbox, std::nullopt, std::nullopt);
}

std::vector<QString> ids(const std::vector<ListRecord>& lists)
{
    std::vector<QString> out;
    for (const auto& l : lists) {
        out.push_back(l.id);
    }
    return out;
}

bool sameID(const QString& id, const QString& query)
{
    return id == query;
}

} // namespace

// "WORK" finds two lists because every title hit of a step is returned. "groceries" finds "🥕
// Groceries" only in the name step, and so does the query with a different emoji in front.
// "inbox\n" is no exact match, since the trimming covers spaces and tabs only, but still leads to
// a suggestion.
TEST(ListLookup, FindsByIdThenTitleThenNameThenSuggests)
{
    const std::vector<ListRecord> lists {
        namedList("in", "Stuff", true),
        namedList("l1", QString::fromUtf8("🥕 Groceries")),
        namedList("l2", "Work"),
        namedList("l3", QString::fromUtf8("Café")),
        namedList("l4", QString::fromUtf8("日本")),
        namedList("l5", "work"),
    };
    struct Case {
        QString query;
        std::vector<QString> matches;
        std::vector<QString> suggestions;
    } cases[] = {
        {"l2", {"l2"}, {}},
        {" l2\t", {"l2"}, {}},
        {" inbox ", {"in"}, {}},
        {"INBOX", {"in"}, {}},
        {"stuff", {"in"}, {}},
        {"WORK", {"l2", "l5"}, {}},
        {"groceries", {"l1"}, {}},
        {QString::fromUtf8("🛒 groceries"), {"l1"}, {}},
        {QString::fromUtf8("cafe\u0301"), {"l3"}, {}},
        {QString::fromUtf8("日本"), {"l4"}, {}},
        {"groc", {}, {"l1"}},
        {"my work today", {}, {"l2", "l5"}},
        {"inbox\n", {}, {"in"}},
        {"", {}, {}},
        {" \t ", {}, {}},
        {"zzz", {}, {}},
    };
    for (const auto& c : cases) {
        const auto result = ListLookup::find(c.query, lists, sameID);
        EXPECT_EQ(ids(result.matches), c.matches) << c.query.toStdString();
        EXPECT_EQ(ids(result.suggestions), c.suggestions) << c.query.toStdString();
    }
}

// All five titles contain "gro" and none equals it, so the limit alone keeps out "d" and "e".
TEST(ListLookup, SuggestsAtMostThreeInInputOrder)
{
    const std::vector<ListRecord> lists {namedList("a", "Grocery A"), namedList("b", "Big groceries"), namedList("c", "Agro"),
        namedList("d", "Grow"), namedList("e", "Gross")};
    const auto result = ListLookup::find("gro", lists, sameID);
    EXPECT_TRUE(result.matches.empty());
    EXPECT_EQ(ids(result.suggestions), (std::vector<QString> {"a", "b", "c"}));
}

// The predicate decides what an id match is: here a prefix is enough, so "0190" finds "0190a1b2".
// The captured query proves that the outer spaces were removed before the call.
TEST(ListLookup, TheCallersIdPredicateSeesTheTrimmedQuery)
{
    const std::vector<ListRecord> lists {namedList("0190a1b2", "Work")};
    QString seen;
    const auto result = ListLookup::find("  0190  ", lists, [&](const QString& id, const QString& q) {
        seen = q;
        return id.startsWith(q);
    });
    EXPECT_EQ(seen, QString("0190"));
    EXPECT_EQ(ids(result.matches), (std::vector<QString> {"0190a1b2"}));
}
