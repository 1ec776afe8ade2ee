/*
 * Pins the text that WatchFilter::key hashes and the verdict of matches for three sample events.
 * Some keys are compared with literal hashes, others with the hash of the spelled-out text, so a
 * failure there points to the format and not to the hash function. The matching rules run as a
 * table of filters.
 */
#include "core/activity/WatchFilter.h"

#include "core/model/values/StableHash.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using WatchKind = WatchEvent::Kind;
using IDs = std::set<QString, IDOrder>;

TEST(WatchFilter, KeysOfTheWorkedFilters)
{
    // A literal, so a change to the hash, the field order or the "*" for absent fields shows up
    // here.
    EXPECT_EQ(WatchFilter().key(), QStringLiteral("6f5540d7f260216f"));

    WatchFilter two;
    two.kinds = std::set<WatchKind>{WatchKind::comment, WatchKind::assigned};
    two.notByID = QStringLiteral("u1");
    // Fifteen digits and not sixteen: the leading zero of the 64-bit value is dropped.
    EXPECT_EQ(two.key(), QStringLiteral("f37af6bbe2ea1d6"));
    WatchFilter otherOrder;
    otherOrder.notByID = QStringLiteral("u1");
    // The optional must hold a set before the inserts below can go through it.
    otherOrder.kinds.emplace();
    otherOrder.kinds->insert(WatchKind::assigned);
    otherOrder.kinds->insert(WatchKind::comment);
    EXPECT_EQ(otherOrder.key(), two.key());

    // The kinds sort by their raw values, not their declaration order.
    WatchFilter pages;
    // newPage is declared before completed, yet "completed" comes first in the key text. Likewise
    // "l10" comes before "l2", as ids are compared as text and not as numbers.
    pages.kinds = std::set<WatchKind>{WatchKind::newPage, WatchKind::completed};
    pages.listIDs = IDs{QStringLiteral("l2"), QStringLiteral("l10")};
    // Present but empty, so the text has "by=" where an absent set would give "by=*".
    pages.byIDs = IDs{};
    pages.assigneeIDs = IDs{QStringLiteral("b"), QStringLiteral("a")};
    EXPECT_EQ(pages.key(),
        QString::number(StableHash::fnv1a(QStringLiteral("lists=l10,l2;kinds=completed,new-page;by=;not=*;to=a,b")), 16));

    WatchFilter empty;
    empty.listIDs = IDs{};
    EXPECT_EQ(empty.key(), QString::number(StableHash::fnv1a(QStringLiteral("lists=;kinds=*;by=*;not=*;to=*")), 16));
    EXPECT_NE(empty.key(), WatchFilter().key());
}

// The three events differ in what they lack: the rename has no author, the completion no assignee,
// and the invitation has neither to-do nor assignee and lies in another list, "l9".
TEST(WatchFilter, EachRuleLetsThroughOrStops)
{
    const WatchEvent renamed(WatchKind::renamed, QStringLiteral("t1"), QStringLiteral("l1"), QStringLiteral("T"),
        std::nullopt, QStringLiteral("ann"), std::nullopt, std::nullopt);
    const WatchEvent done(WatchKind::completed, QStringLiteral("t1"), QStringLiteral("l1"), QStringLiteral("T"),
        QStringLiteral("bob"), std::nullopt, std::nullopt, std::nullopt);
    WatchEvent invited(WatchKind::invited, QString(), QStringLiteral("l9"), QStringLiteral("B"), QStringLiteral("bob"),
        std::nullopt, std::nullopt, std::nullopt);
    invited.invitationID = QStringLiteral("m1");

    // Starts from a filter that lets everything through, so a case tests just the field it sets.
    const auto with = [](auto set) {
        WatchFilter f;
        set(f);
        return f;
    };
    struct Case {
        const char* name;
        WatchFilter filter;
        // The expected verdicts for the events of the same names.
        bool renamed, done, invited;
    };
    const std::vector<Case> cases{
        {"nothing filters", WatchFilter(), true, true, true},
        {"lists", with([](WatchFilter& f) { f.listIDs = IDs{QStringLiteral("l1")}; }), true, true, true},
        {"other lists", with([](WatchFilter& f) { f.listIDs = IDs{QStringLiteral("l2")}; }), false, false, true},
        {"no lists", with([](WatchFilter& f) { f.listIDs = IDs{}; }), false, false, true},
        {"kinds", with([](WatchFilter& f) { f.kinds = std::set<WatchKind>{WatchKind::completed}; }), false, true, false},
        {"no kinds", with([](WatchFilter& f) { f.kinds = std::set<WatchKind>{}; }), false, false, false},
        {"by", with([](WatchFilter& f) { f.byIDs = IDs{QStringLiteral("bob")}; }), false, true, true},
        {"not by", with([](WatchFilter& f) { f.notByID = QStringLiteral("bob"); }), true, false, false},
        {"assignees", with([](WatchFilter& f) { f.assigneeIDs = IDs{QStringLiteral("ann")}; }), true, false, false},
    };
    for (const Case& c : cases) {
        // Adds the case name to a failure, which would otherwise show just the shared line of the
        // loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.filter.matches(renamed), c.renamed);
        EXPECT_EQ(c.filter.matches(done), c.done);
        EXPECT_EQ(c.filter.matches(invited), c.invited);
    }
}

} // namespace
} // namespace tf
