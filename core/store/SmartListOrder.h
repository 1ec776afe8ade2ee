#pragma once

#include "core/model/records/RecordTypes.h"
#include "core/model/rules/RecordOrder.h"
#include "core/model/values/SmartList.h"
#include "core/store/PlainKey.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace tf {

// The order a smart list shows its to-dos in: a group first (the list's
// offset in the sidebar, whether a completion time is missing, or whether a
// day list's to-do is overdue when it shows in sections by date), then one
// order key (position or completion time), then the id. Keys are composed
// once per to-do, as a sort of thousands compares each many times.
class SmartListOrder {
public:
    struct Key {
        std::int64_t group = 0;
        PlainKey key;
        PlainKey id;
    };

    // `lists` in sidebar order; only the lists' order counts. With
    // `overdueFirst` a day list's to-dos due before `today` come first.
    SmartListOrder(SmartList list, const std::vector<ListRecord>& lists, bool overdueFirst = false, QString today = {});

    Key keyOf(const TaskRecord& task) const;
    bool less(const Key& a, const Key& b) const;
    bool before(const TaskRecord& a, const TaskRecord& b) const;
    void sort(std::vector<TaskRecord>& tasks) const;

    bool operator==(const SmartListOrder&) const = default;

private:
    enum class Kind : std::uint8_t { day, lists, completion };

    Kind kind_;
    RecordOrder::ListOffsets offsets_;
    bool overdueFirst_;
    QString today_;
};

} // namespace tf
