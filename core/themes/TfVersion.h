#pragma once

#include <QString>

#include <optional>

// The core's version, and a version text with the build time of a program.
namespace tf::TfVersion {

QString number();

// "0.1.0 (built 2026-03-02 09:05 UTC)" from the file's modification time,
// the same in every locale; the bare number without a readable time.
QString described(const std::optional<QString>& executablePath);

} // namespace tf::TfVersion
