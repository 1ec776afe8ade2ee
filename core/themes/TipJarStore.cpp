/*
 * Loads the tip products, prices the tiers and carries out a purchase, all on one shared state.
 * load() fills the map that price() and tip() search by product ID, so until it has completed a
 * tip never reaches the store. Both coroutines hold their own pointer to the state across their
 * awaits.
 */
#include "core/themes/TipJarStore.h"

#include <exception>

namespace tf {

TipJarStore::TipJarStore(QString bundleID, std::shared_ptr<ProductStore> store)
    : state_(std::make_shared<State>(State{{}, std::move(bundleID), std::move(store)}))
{
}

QCoro::Task<void> TipJarStore::load()
{
    std::shared_ptr<State> state = state_;
    QStringList ids;
    for (const TipJar::Tier& tier : TipJar::tiers())
        ids.append(TipJar::productID(state->bundleID, tier.id));
    std::vector<ProductStore::Product> found;
    try {
        // The call itself sits inside the try too, so an exception from it or from the await ends
        // as an empty list.
        QCoro::Task<std::vector<ProductStore::Product>> fetching = state->store->products(ids);
        found = co_await std::move(fetching);
    } catch (const std::exception&) {
        found.clear();
    }
    // The old products go only once the fetch has ended, so earlier prices stay in use while it
    // runs.
    state->products.clear();
    for (ProductStore::Product& product : found)
        state->products.emplace(product.id, std::move(product));
}

QString TipJarStore::price(const TipJar::Tier& tier) const
{
    const auto found = state_->products.find(TipJar::productID(state_->bundleID, tier.id));
    if (found == state_->products.end())
        return QLatin1Char('$') + tier.usd;
    return found->second.displayPrice;
}

// Taken by value, so the coroutine keeps its own copy of the tier while suspended.
QCoro::Task<TipJarStore::Outcome> TipJarStore::tip(TipJar::Tier tier)
{
    std::shared_ptr<State> state = state_;
    const auto found = state->products.find(TipJar::productID(state->bundleID, tier.id));
    if (found == state->products.end())
        co_return Outcome::cancelled;
    QCoro::Task<ProductStore::Purchase> buying = state->store->purchase(found->second);
    const ProductStore::Purchase purchase = co_await std::move(buying);
    switch (purchase.kind) {
    case ProductStore::Purchase::Kind::verified: {
        QCoro::Task<void> finishing = state->store->finish(purchase.transactionID);
        co_await std::move(finishing);
        co_return Outcome::thanked;
    }
    // Thanked like a verified purchase, but its transaction is not finished.
    case ProductStore::Purchase::Kind::unverified:
        co_return Outcome::thanked;
    case ProductStore::Purchase::Kind::pending:
        co_return Outcome::pending;
    case ProductStore::Purchase::Kind::cancelled:
    case ProductStore::Purchase::Kind::other:
        break;
    }
    co_return Outcome::cancelled;
}

} // namespace tf
