/*
 * Drives the tip jar through a scripted store that is told what to offer and how a purchase ends,
 * then checks the recorded requests, purchases and finished transactions. blockOn runs each
 * coroutine to its end, so every check sees a settled state. Most store tests load first, because
 * a tip finds its product only among the loaded ones.
 */
#include "core/themes/TipJarStore.h"

#include "platform/async/Blocking.h"
#include "testing/themes/ScriptedProductStore.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::ScriptedProductStore;
using Kind = ProductStore::Purchase::Kind;

// Returns a reference into the static tier list, so it outlives the test. An unknown id throws,
// which fails the test instead of checking the wrong tier.
const TipJar::Tier& tier(const char* id)
{
    for (const TipJar::Tier& t : TipJar::tiers())
        if (t.id == QLatin1String(id))
            return t;
    throw std::runtime_error("no such tier");
}

TEST(TipJar, TiersAndProductIDs)
{
    const std::vector<TipJar::Tier> expected{
        {"coffee", "A coffee", QStringLiteral("\u2615\uFE0F"), "3"},
        {"lunch", "A lunch", QStringLiteral("\U0001F96A"), "8"},
        {"thanks", "A big thank-you", QStringLiteral("\U0001F49A"), "20"},
    };
    EXPECT_EQ(TipJar::tiers(), expected);
    EXPECT_EQ(TipJar::productID(QStringLiteral("org.tally.app"), QStringLiteral("lunch")), QStringLiteral("org.tally.app.tip.lunch"));
    EXPECT_EQ(TipJar::productID(QString(), QStringLiteral("coffee")), QStringLiteral(".tip.coffee"));
}

TEST(TipJarStore, WithoutAStorePricesFallBackAndATipIsCancelled)
{
    TipJarStore jar(QStringLiteral("org.tally.app"));
    // In the order of tiers(), since the loop pairs the two lists by index.
    const std::vector<QString> fallback{"$3", "$8", "$20"};
    for (std::size_t i = 0; i < TipJar::tiers().size(); ++i)
        EXPECT_EQ(jar.price(TipJar::tiers()[i]), fallback[i]);
    blockOn(jar.load());
    EXPECT_FALSE(jar.isAvailable());
    EXPECT_EQ(jar.price(tier("thanks")), QStringLiteral("$20"));
    EXPECT_EQ(blockOn(jar.tip(tier("coffee"))), TipJarStore::Outcome::cancelled);
}

TEST(TipJarStore, ATipBeforeLoadAsksNothingOfTheStore)
{
    auto store = std::make_shared<ScriptedProductStore>();
    // The product is on offer, so the cancelled result comes from the missing load() and not from
    // an empty store.
    store->offered = {{"b.tip.coffee", "CHF 3.00"}};
    TipJarStore jar(QStringLiteral("b"), store);
    EXPECT_EQ(blockOn(jar.tip(tier("coffee"))), TipJarStore::Outcome::cancelled);
    EXPECT_TRUE(store->bought.empty());
    EXPECT_TRUE(store->asked.empty());
}

TEST(TipJarStore, LoadedPricesAndAFailedReloadEmptiesThem)
{
    auto store = std::make_shared<ScriptedProductStore>();
    store->offered = {{"b.tip.coffee", "CHF 3.00"}, {"b.tip.thanks", "CHF 20.00"}, {"other", "CHF 1.00"}};
    TipJarStore jar(QStringLiteral("b"), store);
    blockOn(jar.load());
    ASSERT_EQ(store->asked.size(), 1u);
    EXPECT_EQ(store->asked[0], (QStringList{"b.tip.coffee", "b.tip.lunch", "b.tip.thanks"}));
    EXPECT_TRUE(jar.isAvailable());
    // Two of the three offered products: "other" is not a tip ID and is never asked for, while
    // lunch is asked for but not offered and so keeps its dollar price.
    EXPECT_EQ(jar.products().size(), 2u);
    EXPECT_EQ(jar.price(tier("coffee")), QStringLiteral("CHF 3.00"));
    EXPECT_EQ(jar.price(tier("lunch")), QStringLiteral("$8"));

    // The failure follows a good load, which proves that load() drops the old products instead of
    // keeping stale prices.
    store->failFetch = true;
    blockOn(jar.load());
    EXPECT_FALSE(jar.isAvailable());
    EXPECT_EQ(jar.price(tier("coffee")), QStringLiteral("$3"));
}

TEST(TipJarStore, EachPurchaseResultAndWhatIsFinished)
{
    struct Case {
        Kind kind;
        TipJarStore::Outcome outcome;
        bool finished;
    };
    const Case cases[] = {
        {Kind::verified, TipJarStore::Outcome::thanked, true},
        {Kind::unverified, TipJarStore::Outcome::thanked, false},
        {Kind::cancelled, TipJarStore::Outcome::cancelled, false},
        {Kind::pending, TipJarStore::Outcome::pending, false},
        {Kind::other, TipJarStore::Outcome::cancelled, false},
    };
    // A new store for each case keeps the recorded purchases and finished transactions from adding
    // up across cases.
    for (const Case& c : cases) {
        auto store = std::make_shared<ScriptedProductStore>();
        store->offered = {{"b.tip.lunch", "8,00 €"}};
        store->next = {c.kind, QStringLiteral("txn-7")};
        TipJarStore jar(QStringLiteral("b"), store);
        blockOn(jar.load());
        EXPECT_EQ(blockOn(jar.tip(tier("lunch"))), c.outcome) << static_cast<int>(c.kind);
        EXPECT_EQ(store->bought, std::vector<QString>{"b.tip.lunch"});
        // Only the verified case may finish its transaction; an unverified one is thanked with the
        // list still empty.
        EXPECT_EQ(store->finished, c.finished ? std::vector<QString>{"txn-7"} : std::vector<QString>{});
    }
}

TEST(TipJarStore, APurchaseErrorIsThrown)
{
    auto store = std::make_shared<ScriptedProductStore>();
    store->offered = {{"b.tip.coffee", "$2.99"}};
    store->purchaseError = std::make_exception_ptr(ScriptedProductStore::StoreFailure(QStringLiteral("declined")));
    TipJarStore jar(QStringLiteral("b"), store);
    blockOn(jar.load());
    // Unlike a failed fetch, which load() swallows, a purchase error passes through tip() to the
    // caller, and before finish() is reached.
    EXPECT_THROW(blockOn(jar.tip(tier("coffee"))), ScriptedProductStore::StoreFailure);
    EXPECT_TRUE(store->finished.empty());
}

} // namespace
} // namespace tf
