/*
 * Writes the user's settings to the local store and queues them for the server. The public setters
 * all end in setSettings(), which checks the keys and then opens one write for writeSettings().
 * That method decides for each pair whether to create, change or skip the row.
 */
#include "core/sync/SettingEdits.h"

#include "core/model/values/EngineError.h"
#include "core/store/Store.h"
#include "core/themes/StoreAppearance.h"

#include <QTimeZone>

namespace tf {

void SettingEdits::setSetting(const QString& key, const QString& value)
{
    setSettings({{key, value}});
}

void SettingEdits::setSettings(const std::vector<SettingPair>& pairs)
{
    // All keys are checked before the write opens, so a bad last key also keeps the earlier pairs
    // out.
    for (const auto& [key, value] : pairs) {
        if (!Store::settingDefaults().contains(key))
            throw EngineError::notFound(key);
    }
    context_.store->write([&](sql::Handle& h) { writeSettings(pairs, h); });
}

void SettingEdits::writeSettings(const std::vector<SettingPair>& pairs, sql::Handle& h) const
{
    constexpr EntityType type = EntityType::setting;
    for (const auto& [key, value] : pairs) {
        // Read through the same handle for each pair, so a key listed twice finds the row its
        // first pair made.
        const std::optional<SettingRecord> stored = Store::settingRow(context_.userID, key, h);
        if (!stored) {
            SettingRecord fresh;
            fresh.id = context_.newID();
            fresh.revision = 0;
            fresh.userID = context_.userID;
            fresh.key = key;
            fresh.value = value;
            Store::queueCreateUnchecked(fresh, h);
            continue;
        }
        const std::optional<Pending> queued = Store::pending(type, stored->id, h);
        // An equal value is skipped only with nothing queued; otherwise the entry is queued again.
        if (stored->value == value && !queued)
            continue;
        // A create carries its value itself; anything else keeps the server's
        // copy from before the first unsent change.
        const bool isCreate = queued && queued->kind == PendingKind::create;
        // Must come before updateRow(), while the stored record still holds the old value. Going
        // from "serif" to "mono" to "rounded" before a push keeps "serif" as the base, since the
        // second change finds one saved.
        if (!isCreate && !Store::base(type, stored->id, h))
            Store::saveBase(type, stored->id, stored->json(), h);
        SettingRecord changed = *stored;
        changed.value = value;
        Store::updateRow(changed, h);
        Store::upsertPending(type, stored->id, isCreate ? PendingKind::create : PendingKind::update, h);
    }
}

void SettingEdits::chooseTheme(const QString& themeID)
{
    const std::vector<SettingPair> pairs = themes::appearance(*context_.store).settingsToChoose(themeID);
    if (!pairs.empty())
        setSettings(pairs);
}

bool SettingEdits::adoptTimeZone(const QString& zoneID)
{
    if (zoneID.isEmpty() || !QTimeZone::isTimeZoneIdAvailable(zoneID.toUtf8()))
        return false;
    const QString key = QStringLiteral("time_zone");
    const std::optional<SettingRecord> stored =
        context_.store->read([&](sql::Handle& h) { return Store::settingRow(context_.userID, key, h); });
    // With no stored row the zone is written even if it equals the default.
    if (stored && stored->value == zoneID)
        return false;
    setSettings({{key, zoneID}});
    return true;
}

} // namespace tf
