#pragma once

#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/store/RecordMakers.h"

#include <optional>

namespace tf::testing {

// Writes `record` whether or not its row is there yet.
template <class R>
void putRecord(Store& store, const R& record)
{
    store.write([&](sql::Handle& h) {
        if (!RowCoding::update(h, record)) {
            RowCoding::insert(h, record);
        }
    });
}

// A list `userID` owns, at sidebar position `position`, in a private folder
// when given.
inline void putOwnList(Store& store, const QString& userID, const QString& id, const QString& title,
    const QString& position, std::optional<QString> folder = std::nullopt)
{
    ListRecord list = makeList(id);
    list.title = title;
    putRecord(store, list);
    MembershipRecord m = makeMembership(QStringLiteral("m-") + id, userID, id);
    m.role = QStringLiteral("owner");
    m.sidebarPosition = position;
    m.privateFolderID = std::move(folder);
    putRecord(store, m);
}

// `userID`'s appearance setting: dark or light.
inline void putAppearance(Store& store, const QString& userID, bool dark)
{
    SettingRecord look = makeSetting(QStringLiteral("s-appearance"), userID);
    look.key = QStringLiteral("appearance");
    look.value = dark ? QStringLiteral("dark") : QStringLiteral("light");
    putRecord(store, look);
}

} // namespace tf::testing
