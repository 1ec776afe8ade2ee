#pragma once

#include "extensions/share/ShareFields.h"
#include "extensions/share/ShareInput.h"

#include <QObject>

#include <vector>

namespace tf::share {

// Reads inputs into the fields: every load's value is written on this
// object's thread, and only into a field that is still empty, so the first
// value to arrive wins. `finished` follows once every load of a reading
// has ended, at once when nothing was loaded.
class ShareReader : public QObject {
    Q_OBJECT

public:
    explicit ShareReader(ShareFields& fields, QObject* parent = nullptr) : QObject(parent), fields_(fields) {}

    void read(const std::vector<ShareInput>& inputs);
    // Loads begun and not yet ended.
    int pending() const { return pending_; }

signals:
    void finished();

private:
    enum class Field { page, url, text };
    void start(const ShareAttachment::Load& load, Field field);
    void arrived(Field field, const std::optional<QVariant>& value);
    void leave();

    ShareFields& fields_;
    int pending_ = 0;
};

} // namespace tf::share
