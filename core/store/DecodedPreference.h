#pragma once

#include "core/model/records/ListPreferenceRecord.h"
#include "platform/sql/Row.h"

namespace tf {

// A list preference decoded from its row; the last one is kept with the row
// it came from. A manual order naming a long list's every to-do takes tens of
// milliseconds to decode, and showing that list reads its preference several
// times. Equal rows decode to equal records, so the one kept serves every
// store. Thread-safe.
class DecodedPreference {
public:
    static ListPreferenceRecord of(const sql::Row& row);
};

} // namespace tf
