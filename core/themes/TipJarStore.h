#pragma once

#include "core/themes/ProductStore.h"
#include "core/themes/TipJar.h"

#include <QCoro/QCoroTask>

#include <map>
#include <memory>

namespace tf {

// The tip products of the program and the purchase of one, for the tip-jar
// pane on the main thread. Without loaded products (always so where the
// platform has no store) prices fall back to dollars and a tip is
// cancelled at once.
class TipJarStore {
public:
    enum class Outcome { thanked, cancelled, pending };

    explicit TipJarStore(QString bundleID, std::shared_ptr<ProductStore> store = std::make_shared<NoProductStore>());

    // Fetches the three tiers' products; a failed fetch counts as none.
    QCoro::Task<void> load();

    const std::map<QString, ProductStore::Product>& products() const { return state_->products; }
    bool isAvailable() const { return !state_->products.empty(); }
    const QString& bundleID() const { return state_->bundleID; }

    // The store's price, else "$" and the tier's dollars.
    QString price(const TipJar::Tier& tier) const;
    // A verified purchase is finished before thanking; the service's error
    // is thrown.
    QCoro::Task<Outcome> tip(TipJar::Tier tier);

private:
    // Kept by the running calls too, so a pane closed meanwhile is safe.
    struct State {
        std::map<QString, ProductStore::Product> products;
        QString bundleID;
        std::shared_ptr<ProductStore> store;
    };
    std::shared_ptr<State> state_;
};

} // namespace tf
