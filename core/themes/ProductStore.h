#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <vector>

namespace tf {

// The platform's in-app purchase service, as the tip jar uses it.
class ProductStore {
public:
    struct Product {
        QString id;
        // Localised, currency included.
        QString displayPrice;
        bool operator==(const Product&) const = default;
    };

    struct Purchase {
        enum class Kind { verified, unverified, cancelled, pending, other };
        Kind kind = Kind::other;
        // The transaction to finish when verified.
        QString transactionID;
    };

    virtual ~ProductStore() = default;
    // The products found among `ids`; may throw.
    virtual QCoro::Task<std::vector<Product>> products(QStringList ids) = 0;
    // Buys one; the service's error is thrown.
    virtual QCoro::Task<Purchase> purchase(Product product) = 0;
    virtual QCoro::Task<void> finish(QString transactionID) = 0;
};

// This platform has no store for the program: it offers no products, so
// nothing can be bought.
class NoProductStore final : public ProductStore {
public:
    QCoro::Task<std::vector<Product>> products(QStringList ids) override;
    QCoro::Task<Purchase> purchase(Product product) override;
    QCoro::Task<void> finish(QString transactionID) override;
};

} // namespace tf
