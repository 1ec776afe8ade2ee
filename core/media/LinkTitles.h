#pragma once

#include "core/media/LinkPreviews.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tf {

class SyncEngine;

namespace media {

// Link items made from a bare address start titled with its host; these
// give them their page's title. None of them fails: a read or write that
// fails, or a page without a title, leaves the item as it is.

// The longest title taken from a page (the create path allows 255).
inline constexpr int pageTitleLength = 250;
// The page title trimmed and cut, or none when nothing is left.
std::optional<QString> pageTitle(const std::optional<QString>& title);

// The list's untitled web links in position order, at most `limit`, one
// after another.
QCoro::Task<void> titleLinkItemsFromPages(SyncEngine& engine, QString listID, std::shared_ptr<LinkPreviews> previews,
                                          int limit);
// One item, while it is still untitled; it is read again after the page
// has come, so a title typed meanwhile wins.
QCoro::Task<void> titleLinkItemFromPage(SyncEngine& engine, QString taskID, std::shared_ptr<LinkPreviews> previews);
// Loads the page anew and takes its title even over one the user typed.
// True when the page has a title, whether or not the item changed.
QCoro::Task<bool> refreshLinkItem(SyncEngine& engine, QString taskID, std::shared_ptr<LinkPreviews> previews);

} // namespace media
} // namespace tf
