#pragma once

#include <QString>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace tf::app {

// The rows of a column kept by id across redraws: a row already shown is
// told its new value, a new id makes a row, a gone one deletes its row, and
// the column is reordered only when the order changed.
template <class Row, class Value>
class KeptRows {
public:
    using Make = std::function<Row*(const Value&)>;
    using Show = std::function<void(Row&, const Value&)>;
    using IdOf = std::function<QString(const Value&)>;

    KeptRows(QVBoxLayout* column, IdOf idOf, Make make, Show show)
        : column_(column), idOf_(std::move(idOf)), make_(std::move(make)), show_(std::move(show))
    {
    }

    template <class Values>
    void draw(const Values& values)
    {
        std::vector<QString> order;
        for (const Value& value : values) {
            const QString id = idOf_(value);
            order.push_back(id);
            auto shown = rows_.find(id);
            if (shown == rows_.end()) {
                shown = rows_.emplace(id, make_(value)).first;
            }
            show_(*shown->second, value);
        }
        for (auto it = rows_.begin(); it != rows_.end();) {
            if (std::find(order.begin(), order.end(), it->first) == order.end()) {
                delete it->second;
                it = rows_.erase(it);
            } else {
                ++it;
            }
        }
        if (order == order_) {
            return;
        }
        order_ = order;
        for (int i = 0; i < static_cast<int>(order_.size()); ++i) {
            Row* row = rows_.at(order_[static_cast<std::size_t>(i)]);
            column_->removeWidget(row);
            column_->insertWidget(i, row);
        }
    }

    // The rows in their order.
    std::vector<Row*> rows() const
    {
        std::vector<Row*> shown;
        for (const QString& id : order_) {
            shown.push_back(rows_.at(id));
        }
        return shown;
    }
    Row* find(const QString& id) const
    {
        const auto shown = rows_.find(id);
        return shown == rows_.end() ? nullptr : shown->second;
    }

private:
    QVBoxLayout* column_;
    IdOf idOf_;
    Make make_;
    Show show_;
    std::map<QString, Row*> rows_;
    std::vector<QString> order_;
};

} // namespace tf::app
