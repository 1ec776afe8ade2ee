#pragma once

#include <QString>

namespace tf {

// One file of another application's export, as text.
struct ImportFile {
    QString name;
    QString content;

    bool operator==(const ImportFile&) const = default;
};

} // namespace tf
