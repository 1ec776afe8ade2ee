#pragma once

#include <QSize>
#include <QString>

#include <optional>
#include <vector>

namespace tf::widget {

// The three widgets the program offers, and their sizes.
enum class WidgetKind { today, list, add };
enum class WidgetFamily { small, medium, large };

namespace WidgetKinds {

// All kinds in the order the program lists them.
const std::vector<WidgetKind>& all();
// "com.corvane.tallyforge.today" and the others.
QString kindID(WidgetKind kind);
// "today", "list", "add", as the container's defaults keep them.
QString key(WidgetKind kind);
std::optional<WidgetKind> fromKey(const QString& key);
QString displayName(WidgetKind kind);
QString description(WidgetKind kind);
// Today and List in all three families; Add a To-do small only.
std::vector<WidgetFamily> families(WidgetKind kind);

QString key(WidgetFamily family);
std::optional<WidgetFamily> familyFromKey(const QString& key);
QString displayName(WidgetFamily family);
// The to-do rows a family shows: small 3, medium 4, large 8.
int rows(WidgetFamily family);
// The widget's size in device-independent pixels.
QSize size(WidgetFamily family);

} // namespace WidgetKinds
} // namespace tf::widget
