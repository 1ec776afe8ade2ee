/*
 * Answers without any service: no products, a purchase that ends as cancelled, and a finish that
 * does nothing.
 */
#include "core/themes/ProductStore.h"

namespace tf {

QCoro::Task<std::vector<ProductStore::Product>> NoProductStore::products(QStringList)
{
    co_return std::vector<Product>{};
}

QCoro::Task<ProductStore::Purchase> NoProductStore::purchase(Product)
{
    co_return Purchase{Purchase::Kind::cancelled, QString()};
}

QCoro::Task<void> NoProductStore::finish(QString)
{
    co_return;
}

} // namespace tf
