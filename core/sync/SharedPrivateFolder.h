#pragma once

#include "core/model/records/RecordTypes.h"

#include <QStringList>

namespace tf {

// The new shared folder and the lists of other owners left behind.
struct SharedPrivateFolder {
    SharedFolderRecord folder;
    QStringList skipped;
};

} // namespace tf
