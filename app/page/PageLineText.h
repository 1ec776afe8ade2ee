#pragma once

#include "core/pages/PageMark.h"

#include <QString>

// Small readings of page lines that the editor's parts share.
namespace tf::app::PageLineText {

// Without spaces and tabs at either end (line breaks stay).
QString trimmedSpaces(const QString& text);
// The attribute name of a mark.
const QString& markKey(PageMark::Name name);
// A time-ordered id made now, lower-cased: a new line's block, a new child.
QString newID();

} // namespace tf::app::PageLineText
