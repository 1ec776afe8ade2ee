#pragma once

#include "platform/sql/Value.h"

#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

namespace tf::sql {

// One named argument, bound to ":name" in the statement text.
struct Named {
    QString name; // with or without the leading ':'
    Value value;
};

inline Named named(QString name, Value value)
{
    return Named{std::move(name), std::move(value)};
}

// The arguments of one statement: positional values fill the "?" placeholders
// in order, named ones fill ":name". Every placeholder must get exactly one
// value; anything missing or left over is an error when binding.
class Arguments {
public:
    struct Item {
        Item(Value v) : value(std::move(v)) {}
        Item(Named n) : name(std::move(n.name)), value(std::move(n.value)) {}
        template<typename T>
        Item(const T& v) : value(Value(v)) {}
        QString name; // empty for a positional argument
        Value value;
    };

    Arguments() = default;
    Arguments(std::initializer_list<Item> items) : items_(items) {}
    Arguments(std::vector<Value> positional)
    {
        items_.reserve(positional.size());
        for (auto& v : positional)
            items_.emplace_back(std::move(v));
    }

    void add(Value v) { items_.emplace_back(std::move(v)); }
    void add(Named n) { items_.emplace_back(std::move(n)); }
    const std::vector<Item>& items() const { return items_; }

private:
    std::vector<Item> items_;
};

} // namespace tf::sql
