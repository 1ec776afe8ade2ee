#include "kit/text/TextFormatKeys.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace tf::kit::textFormatKeys {

namespace {

constexpr int firstAttributeProperty = QTextFormat::UserProperty + 0x100;

struct Registry {
    QMutex mutex;
    QHash<QString, int> properties;
    QHash<int, QString> names;
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

} // namespace

int propertyOf(const QString& name)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    auto it = r.properties.find(name);
    if (it != r.properties.end())
        return *it;
    const int property = firstAttributeProperty + static_cast<int>(r.properties.size());
    r.properties.insert(name, property);
    r.names.insert(property, name);
    return property;
}

QString nameOf(int property)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.names.value(property);
}

void applyAttributes(QTextFormat& format, const TextAttributes& attributes)
{
    for (const auto& [name, value] : attributes)
        format.setProperty(propertyOf(name), value);
}

} // namespace tf::kit::textFormatKeys
