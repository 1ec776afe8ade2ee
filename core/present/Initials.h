#pragma once

#include <QString>

// The letters an avatar shows for a person without a picture.
namespace tf::Initials {

// The first letter of each of the first two space-separated pieces that
// hold one, upper-cased; empty for a name without letters.
QString of(const QString& name);

} // namespace tf::Initials
