#pragma once

#include <QString>
#include <QVariant>

#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>

namespace tf::kit {

// Custom attributes of one character by name ("tfPageBlock" → block id),
// read as a map. Copies share one map until one of them changes: a long
// text holds the same attributes in its lines, its joined text and its
// blocks, and copying each of them once a line was most of their cost.
class TextAttributes {
public:
    using Map = std::map<QString, QVariant>;
    using value_type = Map::value_type;
    using const_iterator = Map::const_iterator;
    using iterator = const_iterator;

    TextAttributes() = default;
    TextAttributes(std::initializer_list<value_type> entries);
    explicit TextAttributes(Map entries);

    const_iterator begin() const { return map().begin(); }
    const_iterator end() const { return map().end(); }
    const_iterator find(const QString& name) const { return map().find(name); }
    bool contains(const QString& name) const { return map_ && map_->contains(name); }
    bool empty() const { return !map_ || map_->empty(); }
    std::size_t size() const { return map_ ? map_->size() : 0; }
    // Throws std::out_of_range, as the map does, for a name not held.
    const QVariant& at(const QString& name) const { return map().at(name); }

    QVariant& operator[](const QString& name) { return own()[name]; }
    std::size_t erase(const QString& name);
    // Removes the attributes `remove` is true for; their count.
    template <typename Predicate>
    friend std::size_t erase_if(TextAttributes& attributes, Predicate remove)
    {
        if (attributes.empty())
            return 0;
        return std::erase_if(attributes.own(), remove);
    }

    friend bool operator==(const TextAttributes& a, const TextAttributes& b)
    {
        return a.map_ == b.map_ || (a.empty() && b.empty()) || (a.map_ && b.map_ && *a.map_ == *b.map_);
    }

private:
    const Map& map() const;
    // The map this copy alone holds, made or copied for it when shared.
    Map& own();

    std::shared_ptr<Map> map_;
};

} // namespace tf::kit
