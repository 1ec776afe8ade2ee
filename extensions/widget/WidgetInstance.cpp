/*
 * Keeps the list of widgets in the "widgets" group of an ini file in the shared folder. One key
 * holds the ids in order, and each id names a subgroup with that widget's kind, size and optional
 * list and place. save() rewrites the whole group, and load() follows the order key, repairing or
 * skipping entries it cannot use.
 */
#include "extensions/widget/WidgetInstance.h"

#include "core/handoff/HandoffFiles.h"
#include "core/handoff/SharedInbox.h"
#include "platform/error/TfError.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QUuid>

#include <algorithm>

namespace tf::widget {
namespace {

const QString kDefaults = QStringLiteral("defaults.ini");
const QString kGroup = QStringLiteral("widgets");
const QString kOrder = QStringLiteral("order");

bool offers(WidgetKind kind, WidgetFamily family)
{
    const auto all = WidgetKinds::families(kind);
    return std::find(all.begin(), all.end(), family) != all.end();
}

// Reads everything before the first return, so that beginGroup() and endGroup() stay paired and
// the next id is looked up in the right group.
std::optional<WidgetInstance> read(QSettings& defaults, const QString& id)
{
    defaults.beginGroup(id);
    const auto kind = WidgetKinds::fromKey(defaults.value(QStringLiteral("kind")).toString());
    const auto family = WidgetKinds::familyFromKey(defaults.value(QStringLiteral("family")).toString());
    const QString list = defaults.value(QStringLiteral("list")).toString();
    const QVariant place = defaults.value(QStringLiteral("place"));
    defaults.endGroup();
    if (!kind)
        return std::nullopt;
    WidgetInstance instance{id, *kind, family.value_or(WidgetFamily::small), std::nullopt, std::nullopt};
    // A known size can still be wrong for the kind: an Add a To-do widget saved as large comes
    // back small.
    if (!offers(instance.kind, instance.family))
        instance.family = WidgetFamily::small;
    if (!list.isEmpty())
        instance.listID = list;
    if (place.canConvert<QPoint>() && place.isValid())
        instance.place = place.toPoint();
    return instance;
}

} // namespace

WidgetInstance WidgetInstance::make(WidgetKind kind)
{
    return {QUuid::createUuid().toString(QUuid::WithoutBraces), kind, WidgetFamily::small, std::nullopt, std::nullopt};
}

namespace WidgetInstances {

std::optional<QString> folder(const std::optional<QString>& base)
{
    return base ? base : SharedInbox::groupContainer(SharedInbox::appGroup());
}

std::vector<WidgetInstance> load(const std::optional<QString>& base)
{
    const auto root = folder(base);
    if (!root)
        return {};
    QSettings defaults(QDir(*root).filePath(kDefaults), QSettings::IniFormat);
    defaults.beginGroup(kGroup);
    std::vector<WidgetInstance> instances;
    // Only ids in the order key are read; a subgroup it does not name is ignored.
    for (const QString& id : defaults.value(kOrder).toStringList()) {
        if (auto instance = read(defaults, id))
            instances.push_back(std::move(*instance));
    }
    return instances;
}

bool save(const std::vector<WidgetInstance>& instances, const std::optional<QString>& base)
{
    const auto root = folder(base);
    if (!root)
        return false;
    try {
        HandoffFiles::makeFolder(*root);
    } catch (const TfError&) {
        return false;
    }
    const QString path = QDir(*root).filePath(kDefaults);
    QSettings defaults(path, QSettings::IniFormat);
    // Without this, keys of closed widgets, or a list or place no longer set, would stay in the
    // file. Other groups are left alone.
    defaults.remove(kGroup);
    defaults.beginGroup(kGroup);
    QStringList order;
    for (const WidgetInstance& instance : instances) {
        order.append(instance.id);
        defaults.beginGroup(instance.id);
        defaults.setValue(QStringLiteral("kind"), WidgetKinds::key(instance.kind));
        defaults.setValue(QStringLiteral("family"), WidgetKinds::key(instance.family));
        if (instance.listID)
            defaults.setValue(QStringLiteral("list"), *instance.listID);
        if (instance.place)
            defaults.setValue(QStringLiteral("place"), *instance.place);
        defaults.endGroup();
    }
    defaults.setValue(kOrder, order);
    defaults.endGroup();
    // Written out before the permissions are set, as the file may not exist until then; status()
    // also reports a failed write only afterwards.
    defaults.sync();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return defaults.status() == QSettings::NoError;
}

} // namespace WidgetInstances
} // namespace tf::widget
