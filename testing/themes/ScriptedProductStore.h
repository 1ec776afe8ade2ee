#pragma once

// A product store for tip-jar tests (test code only): it offers the
// products it is given, answers purchases as scripted and records what it
// was asked.

#include "core/themes/ProductStore.h"
#include "platform/error/TfError.h"

#include <exception>
#include <vector>

namespace tf::testing {

class ScriptedProductStore final : public ProductStore {
public:
    class StoreFailure : public TfError {
    public:
        using TfError::TfError;
    };

    std::vector<Product> offered;
    bool failFetch = false;
    Purchase next{Purchase::Kind::verified, QStringLiteral("txn-1")};
    std::exception_ptr purchaseError;

    std::vector<QStringList> asked;
    std::vector<QString> bought;
    std::vector<QString> finished;

    QCoro::Task<std::vector<Product>> products(QStringList ids) override
    {
        asked.push_back(ids);
        if (failFetch)
            throw StoreFailure(QStringLiteral("the store is unreachable"));
        std::vector<Product> found;
        for (const Product& p : offered)
            if (ids.contains(p.id))
                found.push_back(p);
        co_return found;
    }
    QCoro::Task<Purchase> purchase(Product product) override
    {
        bought.push_back(product.id);
        if (purchaseError)
            std::rethrow_exception(purchaseError);
        co_return next;
    }
    QCoro::Task<void> finish(QString transactionID) override
    {
        finished.push_back(transactionID);
        co_return;
    }
};

} // namespace tf::testing
