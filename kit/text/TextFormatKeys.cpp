#include "kit/text/TextFormatKeys.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QTextBlockFormat>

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

TextAttributes attributesOf(const QTextFormat& format)
{
    TextAttributes result;
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QString name = nameOf(it.key());
        if (!name.isEmpty())
            result[name] = it.value();
    }
    return result;
}

ParagraphStyle paragraphStyleOf(const QTextBlockFormat& format)
{
    ParagraphStyle style;
    style.headIndent = format.leftMargin();
    style.firstLineIndent = format.leftMargin() + format.textIndent();
    style.spacingBefore = format.topMargin();
    style.spacingAfter = format.bottomMargin();
    style.listLevel = format.intProperty(listLevelProperty);
    return style;
}

void applyParagraphStyle(QTextBlockFormat& format, const ParagraphStyle& style)
{
    format.setLeftMargin(style.headIndent);
    format.setTextIndent(style.firstLineIndent - style.headIndent);
    format.setTopMargin(style.spacingBefore);
    format.setBottomMargin(style.spacingAfter);
    if (style.listLevel != 0)
        format.setProperty(listLevelProperty, style.listLevel);
    else
        format.clearProperty(listLevelProperty);
}

bool breaksBlock(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

} // namespace tf::kit::textFormatKeys
