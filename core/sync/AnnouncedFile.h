#pragma once

#include "core/model/records/FileRecord.h"

#include <QUrl>

namespace tf {

// A file the server has announced as pending, and where its bytes go.
struct AnnouncedFile {
    FileRecord file;
    QUrl uploadURL;
};

} // namespace tf
