#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace tf::app {

// To-do ids asked of every row of a long list: a few are compared one by
// one, which costs less than hashing every row's id; many are hashed, so
// that a change of a thousand to-dos does not compare each row a thousand
// times.
class TaskIDSet {
public:
    static constexpr qsizetype fewest = 8;

    TaskIDSet() = default;
    explicit TaskIDSet(QSet<QString> ids);
    template <class Range>
    static TaskIDSet ofKeys(const Range& map)
    {
        QSet<QString> ids;
        ids.reserve(static_cast<qsizetype>(map.size()));
        for (const auto& entry : map) {
            ids.insert(entry.first);
        }
        return TaskIDSet(std::move(ids));
    }

    bool contains(const QString& id) const { return many_.isEmpty() ? few_.contains(id) : many_.contains(id); }
    bool isEmpty() const { return few_.isEmpty() && many_.isEmpty(); }

private:
    QStringList few_;
    QSet<QString> many_;
};

} // namespace tf::app
