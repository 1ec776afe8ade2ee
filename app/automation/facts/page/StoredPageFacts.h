#pragma once

#include "core/pages/PageBlock.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// What the page facts say of a stored page's blocks.
namespace tf::app::StoredPageFacts {

// "text", "subtask", ..., with "." and the style when the block has one
// ("text.quote").
QString kindName(const PageBlock& block);
QStringList kindNames(const std::vector<PageBlock>& blocks);

// The scalars `start` to `end` of `text`, clamped to the text; a damaged
// range (negative, or ending before it starts) keeps only what lies inside
// both the text and the range.
QString markedText(const QString& text, std::int64_t start, std::int64_t end);
// "bold:" and the marked text, for every mark of every block in order.
QStringList markTexts(const std::vector<PageBlock>& blocks);

} // namespace tf::app::StoredPageFacts
