#pragma once

#include "core/model/values/JSONValue.h"
#include "core/sync/LiveKey.h"
#include "core/sync/LivePlan.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tf {

// Told once per process that something of the account itself changed on the
// server (no record did); what depends on the account reloads.
class AccountChanges : public QObject {
    Q_OBJECT
public:
    // Created on first use, never destroyed before the process ends.
    static AccountChanges& shared();

signals:
    void tfAccountChanged();

private:
    AccountChanges() = default;
};

// Whether a live message may be written into the store as it is: only when
// no revision in it jumps over one the store never saw and no object would
// overwrite a local edit. Otherwise the engine walks.
namespace LiveRevisions {

// The revision the store holds for a row, none when it has no such row.
using Held = std::function<std::optional<std::int64_t>(const LiveKey&)>;
// Whether a local change of the row waits to be pushed.
using Pending = std::function<bool(const LiveKey&)>;

// The message's own checks fail first, then the store's: the first failure
// is the walk's reason. Throws only what `held` or `pending` throw.
LivePlan plan(const std::vector<JSONValue>& objects, const std::optional<JSONValue>& revisions,
              const std::optional<QString>& rootID, const Held& held, const Pending& pending);

// A message that names no record: an object with an empty "objects" and no
// "revisions" at all.
bool isAboutTheAccount(const JSONValue& message);

// The wire names of what a live message may carry to be written in place.
bool isLiveType(const QString& type);

} // namespace LiveRevisions

} // namespace tf
