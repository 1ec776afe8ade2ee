#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

class QWidget;

namespace tf::app::FactMaps {

// Texts by key, each key once, sorted in the order a JSON object keeps its
// keys. The report's maps of titles hold thousands; they stay this way
// until written.
using TextMap = std::vector<std::pair<QString, QString>>;
// The first text given for each key.
TextMap firstByKey(TextMap pairs);
// The report's keys whose values are such maps, by key.
using TextMaps = std::map<QString, TextMap>;
QJsonObject textObject(const TextMap& map);
// The report's keys whose values are lists of texts, a title a row among
// them, kept as they are until written.
using TextLists = std::map<QString, QStringList>;

// Boolean facts by key: a key given more than once keeps the logical AND
// of its values, so that one window of two with the same description that
// is light makes the pair light.
QJsonObject booleanFacts(const std::vector<std::pair<QString, bool>>& pairs);
// Text facts by key: a key given more than once keeps its first value.
QJsonObject textFacts(const std::vector<std::pair<QString, QString>>& pairs);

// A record's lists of texts, and its maps, as report arrays.
QJsonArray textLists(const QList<QStringList>& lists);
QJsonArray maps(const QList<QJsonObject>& list);

// Views by the left edge of their frame, ascending; equal edges keep the
// order they came in.
QList<QWidget*> byLeftEdge(QList<QWidget*> views);

// Pairs by the vertical middle of their rectangle, ascending; equal
// middles keep the order they came in.
template <typename Object>
std::vector<std::pair<Object, QRectF>> byVerticalMiddle(std::vector<std::pair<Object, QRectF>> pairs)
{
    std::stable_sort(pairs.begin(), pairs.end(),
        [](const auto& a, const auto& b) { return a.second.center().y() < b.second.center().y(); });
    return pairs;
}

} // namespace tf::app::FactMaps
