#pragma once

// Test code only: drag data as another program's drag arrives, each format
// the bytes it sent. Qt's own QMimeData rewrites an address list into URLs
// when it is set, which loses an address Qt cannot read; a drop from
// outside hands the bytes over as they came.

#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>

namespace tf::testing {

class ForeignDragData : public QMimeData {
public:
    explicit ForeignDragData(std::map<QString, QByteArray> formats) : formats_(std::move(formats)) {}

    QStringList formats() const override
    {
        QStringList names;
        for (const auto& [name, bytes] : formats_)
            names.push_back(name);
        return names;
    }
    bool hasFormat(const QString& name) const override { return formats_.count(name) > 0; }

protected:
    QVariant retrieveData(const QString& name, QMetaType) const override
    {
        const auto found = formats_.find(name);
        return found == formats_.end() ? QVariant() : QVariant(found->second);
    }

private:
    std::map<QString, QByteArray> formats_;
};

inline std::unique_ptr<QMimeData> foreignDrag(std::map<QString, QByteArray> formats)
{
    return std::make_unique<ForeignDragData>(std::move(formats));
}

} // namespace tf::testing
