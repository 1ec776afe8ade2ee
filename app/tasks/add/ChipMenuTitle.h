#pragma once

#include "core/present/AddChoices.h"

#include <QString>

namespace tf::app {

// The title of an add chip's item in the add field's choices menu.
QString chipMenuTitle(const AddChoices::Chip& chip);

// A title for a menu item as it stands: "&" is no mnemonic.
QString escapedMnemonics(QString title);

} // namespace tf::app
