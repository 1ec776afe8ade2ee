/*
 * Publishes the account ID, list choices, widget snapshot and action credentials of one user, and
 * empties them again. begin names the user, publish writes only while that user is current, and
 * clear forgets the user. One mutex covers these steps, so a publish that finishes late can't
 * bring back data after clear.
 */
#include "core/handoff/ExtensionFiles.h"

#include "core/handoff/ListChoice.h"
#include "core/handoff/SharedInbox.h"
#include "core/handoff/WidgetSnapshot.h"
#include "core/net/NetLog.h"
#include "core/store/Store.h"
#include "platform/clock/Clock.h"

#include <mutex>

namespace tf::ExtensionFiles {
namespace {

struct State {
    std::mutex lock;
    std::optional<QString> userID;
};

State& state()
{
    static State shared;
    return shared;
}

struct Built {
    std::vector<SharedInbox::ListChoice> choices;
    WidgetSnapshot snapshot;
};

// A failed read gives no value, and publish then leaves the existing files as they were.
std::optional<Built> build(const Store& store, const Clock& clock, const std::optional<QString>& base)
{
    try {
        Built out{SharedInbox::choices(store),
            WidgetSnapshot::make(store, Store::localDate(clock.now(), 0), WidgetSnapshot::itemLimit, clock)};
        // A ticked to-do stays out until the drain has completed it here.
        for (const QString& id : WidgetActions::queued(base))
            out.snapshot.remove(id);
        return out;
    } catch (const std::exception& error) {
        qCWarning(netLog) << "the extension files were not published:" << error.what();
        return std::nullopt;
    }
}

} // namespace

void begin(const QString& userID, const std::optional<QString>& base)
{
    const std::lock_guard guard(state().lock);
    state().userID = userID;
    SharedInbox::writeAccountID(userID, base);
}

bool publish(const Store& store, const QString& userID, const WidgetActions::Auth& auth, SecretStore& secrets,
    const Clock& clock, const std::optional<QString>& base)
{
    // Built before the lock is taken, so reading the store doesn't hold up begin or clear.
    const auto built = build(store, clock, base);
    if (!built)
        return false;
    const std::lock_guard guard(state().lock);
    // The user may have changed during the build.
    if (state().userID != userID)
        return false;
    WidgetActions::saveAuth(auth, secrets, base);
    SharedInbox::saveLists(built->choices, base);
    // The result reports the snapshot's save alone.
    return built->snapshot.save(base);
}

void clear(SecretStore& secrets, const std::optional<QString>& base)
{
    const std::lock_guard guard(state().lock);
    state().userID = std::nullopt;
    SharedInbox::writeAccountID(std::nullopt, base);
    WidgetActions::saveAuth(std::nullopt, secrets, base);
    WidgetActions::saveQueued({}, base);
    SharedInbox::saveLists({}, base);
    WidgetSnapshot::empty().save(base);
}

} // namespace tf::ExtensionFiles
