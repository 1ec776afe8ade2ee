#pragma once

#include <QString>
#include <QStringList>

namespace tf {

// The one reader of tags in text: a "#" at the start or after white space,
// then letters, digits, "_" or "-".
namespace Hashtags {

// The tags of `text`, lowercased, each once, in order of first appearance.
QStringList in(const QString& text);

} // namespace Hashtags
} // namespace tf
