/*
 * Changes settings on this device and queues them for the server. Single values, a chosen theme
 * and an adopted time zone all end in setSettings, which checks the keys and then hands the pairs
 * to writeSettings within one store write. Row, base and queue entry therefore change together or
 * not at all.
 */
#include "core/sync/SyncEngine.h"

#include "core/store/Store.h"
#include "core/themes/StoreAppearance.h"

#include <QTimeZone>

namespace tf {

namespace {

// A setting is found by its owner and key, never by its id: every device
// names the same setting by the same key.
std::optional<SettingRecord> settingByKey(const QString& userID, const QString& key, sql::Handle& h)
{
    const auto row =
        h.queryOne(QStringLiteral("SELECT * FROM settings WHERE user_id = ? AND key = ? LIMIT 1"), {userID, key});
    if (!row)
        return std::nullopt;
    return RowCoding::decode<SettingRecord>(*row);
}

} // namespace

void SyncEngine::setSetting(const QString& key, const QString& value)
{
    setSettings({{key, value}});
}

void SyncEngine::setSettings(const std::vector<SettingPair>& pairs)
{
    // All keys are checked before the write starts, so one unknown key among several leaves the
    // store as it was.
    for (const auto& [key, value] : pairs) {
        if (!Store::settingDefaults().contains(key))
            throw EngineError::notFound(key);
    }
    store_->write([&](sql::Handle& h) { writeSettings(pairs, h); });
}

void SyncEngine::writeSettings(const std::vector<SettingPair>& pairs, sql::Handle& h) const
{
    constexpr EntityType type = EntityType::setting;
    for (const auto& [key, value] : pairs) {
        // The lookup goes through the same handle as the writes, so a key given twice finds the
        // row its first pair added: the later value wins and the change stays a create.
        const std::optional<SettingRecord> stored = settingByKey(userID_, key, h);
        if (!stored) {
            SettingRecord fresh;
            fresh.id = newID();
            fresh.revision = 0;
            fresh.userID = userID_;
            fresh.key = key;
            fresh.value = value;
            RowCoding::insert(h, fresh);
            Store::upsertPending(type, fresh.id, PendingKind::create, h);
            continue;
        }
        const std::optional<Pending> queued = Store::pending(type, stored->id, h);
        if (stored->value == value && !queued)
            continue;
        // A create carries its value itself; anything else keeps the server's
        // copy from before the first unsent change.
        const bool isCreate = queued && queued->kind == PendingKind::create;
        // The base must be saved before the row changes. Going from Classic to Ayu to Purple, it
        // stays Classic, because the second change finds a base already there.
        if (!isCreate && !Store::base(type, stored->id, h))
            Store::saveBase(type, stored->id, stored->json(), h);
        SettingRecord changed = *stored;
        changed.value = value;
        Store::updateRow(changed, h);
        Store::upsertPending(type, stored->id, isCreate ? PendingKind::create : PendingKind::update, h);
    }
}

void SyncEngine::chooseTheme(const QString& themeID)
{
    const std::vector<SettingPair> pairs = themes::appearance(*store_).settingsToChoose(themeID);
    if (!pairs.empty())
        setSettings(pairs);
}

// Returns true only when a new zone was written; an empty, unknown or already stored zone gives
// false and queues nothing.
bool SyncEngine::adoptTimeZone(const QString& zoneID)
{
    if (zoneID.isEmpty() || !QTimeZone::isTimeZoneIdAvailable(zoneID.toUtf8()))
        return false;
    const QString key = QStringLiteral("time_zone");
    const std::optional<SettingRecord> stored =
        store_->read([&](sql::Handle& h) { return settingByKey(userID_, key, h); });
    if (stored && stored->value == zoneID)
        return false;
    setSettings({{key, zoneID}});
    return true;
}

} // namespace tf
