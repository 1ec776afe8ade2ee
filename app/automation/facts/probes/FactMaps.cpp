/*
 * Turns pairs of keys and values into JSON for the report and settles what a repeated key means,
 * by logical AND for booleans and by first come for texts. Large text maps are sorted by position
 * through KeyOrder, and become JSON objects in a separate step.
 */
#include "app/automation/facts/probes/FactMaps.h"

#include "app/automation/facts/probes/KeyOrder.h"

#include <QWidget>

#include <utility>

namespace tf::app::FactMaps {

QJsonObject booleanFacts(const std::vector<std::pair<QString, bool>>& pairs)
{
    QJsonObject out;
    for (const auto& [key, value] : pairs) {
        const auto found = out.constFind(key);
        // The old value is read before insert changes the object and with it the iterator.
        out.insert(key, found == out.constEnd() ? value : found->toBool() && value);
    }
    return out;
}

QJsonObject textFacts(const std::vector<std::pair<QString, QString>>& pairs)
{
    QJsonObject out;
    for (const auto& [key, value] : pairs) {
        // A plain insert would overwrite the earlier value.
        if (!out.contains(key)) {
            out.insert(key, value);
        }
    }
    return out;
}

TextMap firstByKey(TextMap pairs)
{
    std::vector<const QString*> keys;
    keys.reserve(pairs.size());
    for (const auto& pair : pairs) {
        // These pointers reach into pairs, which must stay untouched until the sort is done.
        keys.push_back(&pair.first);
    }
    TextMap out;
    out.reserve(pairs.size());
    // Equal keys come in the order given: the first of each run wins.
    for (const std::size_t at : KeyOrder::sorted(keys)) {
        if (out.empty() || out.back().first != pairs[at].first) {
            // Each position comes once, so a pair moved from is not read again.
            out.push_back(std::move(pairs[at]));
        }
    }
    return out;
}

QJsonObject textObject(const TextMap& map)
{
    QJsonObject out;
    for (const auto& [key, text] : map) {
        out.insert(key, text);
    }
    return out;
}

QList<QWidget*> byLeftEdge(QList<QWidget*> views)
{
    // x() is relative to each view's own parent, so the order suits siblings.
    std::stable_sort(views.begin(), views.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    return views;
}

QJsonArray textLists(const QList<QStringList>& lists)
{
    QJsonArray out;
    for (const QStringList& list : lists) {
        out.append(QJsonArray::fromStringList(list));
    }
    return out;
}

QJsonArray maps(const QList<QJsonObject>& list)
{
    QJsonArray out;
    for (const QJsonObject& map : list) {
        out.append(map);
    }
    return out;
}

} // namespace tf::app::FactMaps
