#pragma once

#include "core/themes/TipJar.h"
#include "core/themes/TipJarStore.h"

#include <QString>

#include <memory>

class QLabel;
class QWidget;

namespace tf {
class ProductStore;
}

namespace tf::app {

class SettingsWindowController;
class TipButton;

// The Tip Jar tab, offered only when the account's server switches it on.
// A tip unlocks nothing.

// Returns at once. The tab comes once the server said yes and the store's
// products arrived, after every tab there by then; a controller gone by
// then gets none.
void addTipJarTab(SettingsWindowController& controller, QString bundleID, std::shared_ptr<ProductStore> products);

// The pane: the introduction, one button per tier, the note shown when
// nothing can be bought, and the status of the last purchase.
QWidget* tipJarTab(const TipJarStore& store);

// One purchase; only its own button waits for it.
void tip(TipJar::Tier tier, TipJarStore store, TipButton& button, QLabel& status);

} // namespace tf::app
